#include "ui/recycler_list.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ui/scroll_list.h"

namespace lingfu {

// Takes the presses its items and header leave (a card's face, the gaps), so the finger's drag
// goes on reaching the list: in the game's window a press nobody takes is dropped, and so would
// be the moves after it. While the list moves it paints the pictures.
class RecyclerList::Content : public QWidget {
 public:
  explicit Content(RecyclerList* list) : list_(list) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->setAccepted(e->button() == Qt::LeftButton); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QWidget::mouseReleaseEvent(e);
    list_->settle();  // the finger is off: the live widgets come back at once
  }
  void paintEvent(QPaintEvent*) override {
    if (!list_->moving_) return;
    QPainter p(this);
    list_->paint_pictures(p);
  }

 private:
  RecyclerList* list_;
};

RecyclerList::RecyclerList(QWidget* parent) : QScrollArea(parent), content_(new Content(this)) {
  shape_scroll_list(this, {.fit = false});
  // Items, header and gaps pass their presses on to the content, in its coordinates: a drag
  // anywhere but on a button scrolls the list one to one with the finger.
  set_list_content(this, content_);
  settle_timer_.setSingleShot(true);
  settle_timer_.setInterval(kSettleMs);
  connect(&settle_timer_, &QTimer::timeout, this, &RecyclerList::settle);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    start_moving();
    lay_out(false);
  });
}

void RecyclerList::start_moving() {
  settle_timer_.start();
  if (moving_) return;
  moving_ = true;
  for (QWidget* w : std::as_const(bound_)) {
    take_picture(w);
    w->hide();
  }
  // The header shows as a picture too, drawn once it is in view (see lay_out_pass).
  if (header_ && !header_->isHidden()) {
    header_held_ = true;
    picture_header_in_view();
  }
  content_->update();
}

double RecyclerList::device_scale() const {
  // Inside the game's window the stage is drawn scaled by the view.
  if (QGraphicsProxyWidget* proxy = window()->graphicsProxyWidget()) {
    const QList<QGraphicsView*> views = proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>{};
    if (!views.isEmpty()) return views.first()->transform().m11() * views.first()->devicePixelRatioF();
  }
  return devicePixelRatioF();
}

void RecyclerList::take_picture(QWidget* w) {
  // The widget drawn once at the window's own scale, as the window would draw it. Qt draws only
  // a shown widget, so this is done while it shows.
  const double scale = device_scale();
  QPixmap pm(QSize(int(std::ceil(w->width() * scale)), int(std::ceil(w->height() * scale))));
  pm.fill(Qt::transparent);
  QPainter pp(&pm);
  pp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  pp.scale(scale, scale);
  w->render(&pp, QPoint(), QRegion(), QWidget::DrawChildren);
  pp.end();
  pictures_.insert(w, Picture{pm, scale});
}

void RecyclerList::settle() {
  settle_timer_.stop();
  if (!moving_) return;
  moving_ = false;
  pictures_.clear();
  for (QWidget* w : std::as_const(bound_)) w->show();
  if (header_held_) header_->show();
  header_held_ = false;
  content_->update();
}

void RecyclerList::paint_pictures(QPainter& p) {
  // Each picture was drawn at the window's scale. Laid at whole device pixels, one to one, it is
  // copied as it is, several times cheaper than filtering it onto the fraction of a pixel where
  // its widget stands, and at most half a pixel off while the list moves. (The painter's own
  // transform ends at the stage's cache: the device's transform is the one that reaches the
  // pixels.)
  const QTransform to_device = p.deviceTransform();
  bool invertible = false;
  const QTransform from_device = to_device.inverted(&invertible);
  bool one_to_one = invertible && to_device.type() <= QTransform::TxScale;
  for (auto it = pictures_.cbegin(); it != pictures_.cend() && one_to_one; ++it)
    one_to_one = qFuzzyCompare(it->scale, to_device.m11()) && qFuzzyCompare(it->scale, to_device.m22());
  if (!one_to_one) {
    // Drawn at another scale (the window was resized while the list moved): fitted to its widget.
    for (auto it = pictures_.cbegin(); it != pictures_.cend(); ++it)
      p.drawPixmap(QRectF(it.key()->geometry()), it->pixmap, QRectF(it->pixmap.rect()));
    return;
  }
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (auto it = pictures_.cbegin(); it != pictures_.cend(); ++it) {
    const QPointF at = to_device.map(QPointF(it.key()->pos()));
    const QRectF device(QPointF(qRound(at.x()), qRound(at.y())), QSizeF(it->pixmap.size()));
    p.drawPixmap(from_device.mapRect(device), it->pixmap, QRectF(it->pixmap.rect()));
  }
  p.restore();
}

void RecyclerList::picture_header_in_view(bool again) {
  if (!header_held_) return;
  const bool in_view = header_->geometry().intersects(QRect(0, verticalScrollBar()->value(), content_->width(),
                                                            viewport()->height()));
  if (in_view && (again || !pictures_.contains(header_))) {
    header_->show();
    // Its cards placed as they now stand (a card just hidden or shown), not as they stood.
    if (QLayout* l = header_->layout()) l->activate();
    take_picture(header_);
  } else if (again) {
    pictures_.remove(header_);  // drawn afresh when it comes into view
  }
  header_->hide();
}

QWidget* RecyclerList::content() const { return content_; }

void RecyclerList::set_rows(Make make, Bind bind) {
  make_ = std::move(make);
  bind_ = std::move(bind);
}

void RecyclerList::set_margins(const QMargins& margins) { margins_ = margins; }

void RecyclerList::set_spacing(int spacing) { spacing_ = spacing; }

void RecyclerList::set_columns(int columns, QSize cell) {
  columns_ = std::max(1, columns);
  cell_ = cell;
}

void RecyclerList::set_header(QWidget* header) {
  if (header_) header_->removeEventFilter(this);
  header_ = header;
  if (header_) header_->installEventFilter(this);
}

void RecyclerList::set_count(int count) {
  count_ = std::max(0, count);
  row_height_ = 0;  // measured again: what the items show may have changed
  // From inside `bind` (an item found empty and dropped), the pass under way starts over.
  if (laying_out_) {
    count_changed_ = true;
    return;
  }
  lay_out(true);
}

QVector<QWidget*> RecyclerList::shown() const {
  QList<int> items = bound_.keys();
  std::sort(items.begin(), items.end());
  QVector<QWidget*> out;
  out.reserve(items.size());
  for (int i : items) out.append(bound_.value(i));
  return out;
}

void RecyclerList::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  lay_out(false);
}

bool RecyclerList::viewportEvent(QEvent* e) {
  // The viewport's width decides the rows' width and where a grid stands (a scroll bar coming
  // or going changes it).
  if (e->type() == QEvent::Resize) lay_out(false);
  return QScrollArea::viewportEvent(e);
}

QWidget* RecyclerList::take_widget() {
  if (!free_.isEmpty()) return free_.takeLast();
  QWidget* w = make_(content_);
  w->installEventFilter(this);
  return w;
}

bool RecyclerList::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::LayoutRequest && !laying_out_) {
    auto* w = static_cast<QWidget*>(watched);
    if (w == header_) {
      // The header grew or shrank (a card of it shown or hidden): the items move with it, and
      // its picture, while moving, is drawn again.
      lay_out(false);
      picture_header_in_view(true);
    } else if (columns_ == 0 && count_ > 0 && bound_.key(w, -1) >= 0) {
      // A row whose preferred size changed once shown (a text set late, a font) sets the
      // height of every row again.
      const int h = std::max(1, measure(w));
      if (h != row_height_) {
        row_height_ = h;
        lay_out(false);
      }
    }
  }
  return QScrollArea::eventFilter(watched, e);
}

int RecyclerList::inner_width() const { return content_->width() - margins_.left() - margins_.right(); }

int RecyclerList::measure(QWidget* w) const {
  const int preferred = w->hasHeightForWidth() ? w->heightForWidth(inner_width()) : w->sizeHint().height();
  return std::max(preferred, w->minimumSizeHint().height());
}

int RecyclerList::rows() const { return columns_ == 0 ? count_ : (count_ + columns_ - 1) / columns_; }

int RecyclerList::items_top() const { return margins_.top() + header_height_; }

QRect RecyclerList::item_rect(int item) const {
  const int step = row_height_ + spacing_;
  if (columns_ == 0) return QRect(margins_.left(), items_top() + item * step, inner_width(), row_height_);
  // A grid stands in the middle of the inner width, as a box layout centres a fixed widget.
  const int grid_width = columns_ * cell_.width() + (columns_ - 1) * spacing_;
  const int left = margins_.left() + (inner_width() - grid_width) / 2;
  return QRect(QPoint(left + (item % columns_) * (cell_.width() + spacing_), items_top() + (item / columns_) * step),
               cell_);
}

void RecyclerList::lay_out(bool rebind_all) {
  // A list of a header alone needs no rows' functions.
  if (laying_out_ || (count_ > 0 && (!make_ || !bind_))) return;
  laying_out_ = true;
  do {
    count_changed_ = false;
    lay_out_pass(rebind_all);
    rebind_all = true;
  } while (count_changed_);
  laying_out_ = false;
}

void RecyclerList::lay_out_pass(bool rebind_all) {
  int width = viewport()->width();
  if (columns_ > 0) {
    // A grid never narrows below its cells: the content then reaches past the view's right
    // edge by what the right margin cannot give.
    width = std::max(width, margins_.left() + columns_ * cell_.width() + (columns_ - 1) * spacing_ +
                                margins_.right());
    row_height_ = cell_.height();
  }
  content_->resize(width, content_->height());
  header_height_ = 0;
  if (header_) {
    header_height_ = measure(header_);
    const QRect rect(margins_.left(), margins_.top(), inner_width(), header_height_);
    const bool resized = header_->size() != rect.size();
    header_->setGeometry(rect);
    // Changed items may come with a changed header.
    picture_header_in_view(rebind_all || resized);
  }
  if (count_ > 0 && row_height_ == 0) {
    // The first row bound sets every row's height.
    QWidget* w = take_widget();
    bind_(w, 0);
    if (count_changed_) {
      free_.append(w);
      return;
    }
    w->ensurePolished();
    row_height_ = std::max(1, measure(w));
    w->hide();
    free_.append(w);
  }
  const int n_rows = rows();
  const int block = n_rows == 0 ? 0 : n_rows * row_height_ + (n_rows - 1) * spacing_;
  const int total = count_ == 0 && !header_ ? 0 : items_top() + block + margins_.bottom();
  content_->resize(width, std::max(total, viewport()->height()));

  int first = 0, last = -1;
  if (count_ > 0) {
    const int top = verticalScrollBar()->value();
    const int step = row_height_ + spacing_;
    const int first_row = std::clamp((top - items_top()) / step - 1, 0, n_rows - 1);
    const int last_row = std::clamp((top + viewport()->height() - items_top()) / step + 1, 0, n_rows - 1);
    const int per_row = columns_ == 0 ? 1 : columns_;
    first = first_row * per_row;
    last = std::min(count_ - 1, (last_row + 1) * per_row - 1);
  }
  // Widgets whose items left the view are freed first, so the items coming in can take them.
  for (auto it = bound_.begin(); it != bound_.end();) {
    if (it.key() < first || it.key() > last) {
      it.value()->hide();
      pictures_.remove(it.value());
      free_.append(it.value());
      it = bound_.erase(it);
    } else {
      ++it;
    }
  }
  for (int item = first; item <= last; ++item) {
    QWidget* w = bound_.value(item, nullptr);
    const bool fresh = !w;
    if (fresh) {
      w = take_widget();
      bound_.insert(item, w);
    }
    const bool bound_now = fresh || rebind_all;
    if (bound_now) bind_(w, item);
    if (count_changed_) return;
    const QRect rect = item_rect(item);
    const bool resized = w->size() != rect.size();  // the rows' height was measured again
    w->setGeometry(rect);
    if (!moving_) {
      w->show();
    } else if (bound_now || resized || !pictures_.contains(w)) {
      // While the list moves its items show as pictures (see paint_pictures), each drawn once
      // at its widget's size; a widget's show and hide cost as much as its paint, so the others
      // stay hidden.
      w->show();
      take_picture(w);
      w->hide();
    }
  }
}

}  // namespace lingfu
