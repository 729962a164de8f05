#pragma once
#include <QColor>
#include <QPainterPath>
#include <QWidget>

namespace lingfu {

// An element's mark: a gem in the element's colour with a gold rim and a glint, cut in a shape
// of the element's own, so two elements never differ by colour alone (dark 阴 and 灭, light 木
// and 阳 read apart on any panel and for any eyes). Shown on cards, realm cards, the
// cultivation panel, the affinity rows and the crafting screen.
class ElementGem : public QWidget {
  Q_OBJECT
 public:
  explicit ElementGem(QWidget* parent, int size = 120);
  // The colour names the element (each of the eleven has its own); any other colour is a plain
  // round gem.
  void set_color(const QColor& c);
  const QColor& color() const { return color_; }
  // The element shown (0 "金" ... 10 "灭"), or -1.
  int element() const { return element_; }
  QSize sizeHint() const override { return size(); }

  // The outline of an element's gem within `r` (a circle for -1).
  static QPainterPath shape_of(int element, const QRectF& r);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
  int element_ = -1;
};

}  // namespace lingfu
