#pragma once
#include <QColor>
#include <QWidget>

namespace lingfu {

// A round gem in an element's colour with a gold rim and a glint: the element's mark on cards,
// realm cards, the cultivation panel and the affinity rows.
class ElementGem : public QWidget {
  Q_OBJECT
 public:
  explicit ElementGem(QWidget* parent, int size = 120);
  void set_color(const QColor& c);
  const QColor& color() const { return color_; }
  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
};

}  // namespace lingfu
