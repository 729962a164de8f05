#pragma once
#include <QMargins>

class QVBoxLayout;
class QWidget;

namespace lingfu {

class RecyclerList;

// The scrolling column the stone and talisman pages of the shop and the bag stand in: a
// RecyclerList filling the page, whose header is the column of the page's cards. A finger
// drag anywhere on it but on a button scrolls it, and while it moves it shows pictures; the
// bag's opened stones are the list's items, below the column.
struct PageColumn {
  static constexpr QMargins kMargins{12, 0, 28, 40};

  // Lays `page` out: the list first in the page's own layout (`outer`, which the page may add
  // to below the list), the column's cards parted by `spacing`.
  PageColumn(QWidget* page, int spacing);

  QVBoxLayout* outer;
  RecyclerList* list;
  QWidget* header;  // the parent of the column's cards
  QVBoxLayout* column;
};

}  // namespace lingfu
