#pragma once
#include <QByteArray>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "core/game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/time_client.h"
#include "support/scripted_sdk.h"

namespace lingfu {
// Dates read as dates in test failures.
inline void PrintTo(const DateTime& d, std::ostream* os) {
  *os << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute << ":" << d.second;
}
}  // namespace lingfu

namespace lingfu::testing {

// A clock moved by hand. Local time is the Unix time shifted by `utc_offset` seconds.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double now = 1767225600.0 /* 2026-01-01 00:00 UTC */, int utc_offset = 8 * 3600)
      : now_(now), utc_offset_(utc_offset) {}
  double now_unix() const override { return now_; }
  DateTime local_now() const override;
  void set(double t) { now_ = t; }
  void advance(double seconds) { now_ += seconds; }
  void set_utc_offset(int seconds) { utc_offset_ = seconds; }
  // Sets the clock so that the local time reads the given fields.
  void set_local(const DateTime& local);

 private:
  double now_;
  int utc_offset_;
};

// Gives the scripted values in order; once they run out, the low end of each range (0.0 for reals).
// A scripted value is clamped into the range asked for.
class ScriptedRandom final : public Random {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<int64_t> ints) : ints_(ints.begin(), ints.end()) {}
  void push(int64_t v) { ints_.push_back(v); }
  void push_real(double v) { reals_.push_back(v); }
  int64_t range(int64_t lo, int64_t hi) override;
  double real() override;
  // Every range asked for, in order, so tests can check the bounds of a draw.
  std::vector<std::pair<int64_t, int64_t>> asked;

 private:
  std::deque<int64_t> ints_;
  std::deque<double> reals_;
};

// A time client whose answers the test delivers.
class FakeTimeClient final : public TimeClient {
  Q_OBJECT
 public:
  void request() override { ++requests; }
  void answer(const QByteArray& body) { emit answered(body); }
  // An answer for the given Unix time in milliseconds, as the time service writes it.
  void answer_ms(int64_t ms);
  int requests = 0;
};

// A fresh game over a temporary data directory, with fakes.
struct TestGame {
  explicit TestGame(QString dir = {});
  // A second game over the same directory, as after a restart (the fakes are shared).
  std::unique_ptr<Game> reopen();
  // Opens saving as a passing time check would.
  void confirm_clock();

  std::unique_ptr<QTemporaryDir> tmp;
  QString dir;
  ManualClock clock;
  ScriptedRandom random;
  FakeTimeClient time;
  ScriptedStoreSdk store;
  ScriptedAdSdk ad;
  // The providers the next `reopen` hands to the game: the scripted ones unless a test puts
  // a sandbox in their place.
  StoreSdk* store_sdk = &store;
  AdSdk* ad_sdk = &ad;
  std::unique_ptr<Game> game;
};

inline constexpr const char* kTestPassphrase = "test-pass-phrase-abcdefghi";

}  // namespace lingfu::testing
