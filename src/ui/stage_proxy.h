#pragma once
#include <QGraphicsProxyWidget>
#include <QList>
#include <QPainter>
#include <QRegion>

namespace lingfu {

// Puts the stage into the scene with a cache of its picture at device resolution.
//
// When part of the stage changes, the cache clears the changed area widened to whole device
// pixels, but the widgets are then drawn back only over the pixels whose centres the area
// covers. At a fractional scale (0.3, 0.4) that leaves a ring of cleared pixels, on which the
// sky shows through as thin lines round whatever changed. The proxy therefore draws the
// widgets over the cleared area widened by one more device pixel; the cache's own clip keeps
// the drawing inside what it cleared.
//
// The widgets are drawn into the cache with smooth pictures (kWidgetHints). The window's own
// painter goes without that hint: all it does per frame is put device-sized caches at whole
// pixels, which Qt then copies straight instead of filtering them, on several threads.
class StageProxy : public QGraphicsProxyWidget {
 public:
  static constexpr QPainter::RenderHints kWidgetHints =
      QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

  explicit StageProxy(QWidget* stage);
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // The item area to draw for `exposed` when painting through `item_to_device`: whole device
  // pixels, plus one of margin.
  static QRectF drawn_area(const QRectF& exposed, const QTransform& item_to_device);
  // The item areas to draw for `exposed` under a clip of `device_clip` (device pixels): one
  // widened area per piece of the clip, or the one area of `exposed` when the clip is a single
  // rectangle or too fragmented to be worth it.
  static QList<QRectF> drawn_areas(const QRectF& exposed, const QRegion& device_clip,
                                   const QTransform& item_to_device);
  static constexpr int kMaxPieces = 8;
  // `region`'s rectangles, those that touch joined into one.
  static QList<QRect> pieces(const QRegion& region);
};

}  // namespace lingfu
