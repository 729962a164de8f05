#include "ui/scoll_tool.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <cmath>

namespace lingfu {

namespace {
class ScollFilter : public QObject {
 public:
  ScollFilter(QObject* owner, QWidget* area) : QObject(owner), area_(area) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (area_) Scoll_tool::set_scoll_pos(e, area_);
    return false;  // the control still gets its press (buttons keep working)
  }

 private:
  QPointer<QWidget> area_;
};
}  // namespace

void Scoll_tool::set_scoll_pos(const QEvent* event, QObject* target) {
  auto* area = qobject_cast<QAbstractScrollArea*>(target);
  if (!area || !event) return;
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove) return;
  const auto* me = static_cast<const QMouseEvent*>(event);
  if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    pressed_ = true;
    pressed_pos_ = me->position();
  } else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
    pressed_ = false;
    pressed_pos_ = {};
  }
  if (!pressed_) return;
  const QPointF d = me->position() - pressed_pos_;
  const int dx = static_cast<int>(std::trunc(d.x()));
  const int dy = static_cast<int>(std::trunc(d.y()));
  if (dx) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - dx);
  if (dy) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - dy);
}

void Scoll_tool::follow(QWidget* control, QWidget* area) {
  control->installEventFilter(new ScollFilter(control, area));
}

}  // namespace lingfu
