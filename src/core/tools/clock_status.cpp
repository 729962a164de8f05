/*
 * Turns requests, answers and passing seconds into one of three states, with changed() emitted
 * only on a real change.
 */
#include "core/tools/clock_status.h"

namespace lingfu {

QString ClockStatus::text() const {
  switch (state_) {
    case State::Checking:
      return kCheckingText;
    case State::Unsaved:
      return kUnsavedText;
    case State::Confirmed:
      break;
  }
  return {};
}

void ClockStatus::requested() {
  waiting_ = true;
  waited_ = 0;
}

void ClockStatus::answered(bool confirmed) {
  waiting_ = false;
  set_state(confirmed ? State::Confirmed : State::Unsaved);
}

void ClockStatus::second() {
  if (!waiting_) return;
  // Waiting goes on past the limit; set_state drops the repeats, so changed() is not emitted each
  // second.
  if (++waited_ >= kWaitSeconds) set_state(State::Unsaved);
}

void ClockStatus::set_state(State s) {
  if (s == state_) return;
  state_ = s;
  emit changed();
}

}  // namespace lingfu
