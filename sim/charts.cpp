/*
 * Turns the hourly samples of a run into four PNG line charts. write_charts pairs each line with a
 * function that picks its value from a Sample, and draw_chart scales, draws and labels such lines
 * without knowing the fields behind them. The images are all drawn in memory before the first is
 * saved, so the file loop deals with write errors alone.
 */
#include "charts.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace lingfu::sim {

namespace {

// One line of a chart. Its value is read as a double, whatever the field's type, so lines of
// different fields share an axis.
struct Series {
  QString name;
  QColor color;
  std::function<double(const Sample&)> value;
};

constexpr int kWidth = 1400, kHeight = 800;
// Margins around the plot, which is left 1400 - 150 - 260 = 990 by 800 - 90 - 90 = 620 pixels. The
// left one holds the value labels, the wide right one the legend.
constexpr int kLeft = 150, kRight = 260, kTop = 90, kBottom = 90;

// Tests the largest unit first and keeps three significant digits: 2500000 gives "2.5M" and 12500
// gives "12.5k". Below 10000 the number is written without a unit, as in "9999".
QString number_text(double v) {
  if (v >= 1e9) return QString::number(v / 1e9, 'g', 3) + QStringLiteral("G");
  if (v >= 1e6) return QString::number(v / 1e6, 'g', 3) + QStringLiteral("M");
  if (v >= 1e4) return QString::number(v / 1e3, 'g', 3) + QStringLiteral("k");
  return QString::number(v, 'g', 4);
}

QImage draw_chart(const QString& title, const std::vector<Sample>& hours, const std::vector<Series>& series) {
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(250, 246, 236));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = p.font();
  f.setPixelSize(30);
  p.setFont(f);
  p.setPen(QColor(40, 30, 20));
  p.drawText(QRect(0, 10, kWidth, kTop - 20), Qt::AlignCenter, title);

  // Starts at 1, so the scale is not zero when there are no samples or all values are 0.
  double top = 1;
  for (const Series& s : series)
    for (const Sample& h : hours) top = std::max(top, s.value(h));
  // Whole, round steps: the values are counts.
  double y_step = 1;
  // Finds the smallest step of the form 1, 2 or 5 times a power of ten whose five steps reach top.
  // At the head of a pass y_step is a power of ten. For top = 180 it goes from 1 to 10, where 5 *
  // 10 * 5 = 250 is enough, and ends at 50.
  while (y_step * 5 < top) {
    if (y_step * 2 * 5 >= top) {
      y_step *= 2;
      break;
    }
    if (y_step * 5 * 5 >= top) {
      y_step *= 5;
      break;
    }
    y_step *= 10;
  }
  // One step beyond the last whole one, so the highest value stays below the upper edge: 180 at
  // step 50 gives 4 ticks and an edge of 200.
  const int ticks = static_cast<int>(std::floor(top / y_step)) + 1;
  const double hi = y_step * ticks;
  // Takes the last sample as the latest, so hours must be in ascending order. At least 1, because
  // at() divides by it and a run's first sample has hour 0.
  const double last_hour = std::max(1, hours.empty() ? 1 : hours.back().hour);
  const QRectF plot(kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
  // Maps an hour and a value to pixels. Rows grow downwards, so the value is subtracted from the
  // bottom: 0 lies at y = 710 and hi at y = 90.
  auto at = [&](double hour, double v) {
    return QPointF(plot.left() + plot.width() * hour / last_hour, plot.bottom() - plot.height() * v / hi);
  };

  f.setPixelSize(22);
  p.setFont(f);
  for (int i = 0; i <= ticks; ++i) {
    const double v = y_step * i;
    const QPointF y = at(0, v);
    p.setPen(QColor(220, 210, 190));
    p.drawLine(QPointF(plot.left(), y.y()), QPointF(plot.right(), y.y()));
    p.setPen(QColor(60, 50, 40));
    p.drawText(QRectF(0, y.y() - 15, kLeft - 12, 30), Qt::AlignRight | Qt::AlignVCenter, number_text(v));
  }
  const int days = static_cast<int>(last_hour / 24);
  // Thins the day lines of long runs: 7 days have a line each, 3650 days one every 365. Without
  // the lower bound of 1 a short run would get a step of 0 and the loop would not end.
  const int step = std::max(1, days / 10);
  for (int d = 0; d <= days; d += step) {
    const QPointF x = at(d * 24.0, 0);
    p.setPen(QColor(220, 210, 190));
    p.drawLine(QPointF(x.x(), plot.top()), QPointF(x.x(), plot.bottom()));
    p.setPen(QColor(60, 50, 40));
    p.drawText(QRectF(x.x() - 40, plot.bottom() + 8, 80, 30), Qt::AlignCenter, QString::number(d));
  }
  p.drawText(QRectF(plot.left(), plot.bottom() + 40, plot.width(), 40), Qt::AlignCenter,
             QStringLiteral("天 (day)"));
  p.setPen(QPen(QColor(60, 50, 40), 2));
  p.drawRect(plot);

  int legend_y = kTop + 10;
  for (const Series& s : series) {
    QPainterPath path;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const QPointF pt = at(hours[i].hour, s.value(hours[i]));
      // The first sample only places the pen; a line to it would start at the path's origin, the
      // corner of the image.
      if (i == 0)
        path.moveTo(pt);
      else
        path.lineTo(pt);
    }
    p.setPen(QPen(s.color, 4));
    // With a brush set, drawPath would fill the area under the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.fillRect(QRectF(kWidth - kRight + 20, legend_y + 8, 30, 14), s.color);
    p.setPen(QColor(40, 30, 20));
    p.drawText(QRectF(kWidth - kRight + 60, legend_y, kRight - 60, 30), Qt::AlignLeft | Qt::AlignVCenter, s.name);
    legend_y += 36;
  }
  return img;
}

}  // namespace

// The error pointer may be null. A failed save returns an empty list, though charts saved before
// it stay on disk.
QStringList write_charts(const Result& r, const QString& dir, QString* error) {
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("无法创建图表目录 (cannot create the chart directory): ") + dir;
    return {};
  }
  const QColor level_colors[9] = {QColor(120, 120, 120), QColor(40, 120, 200), QColor(40, 160, 90),
                                  QColor(200, 150, 30),  QColor(200, 80, 40),  QColor(150, 60, 170),
                                  QColor(30, 170, 170),  QColor(170, 40, 90),  QColor(90, 60, 30)};
  std::vector<Series> stones;
  // The index is captured by value because the function is called after the loop has ended. Index
  // l stands for level l + 1, and there must be nine colours to match.
  for (int l = 0; l < 9; ++l)
    stones.push_back({QStringLiteral("%1级灵石").arg(l + 1), level_colors[l],
                      [l](const Sample& s) { return double(s.sealed[l]); }});
  stones.push_back({QStringLiteral("已解灵"), QColor(0, 0, 0), [](const Sample& s) { return double(s.opened); }});

  const std::vector<std::pair<QString, QImage>> charts{
      {QStringLiteral("realm.png"),
       draw_chart(QStringLiteral("境界与仙途 (realm, path level, stage)"), r.hours,
                  {{QStringLiteral("境界"), QColor(200, 60, 40), [](const Sample& s) { return double(s.realm); }},
                   {QStringLiteral("仙途等级"), QColor(40, 120, 200),
                    [](const Sample& s) { return double(s.path_level); }},
                   {QStringLiteral("关卡"), QColor(40, 160, 90), [](const Sample& s) { return double(s.stage); }}})},
      {QStringLiteral("energy.png"),
       draw_chart(QStringLiteral("灵气 (spirit energy)"), r.hours,
                  {{QStringLiteral("可用灵气"), QColor(40, 120, 200), [](const Sample& s) { return double(s.energy); }},
                   {QStringLiteral("总灵气"), QColor(200, 150, 30),
                    [](const Sample& s) { return double(s.energy_max); }}})},
      {QStringLiteral("stones.png"), draw_chart(QStringLiteral("灵石 (stones by level)"), r.hours, stones)},
      {QStringLiteral("goods.png"),
       draw_chart(QStringLiteral("功法与符篆 (techniques, made talismans)"), r.hours,
                  {{QStringLiteral("功法"), QColor(150, 60, 170), [](const Sample& s) { return double(s.techniques); }},
                   {QStringLiteral("制成符篆"), QColor(200, 80, 40), [](const Sample& s) { return double(s.made); }}})},
  };
  QStringList written;
  for (const auto& [name, img] : charts) {
    const QString path = QDir(dir).filePath(name);
    if (!img.save(path, "PNG")) {
      if (error) *error = QStringLiteral("无法写入图表 (cannot write the chart): ") + path;
      return {};
    }
    written.append(path);
  }
  return written;
}

}  // namespace lingfu::sim
