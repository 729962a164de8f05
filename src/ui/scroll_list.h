#pragma once
#include <qnamespace.h>

#include <QString>

class QScrollArea;
class QWidget;

namespace lingfu {

// How one of the game's scrolling lists is shaped; everything else about them is the same.
struct ScrollListForm {
  // The way the list scrolls; it never scrolls across.
  Qt::Orientation along = Qt::Vertical;
  // The bar along the list, shown while the content is longer than the view. Lists read by
  // their shape alone (the stage map, the battle's talisman bar) go without.
  bool bar = true;
  // The content as wide as the view (as tall, for a row); off, the content keeps its own size.
  bool fit = true;
  // A sheet of its own that keeps the view and the content clear, for lists inside a window
  // whose own sheet paints its children (the game's sheet does so for every other list).
  bool see_through = false;
  QString name;  // for the screen reader
};

// A list over whatever stands behind it: no frame, the bars of its form, the wheel's step
// (Scoll_tool::set_wheel_step).
QScrollArea* make_scroll_list(QWidget* parent, const ScrollListForm& form);
// The same shaping for a list class of its own (RecyclerList).
void shape_scroll_list(QScrollArea* area, const ScrollListForm& form);

// Puts `content` in the list (the content before goes with it) and lets a finger drag the list
// from anywhere on it; the controls on it that take presses (buttons, cards) are handed to
// Scoll_tool::follow by the screen.
void set_list_content(QScrollArea* area, QWidget* content);

}  // namespace lingfu
