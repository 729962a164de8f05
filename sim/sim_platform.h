#pragma once
// The world a simulated game is given: a clock the simulator moves, a time service that
// answers at once from that clock, and providers with nobody logged in and no videos.
#include <QByteArray>
#include <cmath>
#include <cstdint>

#include "platform/ad_sdk.h"
#include "platform/clock.h"
#include "platform/store_sdk.h"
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

class SimStoreSdk final : public StoreSdk {
  Q_OBJECT
 public:
  bool is_logged_in() const override { return false; }
  void login() override {}
  QJsonObject current_profile() const override { return {}; }
  void anti_addiction_check() override {}
  void logout() override {}
  void open_moments() override {}
  void load_rewarded_ad() override {}
  void show_rewarded_ad() override {}
};

class SimAdSdk final : public AdSdk {
  Q_OBJECT
 public:
  void show_rewarded_ad() override {}
};

}  // namespace lingfu::sim
