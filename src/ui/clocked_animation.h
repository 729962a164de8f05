#pragma once
#include <QAbstractAnimation>
#include <QPointer>

#include "core/clock/game_clock.h"

namespace lingfu {

// Plays a Qt animation by the game clock instead of Qt's own timer: started and at once
// paused, it is moved to the clock's time once a frame, so it takes the time the game is
// handed (a test passes it in one advance) and ends, with its `finished`, when that time is up.
class ClockedAnimation {
 public:
  static constexpr int kStepMs = 16;  // a frame

  ClockedAnimation(GameClock& clock, QAbstractAnimation* animation)
      : clock_(clock), animation_(animation), steps_(clock, std::chrono::milliseconds(kStepMs), [this] { step(); }) {}

  // In place of the animation's own start() and stop().
  void start() {
    animation_->stop();
    animation_->start();
    animation_->pause();
    started_ = clock_.now();
    steps_.start();
  }
  void stop() {
    steps_.stop();
    if (animation_) animation_->stop();
  }
  bool running() const { return steps_.isActive(); }

 private:
  void step() {
    if (!animation_ || animation_->state() == QAbstractAnimation::Stopped) {
      steps_.stop();
      return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - started_).count();
    const int total = animation_->totalDuration();
    // Reaching its end stops it, which raises `finished`.
    animation_->setCurrentTime(total >= 0 ? int(std::min<int64_t>(ms, total)) : int(ms));
    if (animation_ && animation_->state() == QAbstractAnimation::Stopped) steps_.stop();
  }

  GameClock& clock_;
  QPointer<QAbstractAnimation> animation_;
  GameClock::Duration started_{};
  ClockTimer steps_;
};

}  // namespace lingfu
