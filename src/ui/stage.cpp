#include "ui/stage.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <algorithm>

#include "ui/style.h"

namespace lingfu {

Stage::Stage(QWidget* parent) : QWidget(parent) {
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
}

QGraphicsScene* Stage::scene() const {
  QGraphicsProxyWidget* proxy = graphicsProxyWidget();
  return proxy ? proxy->scene() : nullptr;
}

QRegion Stage::opaque_cover() const {
  QRegion cover;
  const QList<QWidget*> all = findChildren<QWidget*>();
  for (const QWidget* w : all) {
    const int r = style::opaque_inset(w);
    if (r < 0 || !w->isVisibleTo(this)) continue;
    // The part of it its parents show, in stage pixels.
    QRect shown = w->rect();
    for (const QWidget* p = w; p != this && !shown.isEmpty(); p = p->parentWidget())
      shown = shown.translated(p->pos()) & p->parentWidget()->rect();
    if (shown.isEmpty()) continue;
    if (r == 0) {
      cover += shown;
      continue;
    }
    // Rounded corners: its rectangle less them, as a cross of two.
    const QRect full(w->mapTo(this, QPoint(0, 0)), w->size());
    cover += full.adjusted(r, 0, -r, 0) & shown;
    cover += full.adjusted(0, r, 0, -r) & shown;
  }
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
