#include "ui/scoll_tool.h"

#include <QAbstractButton>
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
// A list's drag, kept as a child of its scroll area.
class DragState : public QObject {
 public:
  explicit DragState(QObject* area) : QObject(area) { setObjectName(QStringLiteral("scoll_tool_drag")); }
  bool pressed = false;
  QPointF pressed_pos;
  QPoint pressed_global;
  bool dragged = false;
  // The last event fed: an event a control does not take goes on to its parent as a copy
  // (same kind, place on the screen and time), which must not be fed again in the parent's
  // coordinates.
  QEvent::Type last_type = QEvent::None;
  QPoint last_global;
  quint64 last_time = 0;
};

bool is_mouse(const QEvent* e) {
  const QEvent::Type t = e->type();
  return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove;
}

const DragState* find_state(const QObject* area) {
  return area ? area->findChild<DragState*>(QStringLiteral("scoll_tool_drag"), Qt::FindDirectChildrenOnly)
              : nullptr;
}

DragState& state_of(QObject* area) {
  if (auto* s = const_cast<DragState*>(find_state(area))) return *s;
  return *new DragState(area);
}


class ScollFilter : public QObject {
 public:
  ScollFilter(QObject* owner, QWidget* area) : QObject(owner), area_(area) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!area_ || !is_mouse(e)) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    DragState& s = state_of(area_);
    const QPoint global = me->globalPosition().toPoint();
    const bool copy = e->type() == s.last_type && global == s.last_global && me->timestamp() == s.last_time;
    const bool was_dragged = s.dragged;
    if (!copy) {
      s.last_type = e->type();
      s.last_global = global;
      s.last_time = me->timestamp();
      Scoll_tool::set_scoll_pos(e, area_);
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button) return false;
    if (e->type() == QEvent::MouseMove && s.dragged) {
      // Kept from the button, which would take itself down again under the finger.
      button->setDown(false);
      e->accept();
      return true;
    }
    // Up, the release is no click.
    if (e->type() == QEvent::MouseButtonRelease && was_dragged) button->setDown(false);
    return false;  // otherwise the button gets its press as ever
  }

 private:
  QPointer<QWidget> area_;
};
}  // namespace

bool Scoll_tool::is_dragged(const QObject* area) {
  const DragState* s = find_state(area);
  return s && s->dragged;
}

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
    s.pressed_global = me->globalPosition().toPoint();
    s.dragged = false;
  } else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
    s.pressed = false;
    s.pressed_pos = {};
    s.dragged = false;
  }
  if (!s.pressed) return;
  if ((me->globalPosition().toPoint() - s.pressed_global).manhattanLength() > kTapSlop) s.dragged = true;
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
