#include "ui/layout_tool.h"

#include <QLayout>
#include <QWidget>

namespace lingfu {

void clear_layout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    // A nested layout is its own item: emptied, then deleted once.
    if (QLayout* inner = item->layout()) clear_layout(inner);
    delete item;
  }
}

}  // namespace lingfu
