/*
 * Applies one common shape to scroll areas and hooks up their content for dragging.
 */
#include "ui/scroll_list.h"

#include <QScrollArea>

#include "ui/scoll_tool.h"

namespace lingfu {

void shape_scroll_list(QScrollArea* area, const ScrollListForm& form) {
  if (!form.name.isEmpty()) area->setAccessibleName(form.name);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(form.fit);
  const Qt::ScrollBarPolicy bar = form.bar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  // Only the bar along the list can ever show: a vertical list with `bar` set gets its vertical
  // bar as needed and no horizontal one.
  area->setHorizontalScrollBarPolicy(form.along == Qt::Horizontal ? bar : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(form.along == Qt::Vertical ? bar : Qt::ScrollBarAlwaysOff);
  if (form.see_through)
    area->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  Scoll_tool::set_wheel_step(area);
}

QScrollArea* make_scroll_list(QWidget* parent, const ScrollListForm& form) {
  auto* area = new QScrollArea(parent);
  shape_scroll_list(area, form);
  return area;
}

void set_list_content(QScrollArea* area, QWidget* content) {
  area->setWidget(content);
  // The filter sits on the content, not the area, so new content must come through here to be
  // draggable.
  Scoll_tool::follow(content, area);
}

}  // namespace lingfu
