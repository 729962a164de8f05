/*
 * Gives progress bars 64-bit amounts and readable text, makes styled labels, and paints a gem and
 * a round marker. xiulian_show_bar sets the amounts first, then the text, and picks its text
 * colour from what the bar then holds. The gem draws its picture through the shared pixmap cache
 * and falls back to a crystal coloured by level when there is no usable picture. The marker keeps
 * the look it was built with.
 */
#include "ui/widgets/xiulian_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QProgressBar>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/style.h"

namespace lingfu {

// QProgressBar counts in int, so large amounts are divided by a power of ten that maximum and
// value share. A maximum of 50,000,000,000,000 is divided by 100,000 to give a range of
// 500,000,000.
void xiulian_set_bar(QProgressBar* bar, int64_t maximum, int64_t value) {
  // A range of 0 to 0 would turn the bar into Qt's busy indicator, so the maximum is at least 1.
  // It is settled before the value is clamped against it.
  if (maximum < 1) maximum = 1;
  value = std::clamp<int64_t>(value, 0, maximum);
  // Half of the int range, because xiulian_show_bar doubles the bar's value and the result must
  // still fit an int.
  constexpr int64_t kLimit = std::numeric_limits<int>::max() / 2;
  int64_t div = 1;
  while (maximum / div > kLimit) div *= 10;
  bar->setRange(0, static_cast<int>(maximum / div));
  bar->setValue(static_cast<int>(value / div));
}

void xiulian_set_bar_text(QProgressBar* bar, const QString& text) {
  bar->setTextVisible(true);
  // Qt substitutes %p, %v and %m and has no escape: "%%" would show as two signs. Our texts
  // put a sign only after a number ("66%"), which Qt leaves alone.
  bar->setFormat(text);
}

void xiulian_show_bar(QProgressBar* bar, int64_t maximum, int64_t value, const QColor& fill,
                      const QString& text, int height) {
  xiulian_set_bar(bar, maximum, value);
  xiulian_set_bar_text(bar, text);
  // Reads the scaled numbers back from the bar, so it must follow xiulian_set_bar. From half full
  // on, the text counts as lying on the fill: 60 of 100 passes, 40 does not.
  const bool filled_under_text = bar->maximum() > 0 && bar->value() * 2 >= bar->maximum();
  // The palette's gold has a lightness of about 0.66 and gets dark text once half full; jade, at
  // about 0.45, keeps the light text.
  const bool light_fill = fill.lightnessF() > 0.62;
  const QColor text_color = filled_under_text && light_fill ? style::kTextDark : style::kTextLight;
  // A height of 48 gives a 40 px bar with a radius of 20, half its height, and a chunk radius of
  // 16. Each arg call fills the lowest numbers still open, so the order of the calls must match
  // the placeholders.
  const QString sheet =
      QStringLiteral(
          "QProgressBar { min-height: %1px; max-height: %1px; border-radius: %2px; color: %3; "
          "font-weight: bold; }"
          "QProgressBar::chunk { background-color: %4; border-radius: %5px; }")
          .arg(height - 8)
          .arg(height / 2 - 4)
          .arg(text_color.name(), fill.name())
          .arg(height / 2 - 8);
  // Setting a stylesheet makes Qt style the bar again, so an unchanged one is skipped when only
  // the amount moves.
  if (bar->styleSheet() != sheet) bar->setStyleSheet(sheet);
}

// The parent owns the label. An invalid colour leaves the text in the colour of its role.
QLabel* xiulian_label(const QString& text, QWidget* parent, int pixel_size, const QColor& color, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setStyleSheet(style::text_sheet(pixel_size, bold, color));
  return l;
}

XiulianGem::XiulianGem(QWidget* parent, int size) : QWidget(parent) { setFixedSize(size, size); }

void XiulianGem::set_stone(const QString& pic, int64_t level) {
  // Binding the same stone again causes no repaint.
  if (pic == pic_ && level == level_) return;
  pic_ = pic;
  level_ = level;
  update();
}

void XiulianGem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A picture is parsed and drawn once per size on the device, then blitted: lists rebind
  // and repaint their cards as they scroll.
  if (!pic_.isEmpty()) {
    // The size after the painter's transform: a 100 px gem drawn at half scale needs a 50 px
    // pixmap. At least one pixel is kept, so the pixmap is never empty.
    const QSize px = p.transform().mapRect(QRectF(rect())).toAlignedRect().size().expandedTo(QSize(1, 1));
    // The size is part of the key, so the same picture at another scale gets its own entry.
    const QString key = QStringLiteral("gem:%1:%2x%3").arg(pic_).arg(px.width()).arg(px.height());
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
      QSvgRenderer svg(pic_);
      // A picture that cannot be read leaves pm null, and the painting goes on to the drawn
      // crystal.
      if (svg.isValid()) {
        pm = QPixmap(px);
        pm.fill(Qt::transparent);
        QPainter into(&pm);
        into.setRenderHint(QPainter::Antialiasing);
        svg.render(&into, QRectF(QPointF(0, 0), QSizeF(px)));
        // The painter has to finish before the pixmap is handed to the cache and drawn.
        into.end();
        QPixmapCache::insert(key, pm);
      }
    }
    if (!pm.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(QRectF(rect()), pm, QRectF(pm.rect()));
      return;
    }
  }
  // From pale jade at level 1 to deep violet at level 9.
  const float hue =
      static_cast<float>(0.42 + 0.05 * static_cast<double>(std::clamp<int64_t>(level_, 1, 9) - 1));
  // Level 5 gives a hue of 0.42 + 4 * 0.05 = 0.62. Levels below 1 or above 9 take the colour of
  // the nearer end.
  const QColor base = QColor::fromHsvF(std::fmod(hue, 1.0f), 0.65f, 0.95f);
  const QRectF r = QRectF(rect()).adjusted(width() * 0.1, height() * 0.06, -width() * 0.1, -height() * 0.06);
  const QPointF top(r.center().x(), r.top()), bottom(r.center().x(), r.bottom());
  const QPointF lt(r.left(), r.top() + r.height() * 0.32), rt(r.right(), r.top() + r.height() * 0.32);
  const QPointF lb(r.left() + r.width() * 0.12, r.top() + r.height() * 0.62);
  const QPointF rb(r.right() - r.width() * 0.12, r.top() + r.height() * 0.62);
  // Six corners, clockwise from the top: widest at 32% of the height, drawn in at 62%, then down
  // to a point.
  QPainterPath outline;
  outline.moveTo(top);
  outline.lineTo(rt);
  outline.lineTo(rb);
  outline.lineTo(bottom);
  outline.lineTo(lb);
  outline.lineTo(lt);
  outline.closeSubpath();
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, base.lighter(150));
  g.setColorAt(1, base.darker(160));
  // Line widths follow the gem's size, so a 60 px gem has a 2 px outline.
  p.setPen(QPen(base.darker(220), width() / 30.0));
  p.setBrush(g);
  p.drawPath(outline);
  // Facets.
  p.setPen(QPen(QColor(255, 255, 255, 120), width() / 50.0));
  const QPointF mid(r.center().x(), r.top() + r.height() * 0.32);
  p.drawLine(lt, rt);
  p.drawLine(top, mid);
  p.drawLine(mid, bottom);
  p.drawLine(lt, bottom);
  p.drawLine(rt, bottom);
  p.setPen(Qt::NoPen);
  // A small pale spot near the upper left serves as a highlight.
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(QPointF(r.left() + r.width() * 0.32, r.top() + r.height() * 0.24), width() * 0.06,
                height() * 0.04);
}

XiulianMarker::XiulianMarker(QWidget* parent, bool reached_look)
    : QWidget(parent), reached_look_(reached_look) {
  setFixedSize(64, 64);
}

void XiulianMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 6 px inset leaves room for the outer half of the 5 px pen.
  const QRectF r = QRectF(rect()).adjusted(6, 6, -6, -6);
  if (reached_look_) {
    p.setPen(QPen(style::kGold, 5));
    p.setBrush(style::kJade);
    p.drawEllipse(r);
    // The tick is laid out in fractions of the 52 px circle, so it starts at about (19.5, 33) and
    // would follow another size.
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.26, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.70);
    tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.32);
    p.setPen(QPen(style::kTextLight, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(QColor(150, 140, 120), 5, Qt::DashLine));
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(r);
  }
}

}  // namespace lingfu
