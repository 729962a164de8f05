/*
 * Looks up an element's colour in the shared table, else grey.
 */
#include "core/tools/color_tool.h"

#include "core/tools/elements.h"

namespace lingfu {

QColor color_tool::get_attr_color(QStringView name) {
  const Element* e = element_by_name(name);
  return e ? e->color : kUnknownColor;
}

}  // namespace lingfu
