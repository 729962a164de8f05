#pragma once
#include <QObject>
#include <QPointF>

class QAbstractScrollArea;
class QEvent;
class QWidget;

namespace lingfu {

// Lets the player drag any scrolling list with a finger. Feed it the mouse events of the
// controls inside a scroll area's content, with that scroll area.
class Scoll_tool {
 public:
  // Ignores targets that are not scroll areas and events that are not mouse presses, moves
  // or releases.
  static void set_scoll_pos(const QEvent* event, QObject* target);

  // Feeds every mouse event of `control` (and of nothing else) into set_scoll_pos with `area`.
  // An event that reaches several followed controls of one list on its way up is fed once,
  // where it arrives first. A button followed this way is no press once the finger has
  // dragged: a finger that slid over the list meant the list. The filter belongs to the
  // control and ends with it.
  static void follow(QWidget* control, QWidget* area);

  // One notch of a mouse wheel moves a list this far, in game pixels: from half of a small card
  // to a quarter of a tall one, about what a notch moves on a desktop (Qt's own 60 is a sliver
  // at the window's scale).
  static constexpr int kWheelNotch = 210;  // whole steps for 1, 2, 3, 5, 6 or 7 lines a notch
  // Gives `area` that step for the wheel, both ways. Every scrolling list calls it once.
  static void set_wheel_step(QAbstractScrollArea* area);

  // The drag in progress on one list; each list keeps its own, and it ends with the list.
  static bool is_pressed(const QObject* area);
  static QPointF pressed_pos(const QObject* area);
  // The finger has moved more than kTapSlop screen pixels since the press.
  static bool is_dragged(const QObject* area);

  // How far a finger may wander and still press (screen pixels, any direction).
  static constexpr int kTapSlop = 2;
};

}  // namespace lingfu
