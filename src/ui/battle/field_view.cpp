#include "ui/battle/field_view.h"

#include <QPaintEngine>

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QRadialGradient>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/battle/battle_world.h"
#include "core/state/fight_info.h"
#include "core/tools/elements.h"
#include "ui/source_over.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

namespace {

QColor tag_color(int tag) {
  if (tag >= 0 && tag < kElementCount) return elements()[std::size_t(tag)].color;
  if (tag == TextPicturePool::kLight) return style::kTextLight;
  return QColor(200, 200, 200);
}

const QColor kRim(246, 234, 204, 210);

int picture_side(int d) {
  if (d <= FieldItem::kExactSide) return d;
  return int(std::lround(std::exp2(std::round(std::log2(double(d)) * 16) / 16)));
}

uint32_t picture_key(int element, int diameter) { return uint32_t(element + 1) << 24 | uint32_t(diameter); }

// Where the field's corner falls, in whole device pixels: its pictures are put there, so the
// parts of one picture blitted piece by piece meet without a seam.
QPoint device_origin(const QTransform& t, double dpr) {
  return QPoint(int(std::lround(t.dx() * dpr)), int(std::lround(t.dy() * dpr)));
}

// An area of the painter's units as the whole device pixels it touches.
QRect device_pixels(const QRectF& logical, double dpr) {
  return QRectF(logical.topLeft() * dpr, logical.size() * dpr).toAlignedRect();
}

// Blits `part` (device pixels) of `picture`, whose corner lies at `origin`, 1:1.
void blit(QPainter* p, const QRect& part, const QPixmap& picture, QPoint origin, double dpr) {
  p->drawPixmap(QRectF(QPointF(part.topLeft()) / dpr, QSizeF(part.size()) / dpr), picture,
                QRectF(part.translated(-origin)));
}

}  // namespace

int FieldItem::tile_edge(int i, double k) { return int(std::lround(i * kTile * k)); }

int FieldItem::tile_at(int px, double k, int count) {
  int i = std::clamp(int(px / (kTile * k)), 0, count - 1);
  while (i > 0 && tile_edge(i, k) > px) --i;
  while (i < count - 1 && tile_edge(i + 1, k) <= px) ++i;
  return i;
}

// --- TextPicturePool

std::size_t TextPicturePool::KeyHash::operator()(const Key& k) const noexcept {
  return qHash(k.text) ^ (std::hash<int64_t>()(k.number) * 31) ^ (std::size_t(k.tag + 7) << 40);
}

const TextPicturePool::Picture& TextPicturePool::picture(const QString& text, int64_t number, int tag, double scale, int64_t frame) {
  if (scale != scale_) {
    // Another window scale: every text is drawn again at the new size.
    scale_ = scale;
    index_.clear();
    for (Slot& s : slots_) {
      s.key = Key{QString(), 0, INT32_MIN};
      s.used = -1;
    }
  }
  const Key probe{text, number, tag};
  if (const auto it = index_.find(probe); it != index_.end()) {
    Slot& s = slots_[std::size_t(it->second)];
    s.used = frame;
    return s.picture;
  }
  // The slot least lately used, unless every slot is on the field in this frame.
  int take = -1;
  for (int i = 0; i < int(slots_.size()); ++i)
    if (slots_[std::size_t(i)].used < frame && (take < 0 || slots_[std::size_t(i)].used < slots_[std::size_t(take)].used))
      take = i;
  if (take < 0) {
    take = int(slots_.size());
    slots_.emplace_back();
  } else {
    index_.erase(slots_[std::size_t(take)].key);
  }
  Slot& s = slots_[std::size_t(take)];
  s.key = probe;
  s.used = frame;
  index_.emplace(probe, take);
  draw(s);
  return s.picture;
}

const QImage& TextPicturePool::Picture::shrunk(int step) const {
  step = std::clamp(step, 1, kShrinkSteps);
  QImage& img = shrunk_[std::size_t(step - 1)];
  if (img.isNull()) {
    // Sampled as the painter samples a scaled picture without smoothing: nearest pixels.
    const QSize size(std::max(1, int(std::lround(ink.width() * step / double(kShrinkSteps)))),
                     std::max(1, int(std::lround(ink.height() * step / double(kShrinkSteps)))));
    img = pixmap.toImage().copy(ink).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return img;
}

void TextPicturePool::draw(Slot& slot) {
  for (QImage& img : slot.picture.shrunk_) img = QImage();
  slot.picture.image = QImage();  // let go of the pixels before they are drawn over
  const QSize size(int(std::ceil(style_.box.width() * scale_)), int(std::ceil(style_.box.height() * scale_)));
  QPixmap& pm = slot.picture.pixmap;
  if (pm.size() != size.expandedTo(QSize(1, 1))) {
    pm = QPixmap(size.expandedTo(QSize(1, 1)));
    ++pictures_made_;
  }
  pm.fill(Qt::transparent);
  ++texts_drawn_;
  const QString text = slot.key.text.isEmpty() ? QString::number(slot.key.number) : slot.key.text;
  QPainter p(&pm);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(style::game_font(std::max(1, int(std::lround(style_.font_px * scale_))), style_.bold));
  const QRectF r(QPointF(0, 0), QSizeF(size));
  // A dark edge round the letters, so every element's colour reads on the field.
  const double e = std::max(1.0, 3 * scale_);
  const int edge = int(std::ceil(e)) + 1;
  slot.picture.ink = p.fontMetrics().boundingRect(r.toRect(), Qt::AlignCenter, text).adjusted(-edge, -edge, edge, edge) &
                     pm.rect();
  p.setPen(QColor(10, 12, 24, 220));
  for (const QPointF d : {QPointF(-e, 0), QPointF(e, 0), QPointF(0, -e), QPointF(0, e), QPointF(-e, -e),
                          QPointF(e, e), QPointF(-e, e), QPointF(e, -e)})
    p.drawText(r.translated(d), Qt::AlignCenter, text);
  p.setPen(tag_color(slot.key.tag));
  p.drawText(r, Qt::AlignCenter, text);
  p.end();
  slot.picture.image = pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// --- FieldItem

FieldItem::FieldItem(const BattleWorld& world, const FightInfo& fight)
    : world_(world),
      fight_(fight),
      float_pool_({QSizeF(260, 170), 64, true}),
      label_pool_({QSizeF(170, 50), 40, true}) {
  setFlag(ItemUsesExtendedStyleOption);
}

QRectF FieldItem::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(Stage::kGameSize)); }

void FieldItem::drawn_at(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  balls_.clear();
  enemies_.clear();
  player_ = QPixmap();
}

void FieldItem::trim_pictures() {
  ++picture_clock_;
  for (auto* pictures : {&balls_, &enemies_}) {
    if (pictures->size() <= kMaxPictures) continue;
    // Sizes not drawn for a while go first (a shrinking body passes through dozens); if the
    // field still holds more, all but this frame's.
    std::erase_if(*pictures, [&](const auto& kv) { return kv.second.used < picture_clock_ - kKeepFrames; });
    if (pictures->size() > kMaxPictures)
      std::erase_if(*pictures, [&](const auto& kv) { return kv.second.used < picture_clock_ - 1; });
  }
}

const QImage& FieldItem::ball_picture(int element, int diameter) {
  Kept& kept = balls_[picture_key(element, diameter)];
  kept.used = picture_clock_;
  QImage& pm = kept.image;
  if (!pm.isNull()) return pm;
  ++body_pictures_made_;
  pm = QImage(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = tag_color(element);
  const double r = diameter / 2.0;
  QRadialGradient g(QPointF(r * 0.75, r * 0.7), r);
  g.setColorAt(0, c.lighter(175));
  g.setColorAt(0.6, c);
  g.setColorAt(1, c.darker(130));
  p.setBrush(g);
  // A light rim: the dark elements' balls read on the night field too.
  const double rim = diameter >= 6 ? std::max(1.0, diameter / 14.0) : 0;
  p.setPen(rim > 0 ? QPen(kRim, rim) : Qt::NoPen);
  p.drawEllipse(QRectF(rim / 2, rim / 2, diameter - rim, diameter - rim));
  return pm;
}

const QImage& FieldItem::enemy_picture(int element, int diameter) {
  Kept& kept = enemies_[picture_key(element, diameter)];
  kept.used = picture_clock_;
  QImage& pm = kept.image;
  if (!pm.isNull()) return pm;
  ++body_pictures_made_;
  pm = QImage(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QColor c = tag_color(element);
  const double rim = std::max(1.0, diameter / 12.0);
  const QRectF body(rim / 2, rim / 2, diameter - rim, diameter - rim);
  p.setBrush(c);
  p.setPen(QPen(kRim, rim));
  p.drawEllipse(body);
  // The element's mark: its name, dark on a light colour and light on a dark one.
  if (diameter >= 10 && element >= 0 && element < kElementCount) {
    p.setFont(style::game_font(std::max(1, int(diameter * 0.55)), true));
    p.setPen(c.lightnessF() > 0.55 ? style::kInk : style::kTextLight);
    p.drawText(body, Qt::AlignCenter, elements()[std::size_t(element)].name);
  }
  return pm;
}

void FieldItem::paint_routes(QPainter* p) {
  p->setBrush(Qt::NoBrush);
  if (show_enemy_line) {
    p->setPen(QPen(QColor(196, 58, 44, 150), kEnemyLineWidth, Qt::DashLine, Qt::FlatCap));
    for (const QPointF& from : fight_.enemy_born_pos) p->drawLine(from, FightInfo::kPlayerPos);
  }
  const std::vector<QPointF>& points = fight_.player_set_point;
  if (show_player_line && !points.empty()) {
    QPolygonF line;
    line.reserve(int(points.size()) + 1);
    line << FightInfo::kPlayerPos;
    for (const QPointF& q : points) line << q;
    p->setPen(QPen(QColor(232, 190, 104, 210), kPlayerLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With loops the balls come back to the player: the route is closed.
    if (fight_.replay_level > 0)
      p->drawPolygon(line);
    else
      p->drawPolyline(line);
  }
  p->setPen(QPen(style::kGold, 5));
  p->setBrush(QColor(64, 168, 140, 200));
  for (const QPointF& q : points) p->drawEllipse(q, kPointRadius, kPointRadius);
}

const QPixmap& FieldItem::routes_picture(const QTransform& t, double dpr) {
  RouteState now{fight_.player_set_point, fight_.replay_level > 0, show_player_line, show_enemy_line,
                 QTransform::fromScale(t.m11() * dpr, t.m22() * dpr)};
  if (now == routes_drawn_ && !routes_.isNull()) return routes_;
  routes_drawn_ = std::move(now);
  const QSize size(int(std::ceil(Stage::kGameSize.width() * t.m11() * dpr)),
                   int(std::ceil(Stage::kGameSize.height() * t.m22() * dpr)));
  if (routes_.size() != size) routes_ = QPixmap(size);
  routes_.fill(Qt::transparent);
  QPainter r(&routes_);
  r.setRenderHint(QPainter::Antialiasing);
  r.setTransform(routes_drawn_.at);
  paint_routes(&r);
  r.end();
  // Which tiles hold any of it, by the tiles' edges in whole pixels the blits use.
  const QImage img = routes_.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int cols = (Stage::kGameSize.width() + kTile - 1) / kTile;
  const int rows = (Stage::kGameSize.height() + kTile - 1) / kTile;
  route_tiles_.assign(std::size_t(cols * rows), 0);
  const double k = routes_drawn_.at.m11();
  std::vector<int> col_of(std::size_t(img.width()));
  for (int x = 0; x < img.width(); ++x) col_of[std::size_t(x)] = tile_at(x, k, cols);
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    const int row = tile_at(y, k, rows);
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(line[x])) route_tiles_[std::size_t(row * cols + col_of[std::size_t(x)])] = 1;
  }
  // And its inked runs, row by row: a piece laid straight into an image blends only those.
  route_runs_.clear();
  route_pixels_.clear();
  route_row_start_.assign(std::size_t(img.height()) + 1, 0);
  for (int y = 0; y < img.height(); ++y) {
    route_row_start_[std::size_t(y)] = uint32_t(route_runs_.size());
    const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width();) {
      if (!line[x]) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < img.width() && line[x]) ++x;
      route_runs_.push_back({from, x - from, uint32_t(route_pixels_.size())});
      route_pixels_.insert(route_pixels_.end(), line + from, line + x);
    }
  }
  route_row_start_.back() = uint32_t(route_runs_.size());
  return routes_;
}

void FieldItem::changed() {
  ++revision_;
  layer_ = QPixmap();
  update();
}

void FieldItem::update_bodies() {
  ++revision_;
  layer_ = QPixmap();
  QGraphicsScene* s = scene();
  if (!s) return;
  const int cols = (Stage::kGameSize.width() + kTile - 1) / kTile;
  const int rows = (Stage::kGameSize.height() + kTile - 1) / kTile;
  tiles_now_.assign(std::size_t(cols * rows), 0);
  // A margin of a few game pixels round each: antialiased rims and rounding to device pixels.
  constexpr double m = 4;
  auto mark = [&](double left, double top, double right, double bottom) {
    const int c0 = std::clamp(int(std::floor((left - m) / kTile)), 0, cols - 1);
    const int c1 = std::clamp(int(std::floor((right + m) / kTile)), 0, cols - 1);
    const int r0 = std::clamp(int(std::floor((top - m) / kTile)), 0, rows - 1);
    const int r1 = std::clamp(int(std::floor((bottom + m) / kTile)), 0, rows - 1);
    if (right + m < 0 || bottom + m < 0 || left - m > Stage::kGameSize.width() || top - m > Stage::kGameSize.height())
      return;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) tiles_now_[std::size_t(r * cols + c)] = 1;
  };
  const QSizeF label = label_pool_.style().box;
  for (const BattleEnemy& e : world_.enemies()) {
    if (e.removed) continue;
    const double r = std::min(e.radius(), double(Stage::kGameSize.height()));
    mark(std::min(e.x - r, e.x - label.width() / 2), e.y - r, std::max(e.x + r, e.x + label.width() / 2),
         e.y + r + kLabelGap + label.height());
  }
  for (const BattleBall& b : world_.balls()) {
    if (b.removed) continue;
    const double r = b.radius();
    mark(b.x - r, b.y - r, b.x + r, b.y + r);
  }
  const QSizeF box = float_pool_.style().box;
  for (const FloatText& f : world_.float_texts()) {
    const double done = std::clamp(f.age / BattleWorld::kShrinkSeconds, 0.0, 1.0);
    const double x = f.from.x() + f.offset.x() * done, y = f.from.y() + f.offset.y() * done;
    const double hw = box.width() * (1 - done) / 2, hh = box.height() * (1 - done) / 2;
    mark(x - hw, y - hh, x + hw, y + hh);
  }
  // The player's figure, bar and label.
  const QPointF pp = FightInfo::kPlayerPos;
  mark(pp.x() - std::max(kHpBar.width(), label.width()) / 2, pp.y() - kPlayerFigure / 2,
       pp.x() + std::max(kHpBar.width(), label.width()) / 2, pp.y() + kPlayerFigure / 2 + 30 + kHpBar.height() + label.height());

  if (tiles_shown_.size() != tiles_now_.size()) tiles_shown_.assign(tiles_now_.size(), 1);
  last_tiles_ = 0;
  for (int r = 0; r < rows; ++r) {
    int run = -1;
    for (int c = 0; c <= cols; ++c) {
      const std::size_t i = std::size_t(r * cols + c);
      const bool dirty = c < cols && (tiles_now_[i] || tiles_shown_[i]);
      if (dirty) ++last_tiles_;
      if (dirty && run < 0) run = c;
      if (!dirty && run >= 0) {
        s->update(QRectF(run * kTile, r * kTile, (c - run) * kTile, kTile));
        run = -1;
      }
    }
  }
  tiles_shown_.swap(tiles_now_);
}

void FieldItem::paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*) {
  ++paints_;
  const QTransform t = p->worldTransform();
  const double dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
  const double k = t.m11() * dpr;  // device pixels per game pixel
  if (k <= 0) return;
  drawn_at(k);
  const QRectF exposed = t.mapRect(option->exposedRect).adjusted(-2, -2, 2, 2);
  if (world_.needs_time()) {
    layer_ = QPixmap();
    // A window's paint of a moving field: the bodies are laid straight into its image, placed
    // once for all the pieces it paints; a thousand balls are a thousand short loops, not a
    // thousand calls through the painter.
    Direct d;
    if (lay_into_images && direct_target(p, dpr, d)) {
      const QRect clip = d.clip & device_pixels(exposed, dpr);
      if (clip.isEmpty()) return;
      ++direct_paints_;
      place_frame(t);
      paint_direct(p, d, t, clip);
      return;
    }
    paint_field(p, t, dpr, exposed);
    return;
  }
  // The field stands (before the start, frozen, over): it is drawn once into a picture of its
  // own, and what moves over or under it (the sky's drift) costs a blit of that, not a walk
  // over every body.
  const QTransform layer_t = QTransform::fromScale(k, k);
  if (layer_.isNull() || layer_at_ != layer_t) {
    const QSize size(int(std::ceil(Stage::kGameSize.width() * k)), int(std::ceil(Stage::kGameSize.height() * k)));
    if (layer_.size() != size) layer_ = QPixmap(size);
    layer_.fill(Qt::transparent);
    layer_at_ = layer_t;
    QPainter l(&layer_);
    l.setRenderHints(p->renderHints());
    paint_field(&l, layer_t, 1.0, QRectF(layer_.rect()));
  }
  p->save();
  p->setWorldTransform(QTransform());
  const QPoint origin = device_origin(t, dpr);
  const QRect part = device_pixels(exposed, dpr) & QRect(origin, layer_.size());
  if (!part.isEmpty()) blit(p, part, layer_, origin, dpr);
  p->restore();
}

bool FieldItem::direct_target(QPainter* p, double dpr, Direct& out) {
  if (dpr != 1 || p->opacity() != 1 || p->compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  QPaintEngine* engine = p->paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return false;
  auto* img = static_cast<QImage*>(device);
  // A shared image would be copied by the painter's next write: not ours to touch.
  if ((img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32_Premultiplied) ||
      img->devicePixelRatio() != 1 || !img->isDetached())
    return false;
  const QTransform w = p->worldTransform(), d = p->deviceTransform();
  if (d.type() > QTransform::TxScale || d.m11() != w.m11() || d.m22() != w.m22()) return false;
  auto whole = [](double v, int& to) {
    to = int(std::lround(v));
    return std::abs(v - to) < 1e-6;
  };
  int ox = 0, oy = 0;
  if (!whole(d.dx() - w.dx(), ox) || !whole(d.dy() - w.dy(), oy)) return false;
  QRect clip = img->rect();
  const QRegion system = engine->systemClip();
  if (!system.isEmpty()) {
    if (system.rectCount() != 1) return false;
    clip &= system.boundingRect();
  }
  if (p->hasClipping()) {
    // The scene's items never clip: the clips met here are rectangles (a render's target, a
    // piece's), on whole device pixels; any other is left to the painter.
    const QRectF c = d.mapRect(p->clipBoundingRect());
    int l = 0, tp = 0, r = 0, b = 0;
    if (!whole(c.left(), l) || !whole(c.top(), tp) || !whole(c.right(), r) || !whole(c.bottom(), b)) return false;
    clip &= QRect(QPoint(l, tp), QPoint(r - 1, b - 1));
  }
  out.bits = const_cast<uchar*>(img->constBits());
  out.bytes_per_line = img->bytesPerLine();
  out.offset = QPoint(ox, oy);
  out.clip = clip.translated(-out.offset);
  return true;
}

void FieldItem::paint_field(QPainter* p, const QTransform& t, double dpr, const QRectF& exposed) {
  const double k = t.m11() * dpr;
  p->save();
  // Bodies are blits at whole device pixels, of pictures made at this scale.
  p->setWorldTransform(QTransform());
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  {
    // The routes: the exposed part of their picture, only the tiles a route crosses (thin
    // lines leave most of the field bare).
    // Tiles meet at whole device pixels: a part blitted at a fraction would be rounded on its
    // own, and a column or row of the line would go missing where two parts meet.
    const QPixmap& routes = routes_picture(t, dpr);
    const QPoint origin = device_origin(t, dpr);
    const int cols = (Stage::kGameSize.width() + kTile - 1) / kTile;
    const int rows = (Stage::kGameSize.height() + kTile - 1) / kTile;
    const QRect all = device_pixels(exposed, dpr) & QRect(origin, routes.size());
    if (!all.isEmpty()) {
      const int c0 = tile_at(all.left() - origin.x(), k, cols), c1 = tile_at(all.right() - origin.x(), k, cols);
      const int r0 = tile_at(all.top() - origin.y(), k, rows), r1 = tile_at(all.bottom() - origin.y(), k, rows);
      for (int r = r0; r <= r1; ++r) {
        const int top = origin.y() + tile_edge(r, k), bottom = origin.y() + tile_edge(r + 1, k);
        for (int c = c0; c <= c1; ++c) {
          if (!route_tiles_[std::size_t(r * cols + c)]) continue;
          const int left = origin.x() + tile_edge(c, k);
          const QRect part = all & QRect(left, top, origin.x() + tile_edge(c + 1, k) - left, bottom - top);
          if (!part.isEmpty()) blit(p, part, routes, origin, dpr);
        }
      }
    }
  }
  // The painter's own placing may take text slots the window's kept frame still shows.
  frame_key_ = FrameKey();
  std::vector<Sprite> sprites;
  place_bodies(t, dpr, sprites);
  const QRect seen = device_pixels(exposed, dpr);
  for (const Sprite& s : sprites) {
    if (!s.bounds.intersects(seen)) continue;
    if (s.fill.isValid())
      p->fillRect(s.target, s.fill);
    else if (!s.target.isEmpty())
      p->drawImage(s.target, s.image, QRectF(s.source));
    else if (s.at_point)
      p->drawImage(s.at, s.image);
    else
      p->drawImage(QRectF(QPointF(s.at) / dpr, QSizeF(s.source.size()) / dpr), s.image, QRectF(s.source));
  }
  p->restore();
}

void FieldItem::place_bodies(const QTransform& t, double dpr, std::vector<Sprite>& out) {
  const double k = t.m11() * dpr;
  auto device = [&](double x, double y) { return QPointF((t.m11() * x + t.dx()) * dpr, (t.m22() * y + t.dy()) * dpr); };
  // Top left of a picture w x h device pixels centred at `at`, in whole device pixels.
  auto corner = [&](QPointF at, double w, double h) {
    return QPoint(int(std::round(at.x() - w / 2)), int(std::round(at.y() - h / 2)));
  };
  auto blit_at = [&](const QImage& image, QRect source, QPoint at, bool at_point) {
    Sprite& s = out.emplace_back();
    s.image = image;
    s.source = source;
    s.at = at;
    s.at_point = at_point;
    s.bounds = QRect(at, source.size());
  };
  auto scaled = [&](const QImage& image, QRect source, QPoint at, QSize size) {
    Sprite& s = out.emplace_back();
    s.image = image;
    s.source = source;
    s.at = at;
    s.target = QRectF(QPointF(at) / dpr, QSizeF(size) / dpr);
    s.bounds = device_pixels(s.target, dpr);
  };
  auto fill = [&](const QRectF& target, QColor c) {
    Sprite& s = out.emplace_back();
    s.target = target;
    s.fill = c;
    s.bounds = device_pixels(target.normalized(), dpr).adjusted(-1, -1, 1, 1);
  };
  // A text picture centred at `at` (device pixels), the part its text covers.
  auto text_at = [&](QPointF at, const TextPicturePool::Picture& pic) {
    blit_at(pic.image, pic.ink, corner(at, pic.pixmap.width(), pic.pixmap.height()) + pic.ink.topLeft(), false);
  };
  trim_pictures();
  const int max_side = int(std::ceil(Stage::kGameSize.height() * k));
  // The player figure, its HP bar and label.
  const QPointF player = device(FightInfo::kPlayerPos.x(), FightInfo::kPlayerPos.y());
  if (player_.isNull()) {
    const int side = std::max(2, int(std::lround(kPlayerFigure * k)));
    player_ = QPixmap(side, side);
    player_.fill(Qt::transparent);
    QPainter f(&player_);
    f.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    f.setPen(QPen(style::kGold, std::max(1.0, s / 30)));
    f.setBrush(Qt::NoBrush);
    f.drawEllipse(QRectF(s * 0.28, s * 0.02, s * 0.44, s * 0.44));  // the halo
    f.setPen(QPen(QColor(10, 12, 24, 220), std::max(1.0, s / 40)));
    f.setBrush(style::kJade);
    QPolygonF robe;
    robe << QPointF(s * 0.5, s * 0.3) << QPointF(s * 0.82, s * 0.98) << QPointF(s * 0.18, s * 0.98);
    f.drawPolygon(robe);
    f.setBrush(style::kParchment);
    f.drawEllipse(QRectF(s * 0.37, s * 0.1, s * 0.26, s * 0.26));  // the head
    f.end();
    player_image_ = player_.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  blit_at(player_image_, player_image_.rect(), corner(player, player_.width(), player_.height()), false);

  for (const BattleEnemy& e : world_.enemies()) {
    if (e.removed) continue;
    const double r = e.radius() * k;
    if (r < 0.5) continue;
    const QPointF at = device(e.x, e.y);
    // An enemy grows with every hit it survives, to any size: past kExactSide its picture is
    // made at a few sizes only (steps of a sixteenth of an octave) and drawn scaled, and never
    // larger than the window.
    const int d = std::clamp(int(std::lround(2 * r)), 1, max_side);
    const int made = picture_side(d);
    const QImage& pic = enemy_picture(e.element, made);
    if (made == d && dpr == 1)
      blit_at(pic, pic.rect(), corner(at, d, d), true);
    else
      scaled(pic, pic.rect(), corner(at, d, d), QSize(d, d));
  }
  for (const BattleBall& b : world_.balls()) {
    if (b.removed) continue;
    const double r = b.radius() * k;
    if (r < 0.5) continue;
    const QPointF at = device(b.x, b.y);
    const int d = std::clamp(int(std::lround(2 * r)), 1, max_side);
    const QImage& pic = ball_picture(b.element, d);
    if (dpr == 1)
      blit_at(pic, pic.rect(), corner(at, d, d), true);
    else
      scaled(pic, pic.rect(), corner(at, d, d), QSize(d, d));
  }

  // HP labels below the living enemies.
  const QSizeF label = label_pool_.style().box * k;
  for (const BattleEnemy& e : world_.enemies()) {
    if (e.removed || e.dying()) continue;
    const QPointF at = device(e.x, e.y) + QPointF(0, e.radius() * k + kLabelGap * k + label.height() / 2);
    text_at(at, label_pool_.picture(QString(), e.HP, TextPicturePool::kLight, k, paints_));
  }

  // The player's HP: the bar's maximum is the HP the field opened with.
  const int64_t hp = std::max<int64_t>(fight_.player_hp.value_or(0), 0);
  const int64_t max_hp = std::max<int64_t>(world_.player_max_hp(), 1);
  const QPointF bar_at = device(FightInfo::kPlayerPos.x(), FightInfo::kPlayerPos.y() + kPlayerFigure / 2 + 30);
  const QRectF bar(QPointF(std::round(bar_at.x() - kHpBar.width() * k / 2) / dpr, std::round(bar_at.y()) / dpr),
                   kHpBar * k / dpr);
  fill(bar, QColor(10, 12, 24, 200));
  const double share = std::clamp(double(hp) / double(max_hp), 0.0, 1.0);
  fill(QRectF(bar.topLeft(), QSizeF(bar.width() * share, bar.height())).adjusted(1, 1, -1, -1), style::kCinnabar);
  if (hp != shown_hp_ || hp_text_.isEmpty()) {
    shown_hp_ = hp;
    hp_text_ = QString::number(hp) + QLatin1Char('/') + QString::number(world_.player_max_hp());
  }
  const QPointF hp_label = bar_at + QPointF(0, kHpBar.height() * k + label.height() / 2);
  text_at(hp_label, label_pool_.picture(hp_text_, 0, TextPicturePool::kLight, k, paints_));

  // Floating numbers: each moves to its offset while it shrinks away.
  if (show_float_texts) {
    for (const FloatText& f : world_.float_texts()) {
      const double done = std::clamp(f.age / BattleWorld::kShrinkSeconds, 0.0, 1.0);
      const double s = 1 - done;
      if (s <= 0.02) continue;
      const QPointF at = device(f.from.x() + f.offset.x() * done, f.from.y() + f.offset.y() * done);
      const TextPicturePool::Picture& pic = float_pool_.picture(f.text, 0, f.element, k, paints_);
      // Shrunk about the picture's middle, in steps; only the part the text covers is drawn.
      const int step = std::clamp(int(std::ceil(s * TextPicturePool::kShrinkSteps)), 1, TextPicturePool::kShrinkSteps);
      const QImage& shrunk = pic.shrunk(step);
      const QPointF mid = QPointF(pic.pixmap.width(), pic.pixmap.height()) / 2;
      const QPointF from = at + (QPointF(pic.ink.topLeft()) - mid) * (double(step) / TextPicturePool::kShrinkSteps);
      blit_at(shrunk, shrunk.rect(), QPoint(int(std::round(from.x())), int(std::round(from.y()))), false);
    }
  }
}

void FieldItem::place_frame(const QTransform& t) {
  const FrameKey key{world_.steps(), revision_, t, world_.balls().size(), world_.enemies().size(),
                     world_.float_texts().size()};
  if (key == frame_key_) return;
  frame_key_ = key;
  ++frames_placed_;
  sprites_.clear();
  place_bodies(t, 1.0, sprites_);
  std::erase_if(sprites_, [](const Sprite& s) { return s.bounds.isEmpty(); });
  // Each sprite listed under every band of rows it covers, in drawing order.
  int top = INT32_MAX, bottom = INT32_MIN;
  for (const Sprite& s : sprites_) {
    top = std::min(top, s.bounds.top());
    bottom = std::max(bottom, s.bounds.bottom());
  }
  band_top_ = top;
  const int bands = top <= bottom ? (bottom - top) / kBand + 1 : 0;
  band_start_.assign(std::size_t(bands) + 1, 0);
  for (const Sprite& s : sprites_)
    for (int b = (s.bounds.top() - top) / kBand; b <= (s.bounds.bottom() - top) / kBand; ++b) ++band_start_[std::size_t(b) + 1];
  for (int b = 0; b < bands; ++b) band_start_[std::size_t(b) + 1] += band_start_[std::size_t(b)];
  band_sprites_.resize(band_start_.back());
  std::vector<uint32_t>& next = picked_;  // lends its room: where each band's list goes on
  next.assign(band_start_.begin(), band_start_.end() - 1);
  for (uint32_t i = 0; i < sprites_.size(); ++i) {
    const QRect& r = sprites_[i].bounds;
    for (int b = (r.top() - top) / kBand; b <= (r.bottom() - top) / kBand; ++b) band_sprites_[next[std::size_t(b)]++] = i;
  }
  picked_.clear();
}

void FieldItem::paint_direct(QPainter* p, const Direct& d, const QTransform& t, const QRect& clip) {
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(d.bits + qsizetype(y + d.offset.y()) * d.bytes_per_line) + d.offset.x(); };
  {
    // The routes: their inked runs within the clip.
    const QPixmap& routes = routes_picture(t, 1.0);
    const QPoint origin = device_origin(t, 1.0);
    const QRect part = clip & QRect(origin, routes.size());
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const std::size_t r = std::size_t(y - origin.y());
      uint32_t* line = nullptr;
      for (uint32_t i = route_row_start_[r]; i < route_row_start_[r + 1]; ++i) {
        const Run& run = route_runs_[i];
        const int x0 = std::max(origin.x() + run.x, part.left()), x1 = std::min(origin.x() + run.x + run.n, part.right() + 1);
        if (x0 >= x1) continue;
        if (!line) line = row(y);
        source_over(line + x0, route_pixels_.data() + run.pixels + (x0 - origin.x() - run.x), x1 - x0);
      }
    }
  }
  if (band_start_.size() < 2) return;
  // The sprites over the clip's rows, once each and in drawing order.
  const int bands = int(band_start_.size()) - 1;
  const int b0 = std::clamp((clip.top() - band_top_) / kBand, 0, bands - 1);
  const int b1 = std::clamp((clip.bottom() - band_top_) / kBand, 0, bands - 1);
  if (clip.bottom() < band_top_ || clip.top() > band_top_ + bands * kBand) return;
  const uint32_t* first = band_sprites_.data() + band_start_[std::size_t(b0)];
  const uint32_t* last = band_sprites_.data() + band_start_[std::size_t(b0) + 1];
  if (b1 > b0) {
    // Each band's list is in drawing order: their union is too.
    picked_.assign(first, last);
    for (int b = b0 + 1; b <= b1; ++b) {
      merged_.clear();
      std::set_union(picked_.begin(), picked_.end(), band_sprites_.begin() + band_start_[std::size_t(b)],
                     band_sprites_.begin() + band_start_[std::size_t(b) + 1], std::back_inserter(merged_));
      picked_.swap(merged_);
    }
    first = picked_.data();
    last = first + picked_.size();
  }
  bool painter_set = false;
  for (; first != last; ++first) {
    const Sprite& s = sprites_[*first];
    const QRect r = s.bounds & clip;
    if (r.isEmpty()) continue;
    if (s.fill.isValid() || !s.target.isEmpty()) {
      // The painter's own: fills and scaled pictures.
      if (!painter_set) {
        p->save();
        p->setWorldTransform(QTransform());
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_set = true;
      }
      if (s.fill.isValid())
        p->fillRect(s.target, s.fill);
      else
        p->drawImage(s.target, s.image, QRectF(s.source));
      continue;
    }
    const uchar* src = s.image.constBits();
    const qsizetype src_bpl = s.image.bytesPerLine();
    const int sx = s.source.x() + r.x() - s.at.x(), sy = s.source.y() + r.y() - s.at.y();
    for (int y = 0; y < r.height(); ++y)
      source_over(row(r.y() + y) + r.x(), reinterpret_cast<const uint32_t*>(src + qsizetype(sy + y) * src_bpl) + sx,
                  r.width());
  }
  if (painter_set) p->restore();
}


// --- FieldView

FieldView::FieldView(QGraphicsScene* scene, const BattleWorld& world, const FightInfo& fight, QObject* parent)
    : QObject(parent), scene_(scene), world_(world), item_(new FieldItem(world, fight)) {
  item_->setZValue(kZ);
  if (scene) {
    scene->addItem(item_);
    for (QGraphicsItem* i : scene->items()) {
      if (auto* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(i)) {
        if (auto* stage = qobject_cast<Stage*>(proxy->widget())) stage_ = stage;
      }
    }
  }
  if (stage_) connect(stage_, &Stage::frame, this, [this] { update_frame(); });
  connect(&fight, &FightInfo::player_set_point_changed, this, &FieldView::redraw);
  connect(&fight, &FightInfo::player_hp_changed, this, &FieldView::redraw);
  connect(&fight, &FightInfo::start_fighting, this, &FieldView::redraw);
}

FieldView::~FieldView() {
  // Gone with the scene already when the window went first.
  if (scene_) delete item_;
}

void FieldView::update_frame() {
  if (world_.steps() != drawn_steps_) {
    drawn_steps_ = world_.steps();
    item_->update_bodies();
  }
  // Nothing moves before the start, while frozen and after the end: the clock may sleep.
  if (stage_ && !world_.needs_time()) stage_->frames_not_needed(Stage::kMaxSleepFrames);
}

void FieldView::redraw() { item_->changed(); }

void FieldView::set_show_player_line(bool on) {
  if (item_->show_player_line == on) return;
  item_->show_player_line = on;
  redraw();
}

void FieldView::set_show_enemy_line(bool on) {
  if (item_->show_enemy_line == on) return;
  item_->show_enemy_line = on;
  redraw();
}

void FieldView::set_float_texts_shown(bool on) {
  if (item_->show_float_texts == on) return;
  item_->show_float_texts = on;
  redraw();
}

}  // namespace lingfu
