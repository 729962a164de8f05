#pragma once
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QScrollArea>
#include <QSize>
#include <QTimer>
#include <QVector>
#include <functional>

namespace lingfu {

// A scrolling list that keeps widgets only for the items in view (and one more row each way)
// and hands them on to other items as it scrolls: opening and scrolling cost the same for ten
// items as for ten thousand. Item widgets are ordinary widgets (cards with buttons stay cards
// with buttons); `make` builds one when none is free, `bind(widget, item)` shows an item in it
// each time a widget takes an item. By default each item is a row as tall as the first one
// bound, laid out from the top with the list's margins and spacing, as wide as the view; with
// `set_columns` the items are equal cells, so many to a row, the grid centred in the view. A
// header (`set_header`) may stand above the items and scrolls with them.
//
// While the list moves (a drag, the scroll bar), the items and the header show as pictures of
// themselves drawn once at the window's scale: a card of many styled widgets costs
// milliseconds to paint, a picture a blit. The live widgets come back when the finger lifts or
// the list has been still for kSettleMs, so every press lands on a real button. A finger drag
// on an item (not on its buttons), on the header or between items scrolls the list
// (Scoll_tool), in a plain window and in the game's.
class RecyclerList : public QScrollArea {
  Q_OBJECT
 public:
  using Make = std::function<QWidget*(QWidget* content)>;
  using Bind = std::function<void(QWidget* widget, int item)>;

  explicit RecyclerList(QWidget* parent = nullptr);
  void set_rows(Make make, Bind bind);
  void set_margins(const QMargins& margins);
  // Between rows, and between the cells of a row.
  void set_spacing(int spacing);
  // Items become cells of `cell`'s size, `columns` to a row (and the content at least as wide
  // as the grid with the margins).
  void set_columns(int columns, QSize cell);
  // A widget of the content's (made with content() as parent) shown above the items, as wide
  // as the view inside the margins and as tall as it asks; its own size changes lay the list
  // out again.
  void set_header(QWidget* header);

  // The list now has `count` items; every widget in view is bound again (the items may have
  // changed behind the same numbers). The scroll position is kept, as far as the list reaches.
  // `bind` may call it too, to drop an item it found empty: the pass then starts over.
  void set_count(int count);
  int count() const { return count_; }

  // The widgets showing items, in item order.
  QVector<QWidget*> shown() const;
  // The widget showing `item`, or nullptr while the item is out of view.
  QWidget* widget_for(int item) const { return bound_.value(item, nullptr); }
  // The item a widget shows, -1 for a widget that shows none.
  int item_of(const QWidget* w) const { return bound_.key(const_cast<QWidget*>(w), -1); }
  int row_height() const { return row_height_; }
  // Whether the items show as pictures just now (the list is moving).
  bool moving() const { return moving_; }
  // Brings the live widgets back (also done by the timer and by lifting the finger).
  void settle();
  static constexpr int kSettleMs = 150;
  // The scrolled widget that holds the header and the items.
  QWidget* content() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Content;
  void start_moving();
  void paint_pictures(QPainter& p);
  void take_picture(QWidget* w);
  // While moving: the header hidden, its picture drawn once it is in view (`again`: drawn
  // anew, as it changed).
  void picture_header_in_view(bool again = false);
  double device_scale() const;
  // Places the header, binds the items in view, frees the others, and sizes the content for
  // every item.
  void lay_out(bool rebind_all);
  void lay_out_pass(bool rebind_all);
  QWidget* take_widget();
  // As a box layout sizes a widget of the inner width: its preferred height, never below its
  // minimum.
  int measure(QWidget* w) const;
  int inner_width() const;
  int rows() const;
  // The top of the first row, below the header.
  int items_top() const;
  QRect item_rect(int item) const;

  Make make_;
  Bind bind_;
  Content* content_;
  QMargins margins_;
  int spacing_ = 0;
  int columns_ = 0;  // 0: one row per item, as wide as the view
  QSize cell_;
  QWidget* header_ = nullptr;
  bool header_held_ = false;  // hidden by the list while it moves
  int header_height_ = 0;
  int count_ = 0;
  int row_height_ = 0;  // 0 until the first row is bound (the cell's height for a grid)
  QHash<int, QWidget*> bound_;
  QVector<QWidget*> free_;
  bool laying_out_ = false;
  bool count_changed_ = false;  // set_count was called by `bind` during a pass
  bool moving_ = false;
  QTimer settle_timer_;
  struct Picture {
    QPixmap pixmap;
    double scale;
  };
  QHash<QWidget*, Picture> pictures_;  // of the bound widgets and the header, while moving
};

}  // namespace lingfu
