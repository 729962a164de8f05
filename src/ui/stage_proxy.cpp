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

void StageProxy::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  painter->setRenderHints(kWidgetHints);
  QStyleOptionGraphicsItem widened(*option);
  widened.exposedRect = drawn_area(option->exposedRect, painter->worldTransform()) & boundingRect();
  QGraphicsProxyWidget::paint(painter, &widened, widget);
}

}  // namespace lingfu
