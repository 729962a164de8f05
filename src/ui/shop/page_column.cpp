/*
 * Builds a page's scrolling column: the list takes the page's spare height, and the cards stand in
 * a header widget inside the list's content.
 */
#include "ui/shop/page_column.h"

#include <QVBoxLayout>

#include "ui/recycler_list.h"

namespace lingfu {

PageColumn::PageColumn(QWidget* page, int spacing)
    : outer(new QVBoxLayout(page)), list(new RecyclerList(page)), header(new QWidget(list->content())),
      column(new QVBoxLayout(header)) {
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(20);
  outer->addWidget(list, 1);
  list->set_margins(kMargins);
  list->set_header(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
}

}  // namespace lingfu
