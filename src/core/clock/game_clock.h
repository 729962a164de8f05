#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lingfu {

class ClockTimer;

// The game's one source of time. Whoever runs the game hands it time (`advance`): the window
// from its frame clock, tests and headless runs as fast as they like. Every timed rule is a
// `ClockTimer` on it, so a frame of 50 ms delivers twelve 4 ms steps and a 3 s gap three
// seconds, each at the moment it falls due. Time is kept in whole microseconds: periods add up
// exactly, however the time is cut into frames.
class GameClock {
 public:
  using Duration = std::chrono::microseconds;

  GameClock() = default;
  GameClock(const GameClock&) = delete;
  GameClock& operator=(const GameClock&) = delete;
  ~GameClock();

  // Moves time on by `d`, firing every period that falls due on the way, earliest first; two
  // due at the same moment fire in the order their timers were made. A timer started, stopped,
  // made or destroyed by a handler counts from the moment of that handler. Called again from
  // inside a handler (a nested event loop), the time is added to the running advance.
  void advance(Duration d);
  // Time handed in so far.
  Duration now() const { return Duration(now_us_); }
  // How long until the next period falls due; nothing while no timer runs.
  std::optional<Duration> next_due() const;
  // How long whoever hands in time may wait: each period may be handed in late by a tenth of
  // itself (a second by a tenth of a second, a 4 ms step by 0.4 ms). Lateness never shifts a
  // period: it still fires at its own moment of game time, only handed in a little later.
  static constexpr int kLatenessDivisor = 10;
  std::optional<Duration> latest_wake() const;
  // Told, whenever a timer starts, how long it may wait at most (its period and lateness):
  // whoever hands in the time may wake up sooner than planned.
  void set_on_start(std::function<void(Duration)> f) { on_start_ = std::move(f); }

 private:
  friend class ClockTimer;
  void add(ClockTimer* t);
  void remove(ClockTimer* t);

  int64_t now_us_ = 0;
  int64_t target_us_ = 0;  // where the running advance ends
  bool advancing_ = false;
  std::vector<ClockTimer*> timers_;
  std::function<void(Duration)> on_start_;  // in the order they were made; null once gone mid-advance
};

// A repeating period on the game clock, the clock's counterpart of a repeating timer: stopped
// when made, `start()` counts a whole period from now. It leaves its clock when destroyed, so
// a screen's timers end with the screen; a timer that outlives its clock stays stopped.
class ClockTimer {
 public:
  ClockTimer(GameClock& clock, GameClock::Duration period, std::function<void()> on_due);
  ~ClockTimer();
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  void start();
  void stop() { active_ = false; }
  bool isActive() const { return active_; }
  GameClock::Duration period() const { return GameClock::Duration(period_us_); }
  // The period in milliseconds, as a timer's interval reads.
  int interval() const { return static_cast<int>(period_us_ / 1000); }
  void set_period(GameClock::Duration period) { period_us_ = period.count() > 0 ? period.count() : 1; }
  GameClock& clock() const { return *clock_; }

 private:
  friend class GameClock;
  GameClock* clock_;  // null once the clock has gone
  int64_t period_us_;
  int64_t due_us_ = 0;
  bool active_ = false;
  std::function<void()> on_due_;
};

}  // namespace lingfu
