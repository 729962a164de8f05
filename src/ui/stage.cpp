#include "ui/stage.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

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

void Stage::start_frames() {
  if (frame_timer_.isActive()) return;
  frame_clock_.start();
  frame_timer_.start();
}

void Stage::stop_frames() { frame_timer_.stop(); }

void Stage::on_frame_timer() {
  // Frame time, bounded so a stall (a dragged window, a debugger) does not jump the sky.
  const double dt = std::min(frame_clock_.restart() / 1000.0, 0.1);
  emit frame(dt);
}

}  // namespace lingfu
