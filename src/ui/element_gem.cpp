#include "ui/element_gem.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "core/tools/elements.h"
#include "ui/style.h"

namespace lingfu {

namespace {

// A regular polygon of `n` corners round the centre of `r`, the first corner at `start` degrees
// (0 = up), corners alternating between `outer` and `inner` radii when `inner` > 0 (a star).
QPainterPath polygon(const QRectF& r, int n, double start, double inner = 0) {
  QPainterPath path;
  const QPointF c = r.center();
  const double outer = std::min(r.width(), r.height()) / 2;
  const int corners = inner > 0 ? 2 * n : n;
  for (int i = 0; i < corners; ++i) {
    const double rad = (inner > 0 && i % 2) ? outer * inner : outer;
    const double a = (start + 360.0 * i / corners) * std::numbers::pi / 180.0;
    const QPointF p(c.x() + rad * std::sin(a), c.y() - rad * std::cos(a));
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

QPointF at(const QRectF& r, double x, double y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

}  // namespace

ElementGem::ElementGem(QWidget* parent, int size) : QWidget(parent) { setFixedSize(size, size); }

void ElementGem::set_color(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  element_ = -1;
  for (const Element& e : elements()) {
    if (e.color.rgb() == c.rgb()) element_ = e.index;
  }
  update();
}

QPainterPath ElementGem::shape_of(int element, const QRectF& r) {
  QPainterPath path;
  switch (element) {
    case 1:  // 木: a hexagon, flat sides left and right
      return polygon(r, 6, 0);
    case 2: {  // 水: a drop, its point up
      path.moveTo(at(r, 0.5, 0.0));
      path.cubicTo(at(r, 0.62, 0.22), at(r, 0.88, 0.42), at(r, 0.88, 0.64));
      path.arcTo(QRectF(at(r, 0.12, 0.28), at(r, 0.88, 1.0)), 0, -180);
      path.cubicTo(at(r, 0.12, 0.42), at(r, 0.38, 0.22), at(r, 0.5, 0.0));
      path.closeSubpath();
      return path;
    }
    case 3: {  // 火: a triangle pointing up, as a flame does
      const QRectF t = r.adjusted(0, r.height() * 0.02, 0, -r.height() * 0.06);
      path.moveTo(at(t, 0.5, 0.0));
      path.lineTo(at(t, 1.0, 0.92));
      path.lineTo(at(t, 0.0, 0.92));
      path.closeSubpath();
      return path;
    }
    case 4:  // 土: a square
      path.addRect(r.adjusted(r.width() * 0.09, r.height() * 0.09, -r.width() * 0.09, -r.height() * 0.09));
      return path;
    case 5:  // 风: a diamond
      return polygon(r, 4, 0);
    case 6: {  // 雷: a lightning bolt
      path.moveTo(at(r, 0.62, 0.0));
      path.lineTo(at(r, 0.16, 0.58));
      path.lineTo(at(r, 0.46, 0.58));
      path.lineTo(at(r, 0.34, 1.0));
      path.lineTo(at(r, 0.86, 0.40));
      path.lineTo(at(r, 0.55, 0.40));
      path.lineTo(at(r, 0.70, 0.0));
      path.closeSubpath();
      return path;
    }
    case 7: {  // 阴: a crescent moon
      QPainterPath disc;
      disc.addEllipse(r.adjusted(r.width() * 0.04, r.height() * 0.04, -r.width() * 0.04, -r.height() * 0.04));
      QPainterPath bite;
      bite.addEllipse(QRectF(at(r, 0.30, -0.06), at(r, 1.12, 0.78)));
      return disc.subtracted(bite);
    }
    case 8:  // 阳: a five-pointed star
      return polygon(r, 5, 0, 0.48);
    case 9: {  // 生: a plus
      const double a = 0.32, b = 0.68;
      path.moveTo(at(r, a, 0.04));
      path.lineTo(at(r, b, 0.04));
      path.lineTo(at(r, b, a));
      path.lineTo(at(r, 0.96, a));
      path.lineTo(at(r, 0.96, b));
      path.lineTo(at(r, b, b));
      path.lineTo(at(r, b, 0.96));
      path.lineTo(at(r, a, 0.96));
      path.lineTo(at(r, a, b));
      path.lineTo(at(r, 0.04, b));
      path.lineTo(at(r, 0.04, a));
      path.lineTo(at(r, a, a));
      path.closeSubpath();
      return path;
    }
    case 10: {  // 灭: a triangle pointing down
      const QRectF t = r.adjusted(0, r.height() * 0.06, 0, -r.height() * 0.02);
      path.moveTo(at(t, 0.0, 0.08));
      path.lineTo(at(t, 1.0, 0.08));
      path.lineTo(at(t, 0.5, 1.0));
      path.closeSubpath();
      return path;
    }
    default:  // 金, or no element: round
      path.addEllipse(r);
      return path;
  }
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
  p.setPen(QPen(style::kGoldDeep, rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPainterPath outline = shape_of(element_, r);
  p.drawPath(outline);
  // A glint, so the swatch reads as a gem; kept inside the cut.
  p.setClipPath(outline);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  const QRectF box = outline.boundingRect();
  p.drawEllipse(QRectF(box.left() + box.width() * 0.30, box.top() + box.height() * 0.26, box.width() * 0.2,
                       box.height() * 0.12));
}

}  // namespace lingfu
