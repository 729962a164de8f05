#include "ui/element_gem.h"

#include <QPainter>
#include <QRadialGradient>

#include "ui/style.h"

namespace lingfu {

ElementGem::ElementGem(QWidget* parent, int size) : QWidget(parent) { setFixedSize(size, size); }

void ElementGem::set_color(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  update();
}

void ElementGem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal rim = width() / 20.0;
  const QRectF r = QRectF(rect()).adjusted(rim * 1.4, rim * 1.4, -rim * 1.4, -rim * 1.4);
  QRadialGradient g(r.center() - QPointF(r.width() * 0.18, r.height() * 0.2), r.width() * 0.7);
  g.setColorAt(0, color_.lighter(160));
  g.setColorAt(0.55, color_);
  g.setColorAt(1, color_.darker(170));
  p.setBrush(g);
  p.setPen(QPen(style::kGoldDeep, rim));
  p.drawEllipse(r);
  // A glint, so the swatch reads as a gem.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(
      QRectF(r.left() + r.width() * 0.24, r.top() + r.height() * 0.18, r.width() * 0.22, r.height() * 0.14));
}

}  // namespace lingfu
