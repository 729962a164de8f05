#pragma once
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;

namespace lingfu {

// A grid of equal cells inside a scroll area that makes widgets only for the rows in view.
// Item i always sits in pool slot i % pool size, so scrolling rebinds only the cells whose row
// came into view; the rest keep what they show.
class RecycledGrid : public QWidget {
  Q_OBJECT
 public:
  using Make = std::function<QWidget*(QWidget* parent)>;
  using Bind = std::function<void(QWidget* cell, int index)>;

  RecycledGrid(QSize cell, int columns, int spacing, Make make, Bind bind, QWidget* parent = nullptr);

  // The scroll area whose viewport decides what is in view.
  void follow(QScrollArea* area);
  // A new number of items: every cell in view is bound again.
  void set_count(int count);
  int count() const { return count_; }
  // The shown cells, in item order.
  QList<QWidget*> cells_in_view() const;
  // The item a shown cell is bound to, -1 for a cell that is not in use.
  int index_of(const QWidget* cell) const;
  int pool_size() const { return static_cast<int>(pool_.size()); }
  // Places and binds the cells for the rows in view.
  void relayout();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void moveEvent(QMoveEvent*) override;
  // The viewport's resizes change how many rows are in view.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Slot {
    QWidget* cell = nullptr;
    int index = -1;
  };
  int row_height() const { return cell_.height() + spacing_; }
  int rows() const { return (count_ + columns_ - 1) / columns_; }

  QSize cell_;
  int columns_;
  int spacing_;
  Make make_;
  Bind bind_;
  QPointer<QScrollArea> area_;
  int count_ = 0;
  std::vector<Slot> pool_;
};

}  // namespace lingfu
