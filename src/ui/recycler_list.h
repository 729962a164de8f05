#pragma once
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVector>
#include <functional>

namespace lingfu {

// A scrolling list that keeps widgets only for the rows in view (and one more each way) and
// hands them on to other rows as it scrolls: opening and scrolling cost the same for ten rows as
// for ten thousand. Row widgets are ordinary widgets (cards with buttons stay cards with
// buttons); `make` builds one when none is free, `bind(widget, row)` shows a row in it each time
// a widget takes a row. Every row is as tall as the first one bound, laid out from the top with
// the list's margins and spacing, as wide as the view.
//
// While the list moves (a drag, the scroll bar), the rows show as pictures of themselves drawn
// once at the window's scale: a card of many styled widgets costs milliseconds to paint, a
// picture a blit. The live widgets come back when the finger lifts or the list has been still
// for kSettleMs, so every press lands on a real button. A finger drag on a row (not on its
// buttons) or between rows scrolls the list (Scoll_tool), in a plain window and in the game's.
class RecyclerList : public QScrollArea {
  Q_OBJECT
 public:
  using Make = std::function<QWidget*(QWidget* content)>;
  using Bind = std::function<void(QWidget* widget, int row)>;

  explicit RecyclerList(QWidget* parent = nullptr);
  void set_rows(Make make, Bind bind);
  void set_margins(const QMargins& margins);
  void set_spacing(int spacing);

  // The list now has `count` rows; every widget in view is bound again (the rows may have
  // changed behind the same numbers). The scroll position is kept, as far as the list reaches.
  // `bind` may call it too, to drop a row it found empty: the pass then starts over.
  void set_count(int count);
  int count() const { return count_; }

  // The widgets showing rows, in row order.
  QVector<QWidget*> shown() const;
  // The widget showing `row`, or nullptr while the row is out of view.
  QWidget* widget_for(int row) const { return bound_.value(row, nullptr); }
  int row_height() const { return row_height_; }
  // Whether the rows show as pictures just now (the list is moving).
  bool moving() const { return moving_; }
  // Brings the live rows back (also done by the timer and by lifting the finger).
  void settle();
  static constexpr int kSettleMs = 150;
  // The scrolled widget that holds the rows.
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
  double device_scale() const;
  // Binds the rows in view, frees the others, and sizes the content for every row.
  void lay_out(bool rebind_all);
  void lay_out_pass(bool rebind_all);
  QWidget* take_widget();
  int measure_row(QWidget* w) const;
  QRect row_rect(int row) const;

  Make make_;
  Bind bind_;
  Content* content_;
  QMargins margins_;
  int spacing_ = 0;
  int count_ = 0;
  int row_height_ = 0;  // 0 until the first row is bound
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
  QHash<QWidget*, Picture> pictures_;  // of the bound rows, while moving
};

}  // namespace lingfu
