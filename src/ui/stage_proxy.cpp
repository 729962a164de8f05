#include "ui/stage_proxy.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace lingfu {

StageProxy::StageProxy(QWidget* stage) {
  setWidget(stage);
  setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

QRectF StageProxy::drawn_area(const QRectF& exposed, const QTransform& item_to_device) {
  bool invertible = false;
  const QTransform back = item_to_device.inverted(&invertible);
  if (!invertible) return exposed;
  const QRect device = item_to_device.mapRect(exposed).toAlignedRect().adjusted(-1, -1, 1, 1);
  return back.mapRect(QRectF(device));
}

QList<QRect> StageProxy::pieces(const QRegion& region) {
  // A region is stored as bands, so one changed rectangle beside another comes in slices;
  // slices that touch are joined back into the area they came from.
  QList<QRect> out(region.begin(), region.end());
  for (bool joined = true; joined;) {
    joined = false;
    for (qsizetype i = 0; i < out.size() && !joined; ++i) {
      for (qsizetype j = i + 1; j < out.size(); ++j) {
        if (out[i].adjusted(-1, -1, 1, 1).intersects(out[j])) {
          out[i] |= out[j];
          out.removeAt(j);
          joined = true;
          break;
        }
      }
    }
  }
  return out;
}

QList<QRectF> StageProxy::drawn_areas(const QRectF& exposed, const QRegion& device_clip,
                                      const QTransform& item_to_device) {
  bool invertible = false;
  const QTransform back = item_to_device.inverted(&invertible);
  if (!invertible || device_clip.rectCount() < 2) return {drawn_area(exposed, item_to_device)};
  const QList<QRect> parts = pieces(device_clip);
  if (parts.size() < 2 || parts.size() > kMaxPieces) return {drawn_area(exposed, item_to_device)};
  QList<QRectF> areas;
  areas.reserve(parts.size());
  for (const QRect& r : parts) {
    const QRectF piece = back.mapRect(QRectF(r)) & exposed;
    if (!piece.isEmpty()) areas.append(drawn_area(piece, item_to_device));
  }
  return areas;
}

void StageProxy::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  painter->setRenderHints(kWidgetHints);
  // Changes far apart (a stroke on the paper, a tally at the top, a bar at the foot) come as
  // one clip of several pieces; drawing each piece on its own keeps the widgets between them
  // from being painted for nothing.
  const QTransform to_device = painter->worldTransform();
  QRegion device_clip;
  if (painter->hasClipping()) device_clip = to_device.map(painter->clipRegion());
  QStyleOptionGraphicsItem piece(*option);
  for (const QRectF& area : drawn_areas(option->exposedRect, device_clip, to_device)) {
    piece.exposedRect = area & boundingRect();
    if (!piece.exposedRect.isEmpty()) QGraphicsProxyWidget::paint(painter, &piece, widget);
  }
}

}  // namespace lingfu
