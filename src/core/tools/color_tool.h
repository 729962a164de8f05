#pragma once
#include <QColor>
#include <QStringView>

namespace lingfu {

class color_tool {
 public:
  // An element's colour by its name ("金" ... "灭"). Every caller passes one of the eleven names;
  // anything else gets kUnknownColor, a neutral grey that reads on both light and dark panels
  // instead of passing for one of the elements.
  static QColor get_attr_color(QStringView name);

  static inline const QColor kUnknownColor{128, 128, 128};
};

}  // namespace lingfu
