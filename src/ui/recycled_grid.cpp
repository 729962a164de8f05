/*
 * Shows a long run of equal cells with a small pool of widgets. Scrolling, a viewport resize, and
 * the grid's own move, resize or show all lead to relayout, which works out the items in view,
 * binds the slots whose item changed and hides the rest. It needs both a followed area and a count
 * above zero; until then every cell stays hidden.
 */
#include "ui/recycled_grid.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace lingfu {

RecycledGrid::RecycledGrid(QSize cell, int columns, int spacing, Make make, Bind bind, QWidget* parent)
    : QWidget(parent),
      cell_(cell),
      columns_(std::max(columns, 1)),
      spacing_(spacing),
      make_(std::move(make)),
      bind_(std::move(bind)) {
  setFixedWidth(columns_ * cell_.width() + (columns_ - 1) * spacing_);
  setFixedHeight(0);
}

void RecycledGrid::follow(QScrollArea* area) {
  if (area_) {
    // The old area's signal and filter go first, so that only the area followed now drives the
    // layout.
    disconnect(area_->verticalScrollBar(), nullptr, this, nullptr);
    area_->viewport()->removeEventFilter(this);
  }
  area_ = area;
  if (area_) {
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RecycledGrid::relayout);
    area_->viewport()->installEventFilter(this);
  }
  relayout();
}

void RecycledGrid::set_count(int count) {
  count_ = std::max(count, 0);
  // The last row has no gap below it: 7 items in 3 columns make 3 rows, so 100-high cells spaced
  // by 10 give 320.
  setFixedHeight(rows() == 0 ? 0 : rows() * row_height() - spacing_);
  // Forgetting the indices forces a bind even where a slot keeps its item number, as the data
  // behind it may differ.
  for (Slot& s : pool_) s.index = -1;
  relayout();
}

QList<QWidget*> RecycledGrid::cells_in_view() const {
  std::vector<const Slot*> used;
  for (const Slot& s : pool_)
    if (s.index >= 0) used.push_back(&s);
  // Pool order is not item order: with 6 slots, items 4 to 9 sit in slots 4, 5, 0, 1, 2, 3.
  std::sort(used.begin(), used.end(), [](const Slot* a, const Slot* b) { return a->index < b->index; });
  QList<QWidget*> out;
  for (const Slot* s : used) out.append(s->cell);
  return out;
}

int RecycledGrid::index_of(const QWidget* cell) const {
  for (const Slot& s : pool_)
    if (s.cell == cell) return s.index;
  return -1;
}

void RecycledGrid::relayout() {
  if (!area_ || count_ == 0) {
    for (Slot& s : pool_) {
      s.index = -1;
      s.cell->hide();
    }
    return;
  }
  QWidget* viewport = area_->viewport();
  // The viewport's top edge in the grid's coordinates, which needs the grid to be a descendant of
  // the viewport.
  const QPoint top = mapFrom(viewport, QPoint(0, 0));
  const int view_h = viewport->height();
  // Enough slots for every row that can be in view at once, partly cut rows included.
  const int rows_fit = view_h / row_height() + 2;
  const size_t wanted = static_cast<size_t>(rows_fit * columns_);
  if (pool_.size() != wanted) {
    // Another pool size changes the remainder that picks each item's slot, so no old binding can
    // be kept.
    for (Slot& s : pool_) s.index = -1;
    while (pool_.size() < wanted) {
      QWidget* c = make_(this);
      c->hide();
      pool_.push_back({c, -1});
    }
    while (pool_.size() > wanted) {
      pool_.back().cell->deleteLater();
      pool_.pop_back();
    }
  }
  // Rows are counted from the grid's top; the viewport may begin above it or end below it.
  const int view_top = top.y();
  const int view_bottom = top.y() + view_h;
  int first = 0;
  int end = 0;
  // Without this test the clamps below would keep the first or last row bound while the grid is
  // wholly out of view.
  if (view_bottom > 0 && view_top < height()) {
    const int first_row = std::clamp(view_top / row_height(), 0, rows() - 1);
    const int last_row = std::clamp(view_bottom / row_height(), 0, rows() - 1);
    first = first_row * columns_;
    end = std::min(count_, (last_row + 1) * columns_);
  }
  std::vector<bool> in_use(pool_.size(), false);
  for (int i = first; i < end; ++i) {
    // The items in view never outnumber the slots, so no two of them meet in one slot.
    const size_t k = static_cast<size_t>(i) % pool_.size();
    Slot& s = pool_[k];
    in_use[k] = true;
    if (s.index != i) {
      s.index = i;
      bind_(s.cell, i);
      s.cell->move((i % columns_) * (cell_.width() + spacing_), (i / columns_) * row_height());
    }
    if (s.cell->isHidden()) s.cell->show();
  }
  for (size_t k = 0; k < pool_.size(); ++k) {
    if (in_use[k]) continue;
    pool_[k].index = -1;
    if (!pool_[k].cell->isHidden()) pool_[k].cell->hide();
  }
}

void RecycledGrid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

void RecycledGrid::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  relayout();
}

bool RecycledGrid::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed; the viewport still handles it.
  if (area_ && watched == area_->viewport() && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

void RecycledGrid::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  relayout();
}

}  // namespace lingfu
