#include "ui/stage.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <algorithm>
#include <cmath>

#include "ui/focus_ring.h"
#include "core/clock/game_clock.h"
#include "ui/style.h"

namespace lingfu {

Stage::Stage(QWidget* parent) : QWidget(parent), focus_ring_(new FocusRing(this)) {
  setFixedSize(kGameSize);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setStyleSheet(style::game_stylesheet());
  setObjectName(QStringLiteral("stage"));
  frame_timer_.setTimerType(Qt::PreciseTimer);
  frame_timer_.setInterval(kFrameMs);
  connect(&look_, &Look::text_size_changed, this, &Stage::apply_text_size);
  connect(&frame_timer_, &QTimer::timeout, this, [this] {
    if (frames_on_) {
      on_frame_timer();
    } else {
      hand_time();
      schedule();
    }
  });
}

Stage::~Stage() {
  // The clock may outlive the window: it no longer wakes this stage.
  if (clock_) clock_->set_on_start({});
}

Stage* Stage::of(const QWidget* w) {
  for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget()) {
    if (auto* s = qobject_cast<Stage*>(p)) return s;
  }
  return nullptr;
}

void Stage::add_layer(QWidget* screen) {
  screen->setParent(this);
  screen->setGeometry(rect());
  screen->raise();
  screen->show();
  if (focus_ring_->isVisible()) focus_ring_->raise();
}

void Stage::apply_text_size() {
  if (style::text_percent() == look_.text_size() && styleSheet() == style::game_stylesheet()) return;
  style::set_text_percent(look_.text_size());
  setStyleSheet(style::game_stylesheet());
}

int Stage::motion_ms(const QWidget* w, int ms) {
  const Stage* stage = of(w);
  return stage && stage->look().reduced_motion() ? 1 : ms;
}

QGraphicsScene* Stage::scene() const {
  QGraphicsProxyWidget* proxy = graphicsProxyWidget();
  return proxy ? proxy->scene() : nullptr;
}

namespace {

// Adds what the shown children of `parent` cover; `shown` is the part of `parent` its own
// parents show, in stage pixels, and `at` where `parent` stands on the stage. Below an opaque
// widget nothing is looked at: its children lie inside it.
void add_cover(const QWidget* parent, const QRect& shown, QPoint at, QRegion& cover) {
  for (const QObject* o : parent->children()) {
    if (!o->isWidgetType()) continue;
    const auto* w = static_cast<const QWidget*>(o);
    if (w->isHidden() || w->isWindow()) continue;
    const QRect full(at + w->pos(), w->size());
    const QRect seen = full & shown;
    if (seen.isEmpty()) continue;
    const int r = style::opaque_inset(w);
    if (r < 0) {
      add_cover(w, seen, full.topLeft(), cover);
    } else if (r == 0) {
      cover += seen;
    } else {
      // Rounded corners: its rectangle less them, as a cross of two.
      cover += full.adjusted(r, 0, -r, 0) & seen;
      cover += full.adjusted(0, r, 0, -r) & seen;
    }
  }
}

}  // namespace

QRegion Stage::opaque_cover() const {
  QRegion cover;
  add_cover(this, rect(), QPoint(0, 0), cover);
  return cover;
}

void Stage::start_frames() {
  if (frames_on_) return;
  frames_on_ = true;
  frames_per_wake_ = 1;
  if (!armed()) {
    frame_clock_.start();
    last_wake_ns_ = 0;
  }
  arm(kFrameMs);
}

void Stage::stop_frames() {
  frames_on_ = false;
  frames_per_wake_ = 1;
  if (clock_)
    schedule();
  else
    disarm();
}

void Stage::drive(GameClock& clock) {
  clock_ = &clock;
  // A timer started between wake-ups may fall due before the planned one.
  clock.set_on_start([this](GameClock::Duration due) { wake_within(due.count()); });
  if (!armed()) {
    frame_clock_.start();
    last_wake_ns_ = 0;
    schedule();
  }
}

void Stage::frames_not_needed(int frames) {
  if (frames != kUntilWoken) frames = std::clamp(frames, 1, kMaxSleepFrames);
  wished_sleep_ = wishes_ == 0 ? frames : std::min(wished_sleep_, frames);
  ++wishes_;
}

int64_t Stage::hand_time() {
  if (handed_) {
    // The wake-up came exactly when it was planned.
    const int64_t planned_us = int64_t(frame_timer_.interval()) * 1000;
    if (clock_) clock_->advance(std::chrono::microseconds(planned_us));
    return planned_us;
  }
  if (!frame_clock_.isValid()) frame_clock_.start();
  const int64_t passed_ns = frame_clock_.nsecsElapsed() - last_wake_ns_;
  // Whole microseconds handed on; the rest waits for the next wake-up, so nothing is lost.
  const int64_t passed_us = passed_ns / 1000;
  last_wake_ns_ += passed_us * 1000;
  if (clock_) clock_->advance(std::chrono::microseconds(passed_us));
  return passed_us;
}

void Stage::wake_frames() {
  if (!frames_idle_) return;
  frames_idle_ = false;
  frames_per_wake_ = 1;
  if (frames_on_) arm(kFrameMs);
}

void Stage::on_frame_timer() {
  const int64_t passed_us = hand_time();
  // Frame time, bounded per frame so a stall (a dragged window, a debugger) does not jump the sky.
  const int n = frames_per_wake_;
  deliver_frames(n, std::min(passed_us / 1e6 / n, 0.1));
  schedule();
}

void Stage::advance_frames(int frames, double seconds) {
  while (frames > 0) {
    // Idle, the clock would sleep through them all at once.
    const int n = frames_idle_ ? frames : std::min(frames, frames_per_wake_);
    if (clock_) clock_->advance(std::chrono::microseconds(std::llround(n * seconds * 1e6)));
    deliver_frames(n, seconds);
    schedule();
    frames -= n;
  }
}

void Stage::deliver_frames(int n, double seconds) {
  // A handler that came or went since the frames stopped has not said it needs none.
  if (frames_idle_ && receivers(SIGNAL(frame(double))) != idle_handlers_) wake_frames();
  if (frames_idle_) return;
  for (int i = 0; i < n; ++i) {
    wishes_ = 0;  // only the last frame of a wake-up decides how long the next sleep is
    emit frame(seconds);
  }
  const int handlers = receivers(SIGNAL(frame(double)));
  if (handlers == 0) {
    frames_per_wake_ = kMaxSleepFrames;
  } else if (wishes_ >= handlers && wished_sleep_ == kUntilWoken) {
    frames_idle_ = true;
    idle_handlers_ = handlers;
    frames_per_wake_ = 1;
  } else {
    frames_per_wake_ = wishes_ >= handlers ? wished_sleep_ : 1;
  }
  wishes_ = 0;
}

void Stage::schedule() {
  // Without frames the clock alone decides; a second at most, so a timer started elsewhere is
  // never far off.
  const bool frames = frames_on_ && !frames_idle_;
  int64_t wait_us = frames ? int64_t(frames_per_wake_) * kFrameMs * 1000 : 1'000'000;
  if (clock_) {
    if (const auto due = clock_->latest_wake()) {
      if (due->count() < wait_us) {
        wait_us = due->count();
        // Fewer frames come at an earlier wake-up; each keeps its share of the time.
        if (frames) frames_per_wake_ = std::max<int>(1, int((wait_us + kFrameMs * 1000 - 1) / (kFrameMs * 1000)));
      }
    }
  }
  if (!frames_on_ && !clock_) return;
  const int ms = std::max<int>(1, int((wait_us + 999) / 1000));
  if (!armed() || frame_timer_.interval() != ms) arm(ms);
}

void Stage::wake_within(int64_t us) {
  if (!armed()) return;
  const int ms = std::max<int>(1, int((us + 999) / 1000));
  if (remaining_ms() > ms) {
    if (frames_on_ && !frames_idle_) frames_per_wake_ = std::max<int>(1, (ms + kFrameMs - 1) / kFrameMs);
    arm(ms);
  }
}

void Stage::arm(int ms) {
  if (handed_) {
    frame_timer_.setInterval(ms);
    handed_armed_ = true;
  } else {
    frame_timer_.start(ms);
  }
}

void Stage::disarm() {
  frame_timer_.stop();
  handed_armed_ = false;
}

}  // namespace lingfu
