#pragma once
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <vector>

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

  // Where the stage holds drawn pixels: cells of kInkCell game pixels that held a pixel not
  // fully transparent when the widgets were last drawn into the cache at that scale. Over the
  // rest the cache is clear, and its blit is left out there (the battle screen leaves most of
  // the field bare). Found from the cache's own pixels each time widgets are drawn into it.
  static constexpr int kInkCell = 25;
  // The device pixels worth blitting at `item_to_device` (disjoint rectangles), or nothing
  // known when the widgets were never drawn whole at that scale.
  std::optional<QList<QRect>> ink_at(const QTransform& item_to_device);
  // The cache of the stage's picture kept for `viewport`, where it is blitted there, when it is
  // at whole device pixels at the viewport's present transform (nothing otherwise: not drawn
  // yet, drawn at another transform, or in part).
  struct DeviceCache {
    QImage image;
    QPoint at;
  };
  std::optional<DeviceCache> device_cache(QWidget* viewport) const;
  // Cells with ink at the scale of `item_to_device` (tests).
  int ink_cells(const QTransform& item_to_device) const;

 private:
  struct Ink {
    double sx = 0, sy = 0;
    std::vector<uint8_t> cells;
    // The blits, for the transform they were worked out for.
    bool blits_valid = false;
    QTransform blits_for;
    QList<QRect> blits;
  };
  Ink* ink_for(double sx, double sy);
  const Ink* ink_for(double sx, double sy) const;
  // After widgets were drawn into `device` (the cache, or a part of it) through `t`, within
  // `device_clip`, or all of it when `full`.
  void note_ink(QPaintDevice* device, const QTransform& t, const QRegion& device_clip, bool full);
  std::vector<Ink> inks_;  // one per scale the cache was drawn at, the latest last
};

}  // namespace lingfu
