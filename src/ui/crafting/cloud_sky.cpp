#include "ui/crafting/cloud_sky.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "ui/style.h"

namespace lingfu {

namespace {

void render_layers(QImage& img, int set, std::initializer_list<const char*> layers) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The whole picture, so the drift tile is exactly as wide as the image and wraps whole.
  const QRectF all(QPointF(0, 0), QSizeF(img.size()));
  for (const char* layer : layers) {
    QSvgRenderer svg(cloud_picture_path(set, QString::fromLatin1(layer)));
    svg.render(&p, all);
  }
}

}  // namespace

QString cloud_picture_path(int set, const QString& layer) {
  return QStringLiteral(":/images/zhifu/cloud_%1_%2.svg").arg(std::clamp(set, 1, kCloudSets)).arg(layer);
}

SkyPictures paint_cloud_set(int set, double scale) {
  const QSize size = sky_picture_size(scale);
  SkyPictures out{QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_ARGB32_Premultiplied)};
  // The sky covers the back picture; the ink under it shows only if a picture fails to load.
  out.back.fill(style::kInk);
  render_layers(out.back, set, {"sky", "moon", "clouds"});
  out.drift.fill(Qt::transparent);
  render_layers(out.drift, set, {"drift"});
  return out;
}

}  // namespace lingfu
