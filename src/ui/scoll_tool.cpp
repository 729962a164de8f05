#include "ui/scoll_tool.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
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
// A list's drag, kept as a child of its scroll area.
class DragState : public QObject {
 public:
  explicit DragState(QObject* area) : QObject(area) { setObjectName(QStringLiteral("scoll_tool_drag")); }
  bool pressed = false;
  QPointF pressed_pos;
};

const DragState* find_state(const QObject* area) {
  return area ? area->findChild<DragState*>(QStringLiteral("scoll_tool_drag"), Qt::FindDirectChildrenOnly)
              : nullptr;
}

DragState& state_of(QObject* area) {
  if (auto* s = const_cast<DragState*>(find_state(area))) return *s;
  return *new DragState(area);
}
}  // namespace

bool Scoll_tool::is_pressed(const QObject* area) {
  const DragState* s = find_state(area);
  return s && s->pressed;
}

QPointF Scoll_tool::pressed_pos(const QObject* area) {
  const DragState* s = find_state(area);
  return s ? s->pressed_pos : QPointF();
}

void Scoll_tool::set_scoll_pos(const QEvent* event, QObject* target) {
  auto* area = qobject_cast<QAbstractScrollArea*>(target);
  if (!area || !event) return;
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove) return;
  const auto* me = static_cast<const QMouseEvent*>(event);
  DragState& s = state_of(area);
  if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    s.pressed = true;
    s.pressed_pos = me->position();
  } else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
    s.pressed = false;
    s.pressed_pos = {};
  }
  if (!s.pressed) return;
  const QPointF d = me->position() - s.pressed_pos;
  const int dx = static_cast<int>(std::trunc(d.x()));
  const int dy = static_cast<int>(std::trunc(d.y()));
  if (dx) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - dx);
  if (dy) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - dy);
}

void Scoll_tool::set_wheel_step(QAbstractScrollArea* area) {
  // Qt moves wheelScrollLines() steps per notch.
  const int step = std::max(1, kWheelNotch / std::max(1, QApplication::wheelScrollLines()));
  area->verticalScrollBar()->setSingleStep(step);
  area->horizontalScrollBar()->setSingleStep(step);
}

void Scoll_tool::follow(QWidget* control, QWidget* area) {
  control->installEventFilter(new ScollFilter(control, area));
}

}  // namespace lingfu
