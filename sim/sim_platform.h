#pragma once
// The world a simulated game is given: a clock the simulator moves, a time service that
// answers at once from that clock (the store and ad providers are the headless ones of
// platform/headless_sdk.h).
#include <QByteArray>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/time_client.h"

namespace lingfu::sim {

// Unix time moved by the simulator; local time is UTC+8, the zone the game's deadlines use.
class SimClock final : public Clock {
 public:
  explicit SimClock(double start_unix) : now_(start_unix) {}
  double now_unix() const override { return now_; }
  DateTime local_now() const override {
    return Clock::unix_to_utc(static_cast<int64_t>(std::floor(now_)) + kUtcOffset);
  }
  void advance(double seconds) { now_ += seconds; }
  static constexpr int kUtcOffset = 8 * 3600;

 private:
  double now_;
};

// Counts the requests; the simulator answers each with the clock's own time.
class SimTimeClient final : public TimeClient {
  Q_OBJECT
 public:
  void request() override { ++pending; }
  int pending = 0;
};

}  // namespace lingfu::sim
