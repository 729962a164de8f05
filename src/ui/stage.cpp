#include "ui/stage.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <algorithm>

#include "ui/focus_ring.h"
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
  connect(&frame_timer_, &QTimer::timeout, this, &Stage::on_frame_timer);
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
  if (frame_timer_.isActive()) return;
  frame_clock_.start();
  frame_timer_.start();
}

void Stage::stop_frames() {
  frame_timer_.stop();
  frames_per_wake_ = 1;
  frame_timer_.setInterval(kFrameMs);
}

void Stage::frames_not_needed(int frames) {
  frames = std::clamp(frames, 1, kMaxSleepFrames);
  wished_sleep_ = wishes_ == 0 ? frames : std::min(wished_sleep_, frames);
  ++wishes_;
}

void Stage::on_frame_timer() {
  // Frame time, bounded per frame so a stall (a dragged window, a debugger) does not jump the sky.
  const int n = frames_per_wake_;
  const double dt = std::min(frame_clock_.restart() / 1000.0 / n, 0.1);
  for (int i = 0; i < n; ++i) {
    wishes_ = 0;  // only the last frame of a wake-up decides how long the next sleep is
    emit frame(dt);
  }
  const int handlers = receivers(SIGNAL(frame(double)));
  if (handlers == 0) {
    frames_per_wake_ = kMaxSleepFrames;
  } else {
    frames_per_wake_ = wishes_ >= handlers ? wished_sleep_ : 1;
  }
  wishes_ = 0;
  if (frame_timer_.interval() != frames_per_wake_ * kFrameMs)
    frame_timer_.setInterval(frames_per_wake_ * kFrameMs);
}

}  // namespace lingfu
