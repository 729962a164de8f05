/*
 * Runs repeating timers on game time that moves only when advance is called. Timers register
 * themselves when made and leave when destroyed, and the clock holds plain pointers to them
 * without owning them. advance jumps from one due moment to the next and runs each handler with
 * now_us_ set to that moment, so handlers may start, stop or add timers on the way.
 */
#include "core/clock/game_clock.h"

#include <algorithm>

namespace lingfu {

GameClock::~GameClock() {
  // Timers outliving their clock must not reach back into it.
  for (ClockTimer* t : timers_)
    if (t) {
      t->active_ = false;
      t->clock_ = nullptr;
    }
}

void GameClock::add(ClockTimer* t) { timers_.push_back(t); }

void GameClock::remove(ClockTimer* t) {
  auto it = std::find(timers_.begin(), timers_.end(), t);
  if (it == timers_.end()) return;
  // Mid-advance the list is being walked: leave a hole, swept when the advance ends.
  if (advancing_)
    *it = nullptr;
  else
    timers_.erase(it);
}

std::optional<GameClock::Duration> GameClock::next_due() const {
  std::optional<int64_t> due;
  for (const ClockTimer* t : timers_)
    if (t && t->active_ && (!due || t->due_us_ < *due)) due = t->due_us_;
  if (!due) return std::nullopt;
  return Duration(std::max<int64_t>(0, *due - now_us_));
}

std::optional<GameClock::Duration> GameClock::latest_wake() const {
  std::optional<int64_t> wake;
  // The timer due first need not set the limit: one due in 1 ms with a period of 1 s may wait 101
  // ms, while one due in 5 ms with a period of 4 ms may wait only 5.4 ms.
  for (const ClockTimer* t : timers_) {
    if (!t || !t->active_) continue;
    const int64_t latest = t->due_us_ + t->period_us_ / kLatenessDivisor;
    if (!wake || latest < *wake) wake = latest;
  }
  if (!wake) return std::nullopt;
  return Duration(std::max<int64_t>(0, *wake - now_us_));
}

void GameClock::advance(Duration d) {
  if (d.count() <= 0) return;
  if (advancing_) {
    // The outer loop compares with target_us_ afresh on each scan, so it covers the added time
    // once the handler returns.
    target_us_ += d.count();
    return;
  }
  advancing_ = true;
  target_us_ = now_us_ + d.count();
  for (;;) {
    // A handful of timers at most: a scan per step keeps every change a handler makes exact.
    ClockTimer* next = nullptr;
    for (ClockTimer* t : timers_)
      if (t && t->active_ && t->due_us_ <= target_us_ && (!next || t->due_us_ < next->due_us_)) next = t;
    if (!next) break;
    now_us_ = next->due_us_;
    // Moved on before the handler runs, so that a start() inside the handler has the last word on
    // the due time. A 4 ms timer advanced by 10 ms fires at 4 and 8 and is left due at 12.
    next->due_us_ += next->period_us_;
    next->on_due_();
  }
  now_us_ = target_us_;
  advancing_ = false;
  std::erase(timers_, nullptr);
}

// The period is at least 1 µs: with 0 the due time would never pass the target and advance would
// not end.
ClockTimer::ClockTimer(GameClock& clock, GameClock::Duration period, std::function<void()> on_due)
    : clock_(&clock), period_us_(std::max<int64_t>(1, period.count())), on_due_(std::move(on_due)) {
  clock_->add(this);
}

ClockTimer::~ClockTimer() {
  if (clock_) clock_->remove(this);
}

void ClockTimer::start() {
  if (!clock_) return;
  active_ = true;
  due_us_ = clock_->now_us_ + period_us_;
  if (clock_->on_start_ && !clock_->advancing_)
    clock_->on_start_(GameClock::Duration(period_us_ + period_us_ / GameClock::kLatenessDivisor));
}

}  // namespace lingfu
