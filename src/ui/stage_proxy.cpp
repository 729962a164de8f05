#include "ui/stage_proxy.h"

#include <QGraphicsEffect>
#include <QGraphicsView>
#include <QPixmapCache>
#include <QtWidgets/private/qgraphicsitem_p.h>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

namespace lingfu {

namespace {

constexpr int kInkCols = (1500 + StageProxy::kInkCell - 1) / StageProxy::kInkCell;
constexpr int kInkRows = (3200 + StageProxy::kInkCell - 1) / StageProxy::kInkCell;
// Scales whose ink is kept (the window's, a picture of the whole game, a test's).
constexpr std::size_t kInkScales = 4;

// A scale and a shift, nothing that turns or mirrors.
bool scale_only(const QTransform& t) { return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0; }

// Blits the stage's cache only where it holds drawn pixels. Qt's cache is kept as it is (the
// widgets' repaints reach it as before); what changes is the blit: once with nothing to show,
// so that pending repaints are drawn into the cache (and their ink found), then under a clip of
// each inked rectangle of the piece being painted.
class InkOnlyBlit : public QGraphicsEffect {
 public:
  explicit InkOnlyBlit(StageProxy* proxy) : proxy_(proxy) {}

 protected:
  void draw(QPainter* p) override {
    const QTransform to_device = p->worldTransform();
    // Only a plain blit at whole pixels can be split (a drawing at another opacity or through
    // a transform that turns is left as Qt does it).
    const bool plain = scale_only(to_device) && p->device() && p->device()->devicePixelRatioF() == 1 &&
                       p->opacity() == 1 && p->compositionMode() == QPainter::CompositionMode_SourceOver;
    // A popup or a dialog a widget opened is a child item drawn with the stage but not in its
    // cache: the stage is then drawn whole.
    if (!plain || !proxy_->childItems().isEmpty() || !proxy_->ink_at(to_device)) {
      drawSource(p);
      return;
    }
    p->save();
    p->setClipRect(QRect(), Qt::IntersectClip);
    drawSource(p);
    p->restore();
    const std::optional<QList<QRect>> ink = proxy_->ink_at(to_device);
    // Drawn anew only in part at a new scale, or a popup came: whole after all.
    if (!ink || !proxy_->childItems().isEmpty()) {
      drawSource(p);
      return;
    }
    const QRect bounds = p->paintEngine() ? p->paintEngine()->systemClip().boundingRect() : QRect();
    for (const QRect& r : *ink) {
      if (!bounds.isEmpty() && !bounds.intersects(r)) continue;
      p->save();
      p->setWorldTransform(QTransform());
      p->setClipRect(r, Qt::IntersectClip);
      p->setWorldTransform(to_device);
      drawSource(p);
      p->restore();
    }
  }

 private:
  StageProxy* proxy_;
};

}  // namespace

StageProxy::StageProxy(QWidget* stage) {
  setWidget(stage);
  setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  setGraphicsEffect(new InkOnlyBlit(this));
}

StageProxy::Ink* StageProxy::ink_for(double sx, double sy) {
  for (Ink& i : inks_)
    if (i.sx == sx && i.sy == sy) return &i;
  return nullptr;
}

const StageProxy::Ink* StageProxy::ink_for(double sx, double sy) const {
  return const_cast<StageProxy*>(this)->ink_for(sx, sy);
}

int StageProxy::ink_cells(const QTransform& t) const {
  const Ink* ink = ink_for(t.m11(), t.m22());
  return ink ? int(std::count(ink->cells.begin(), ink->cells.end(), 1)) : -1;
}

std::optional<QList<QRect>> StageProxy::ink_at(const QTransform& t) {
  Ink* ink = ink_for(t.m11(), t.m22());
  if (!ink) return std::nullopt;
  if (ink->blits_valid && ink->blits_for == t) return ink->blits;
  // Each row's runs of inked cells as the device pixels they touch; the region keeps the
  // pixels shared by two runs once, and its rectangles are blitted each on its own.
  QRegion region;
  for (int r = 0; r < kInkRows; ++r) {
    for (int c = 0; c < kInkCols;) {
      if (!ink->cells[std::size_t(r * kInkCols + c)]) {
        ++c;
        continue;
      }
      const int from = c;
      while (c < kInkCols && ink->cells[std::size_t(r * kInkCols + c)]) ++c;
      region += t.mapRect(QRectF(from * kInkCell, r * kInkCell, (c - from) * kInkCell, kInkCell)).toAlignedRect();
    }
  }
  ink->blits = QList<QRect>(region.begin(), region.end());
  ink->blits_for = t;
  ink->blits_valid = true;
  return ink->blits;
}

void StageProxy::note_ink(QPaintDevice* device, const QTransform& t, const QRegion& device_clip, bool full) {
  auto* pixmap = device && device->devType() == QInternal::Pixmap ? static_cast<QPixmap*>(device) : nullptr;
  Ink* ink = ink_for(t.m11(), t.m22());
  if (!pixmap || !scale_only(t) || pixmap->devicePixelRatio() != 1) {
    // Drawn somewhere we cannot read back: what the cache holds at this scale is not known.
    if (ink) std::erase_if(inks_, [&](const Ink& i) { return &i == ink; });
    return;
  }
  if (!ink) {
    if (!full) return;  // only a part: the rest of the cache is unknown
    if (inks_.size() >= kInkScales) inks_.erase(inks_.begin());
    inks_.emplace_back();
    ink = &inks_.back();
    ink->sx = t.m11();
    ink->sy = t.m22();
    ink->cells.assign(std::size_t(kInkRows * kInkCols), 0);
  }
  ink->blits_valid = false;
  const QRect device_rect(QPoint(0, 0), pixmap->size());
  const QRegion drawn = full ? QRegion(device_rect) : device_clip & device_rect;
  bool invertible = false;
  const QTransform back = t.inverted(&invertible);
  if (!invertible) return;
  // Cells drawn over whole (with pixels to spare: the clip came through the painter's units)
  // start clear. Only cells under what was drawn are looked at.
  const QRect bounds = drawn.boundingRect();
  const QRectF item_bounds = back.mapRect(QRectF(bounds));
  const int cell_c0 = std::clamp(int(std::floor(item_bounds.left() / kInkCell)), 0, kInkCols - 1);
  const int cell_c1 = std::clamp(int(std::ceil(item_bounds.right() / kInkCell)), 0, kInkCols - 1);
  const int cell_r0 = std::clamp(int(std::floor(item_bounds.top() / kInkCell)), 0, kInkRows - 1);
  const int cell_r1 = std::clamp(int(std::ceil(item_bounds.bottom() / kInkCell)), 0, kInkRows - 1);
  for (int r = full ? 0 : cell_r0; r <= (full ? kInkRows - 1 : cell_r1); ++r) {
    for (int c = full ? 0 : cell_c0; c <= (full ? kInkCols - 1 : cell_c1); ++c) {
      const QRect cell = t.mapRect(QRectF(c * kInkCell, r * kInkCell, kInkCell, kInkCell)).toAlignedRect().adjusted(-2, -2, 2, 2);
      if (full || (QRegion(cell) - drawn).isEmpty()) ink->cells[std::size_t(r * kInkCols + c)] = 0;
    }
  }
  // Every pixel drawn that is not clear marks the cells its square touches (the transform only
  // scales and shifts: a pixel's columns and rows of cells are found apart).
  auto span = [&](int px, bool vertical, int count) {
    const double from = vertical ? back.map(QPointF(0, px)).y() : back.map(QPointF(px, 0)).x();
    const double to = vertical ? back.map(QPointF(0, px + 1)).y() : back.map(QPointF(px + 1, 0)).x();
    return std::pair(std::clamp(int(std::floor(from / kInkCell)), 0, count - 1),
                     std::clamp(int(std::ceil(to / kInkCell)) - 1, 0, count - 1));
  };
  std::vector<std::pair<int, int>> cols(std::size_t(bounds.width()));
  for (int x = bounds.left(); x <= bounds.right(); ++x) cols[std::size_t(x - bounds.left())] = span(x, false, kInkCols);
  // Only what was drawn is read back: the painter is still on the cache, so reading the whole
  // of it would copy the window-sized picture at every repaint of a label.
  const QImage img = pixmap->copy(bounds).toImage();
  for (const QRect& area : drawn) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y - bounds.top()));
      const auto [r0, r1] = span(y, true, kInkRows);
      for (int x = area.left(); x <= area.right(); ++x) {
        if (!qAlpha(line[x - bounds.left()])) continue;
        const auto [c0, c1] = cols[std::size_t(x - bounds.left())];
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) ink->cells[std::size_t(r * kInkCols + c)] = 1;
      }
    }
  }
}

std::optional<StageProxy::DeviceCache> StageProxy::device_cache(QWidget* viewport) const {
  auto* view = viewport ? qobject_cast<QGraphicsView*>(viewport->parentWidget()) : nullptr;
  if (!view || cacheMode() != DeviceCoordinateCache) return std::nullopt;
  // Qt keeps the cache per viewport with the transform it was drawn at; its blit goes to the
  // item's rectangle at that transform, which must fall on whole pixels to be copied as it is.
  const QGraphicsItemCache* cache = QGraphicsItemPrivate::get(this)->maybeExtraItemCache();
  if (!cache) return std::nullopt;
  const auto data = cache->deviceData.constFind(viewport);
  if (data == cache->deviceData.constEnd() || data->cacheIndent != QPoint()) return std::nullopt;
  const QTransform t = deviceTransform(view->viewportTransform());
  const QTransform& was = data->lastTransform;
  const auto same = [](double a, double b) { return std::abs(a - b) < 1e-9; };
  if (!scale_only(t) || !same(t.m11(), was.m11()) || !same(t.m22(), was.m22()) || !same(t.dx(), was.dx()) ||
      !same(t.dy(), was.dy()) || was.type() > QTransform::TxScale)
    return std::nullopt;
  const QRectF r = t.mapRect(boundingRect());
  const QRect whole = r.toRect();
  if (!same(r.left(), whole.left()) || !same(r.top(), whole.top()) || !same(r.width(), whole.width()) ||
      !same(r.height(), whole.height()))
    return std::nullopt;
  // (Qt draws the cache a device pixel larger all round.)
  const QRect drawn = whole.adjusted(-1, -1, 1, 1);
  QPixmap pixmap;
  if (!QPixmapCache::find(data->key, &pixmap) || pixmap.size() != drawn.size() || pixmap.devicePixelRatio() != 1)
    return std::nullopt;
  QImage image = pixmap.toImage();
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
  return DeviceCache{image, drawn.topLeft()};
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
  const bool full = !painter->hasClipping();
  QStyleOptionGraphicsItem piece(*option);
  for (const QRectF& area : drawn_areas(option->exposedRect, device_clip, to_device)) {
    piece.exposedRect = area & boundingRect();
    if (!piece.exposedRect.isEmpty()) QGraphicsProxyWidget::paint(painter, &piece, widget);
  }
  note_ink(painter->device(), to_device, device_clip, full);
}

}  // namespace lingfu
