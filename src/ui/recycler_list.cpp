#include "ui/recycler_list.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ui/scoll_tool.h"

namespace lingfu {

// Takes the presses its rows leave (a card's face, the gaps), so the finger's drag goes on
// reaching the list: in the game's window a press nobody takes is dropped, and so would be the
// moves after it. While the list moves it paints its rows' pictures.
class RecyclerList::Content : public QWidget {
 public:
  explicit Content(RecyclerList* list) : list_(list) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override { e->setAccepted(e->button() == Qt::LeftButton); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QWidget::mouseReleaseEvent(e);
    list_->settle();  // the finger is off: the live rows come back at once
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
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(content_);
  // Rows and gaps pass their presses on to the content, in its coordinates: a drag anywhere but
  // on a button scrolls the list one to one with the finger.
  Scoll_tool::follow(content_, this);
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
  // The row drawn once at the window's own scale, as the window would draw it. Qt draws only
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
  content_->update();
}

void RecyclerList::paint_pictures(QPainter& p) {
  // Each picture was drawn at the window's scale, so laid over its row it meets the device
  // pixels nearly one to one (a widget's painter inside the game's window cannot be reset to
  // device pixels: it is redirected into the stage's cache).
  for (auto it = bound_.cbegin(); it != bound_.cend(); ++it) {
    const auto pic = pictures_.constFind(it.value());
    if (pic != pictures_.cend())
      p.drawPixmap(QRectF(it.value()->geometry()), pic->pixmap, QRectF(pic->pixmap.rect()));
  }
}

QWidget* RecyclerList::content() const { return content_; }

void RecyclerList::set_rows(Make make, Bind bind) {
  make_ = std::move(make);
  bind_ = std::move(bind);
}

void RecyclerList::set_margins(const QMargins& margins) { margins_ = margins; }

void RecyclerList::set_spacing(int spacing) { spacing_ = spacing; }

void RecyclerList::set_count(int count) {
  count_ = std::max(0, count);
  row_height_ = 0;  // measured again: what the rows show may have changed
  // From inside `bind` (a row found empty and dropped), the pass under way starts over.
  if (laying_out_) {
    count_changed_ = true;
    return;
  }
  lay_out(true);
}

QVector<QWidget*> RecyclerList::shown() const {
  QList<int> rows = bound_.keys();
  std::sort(rows.begin(), rows.end());
  QVector<QWidget*> out;
  out.reserve(rows.size());
  for (int r : rows) out.append(bound_.value(r));
  return out;
}

void RecyclerList::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  lay_out(false);
}

bool RecyclerList::viewportEvent(QEvent* e) {
  // The viewport's width decides the rows' width (a scroll bar coming or going changes it).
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
  // A row whose preferred size changed once shown (a text set late, a font) sets the height
  // of every row again.
  if (e->type() == QEvent::LayoutRequest && !laying_out_ && count_ > 0) {
    auto* w = static_cast<QWidget*>(watched);
    if (bound_.key(w, -1) >= 0) {
      const int h = std::max(1, measure_row(w));
      if (h != row_height_) {
        row_height_ = h;
        lay_out(false);
      }
    }
  }
  return QScrollArea::eventFilter(watched, e);
}

int RecyclerList::measure_row(QWidget* w) const {
  // As a box layout sizes a row: its preferred height (for its width), never below its minimum.
  const int width = content_->width() - margins_.left() - margins_.right();
  const int preferred = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  return std::max(preferred, w->minimumSizeHint().height());
}

QRect RecyclerList::row_rect(int row) const {
  return QRect(margins_.left(), margins_.top() + row * (row_height_ + spacing_),
               content_->width() - margins_.left() - margins_.right(), row_height_);
}

void RecyclerList::lay_out(bool rebind_all) {
  if (laying_out_ || !make_ || !bind_) return;
  laying_out_ = true;
  do {
    count_changed_ = false;
    lay_out_pass(rebind_all);
    rebind_all = true;
  } while (count_changed_);
  laying_out_ = false;
}

void RecyclerList::lay_out_pass(bool rebind_all) {
  const int width = viewport()->width();
  if (count_ > 0 && row_height_ == 0) {
    // The first row bound sets every row's height.
    content_->resize(width, content_->height());
    QWidget* w = take_widget();
    bind_(w, 0);
    if (count_changed_) {
      free_.append(w);
      return;
    }
    w->ensurePolished();
    row_height_ = std::max(1, measure_row(w));
    w->hide();
    free_.append(w);
  }
  const int total =
      count_ == 0 ? 0 : margins_.top() + count_ * row_height_ + (count_ - 1) * spacing_ + margins_.bottom();
  content_->resize(width, std::max(total, viewport()->height()));

  int first = 0, last = -1;
  if (count_ > 0) {
    const int top = verticalScrollBar()->value();
    const int step = row_height_ + spacing_;
    first = std::clamp((top - margins_.top()) / step - 1, 0, count_ - 1);
    last = std::clamp((top + viewport()->height() - margins_.top()) / step + 1, 0, count_ - 1);
  }
  // Widgets whose rows left the view are freed first, so the rows coming in can take them.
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
  for (int row = first; row <= last; ++row) {
    QWidget* w = bound_.value(row, nullptr);
    const bool fresh = !w;
    if (fresh) {
      w = take_widget();
      bound_.insert(row, w);
    }
    const bool bound_now = fresh || rebind_all;
    if (bound_now) bind_(w, row);
    if (count_changed_) return;
    w->setGeometry(row_rect(row));
    w->show();
    // While the list moves its rows show as pictures (see paint_pictures).
    if (moving_) {
      if (bound_now || !pictures_.contains(w)) take_picture(w);
      w->hide();
    }
  }
}

}  // namespace lingfu
