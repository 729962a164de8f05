#include "ui/sky.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/random.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

bool SkyDrift::advance(double seconds, Random& random) {
  offset += kSpeed * seconds;
  // Keep the offset small; the drift layer repeats every canvas width anyway.
  const double w = Stage::kGameSize.width();
  if (offset >= w) offset = std::fmod(offset, w);
  if (++frame_counter >= kFramesPerPicture) {
    frame_counter = 0;
    picture = static_cast<int>(random.range(1, picture_count));
    return true;
  }
  return false;
}

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kW = 1500;
constexpr int kH = 3200;

struct Palette {
  QColor top, middle, bottom;  // sky gradient
  QColor orb, orb_glow;        // moon or sun
  QPointF orb_at;
  double orb_r;
  bool stars;
  QColor far_peaks, near_peaks;  // ink silhouettes
  QColor cloud;
};

Palette palette(int picture) {
  switch (picture) {
    case 2:  // dawn over the peaks
      return {QColor(58, 46, 110),
              QColor(214, 120, 132),
              QColor(250, 196, 140),
              QColor(255, 236, 190),
              QColor(255, 200, 140, 150),
              QPointF(1080, 2050),
              170,
              false,
              QColor(120, 70, 110, 200),
              QColor(60, 34, 70, 235),
              QColor(255, 226, 214, 200)};
    case 3:  // clear day
      return {QColor(40, 110, 190),
              QColor(110, 180, 230),
              QColor(210, 236, 246),
              QColor(255, 252, 230),
              QColor(255, 250, 210, 120),
              QPointF(1150, 520),
              130,
              false,
              QColor(90, 140, 160, 190),
              QColor(40, 80, 90, 230),
              QColor(255, 255, 255, 225)};
    default:  // moonlit night
      return {QColor(8, 10, 34),
              QColor(30, 36, 92),
              QColor(82, 70, 140),
              QColor(250, 244, 214),
              QColor(220, 220, 255, 110),
              QPointF(330, 560),
              150,
              true,
              QColor(52, 56, 110, 210),
              QColor(18, 20, 48, 240),
              QColor(200, 206, 240, 150)};
  }
}

// Small deterministic noise, so every run draws the same sky.
double hash01(int a, int b) {
  uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>(h ^ (h >> 16)) / 4294967295.0;
}

// A ridge line that repeats every kW: sums of sines whose periods divide the width.
QPainterPath ridge(double base, double height, int seed) {
  QPainterPath path;
  path.moveTo(0, kH);
  for (int x = 0; x <= kW; x += 10) {
    double y = 0;
    for (int k = 1; k <= 5; ++k) {
      const double amp = height / (k * 0.9) * (0.6 + 0.4 * hash01(seed, k));
      y += amp * std::sin(kTau * k * (x + 97.0 * seed) / kW + hash01(k, seed) * kTau);
    }
    // Sharpen the crests a little: peaks read as mountains, not waves.
    path.lineTo(x, base - std::abs(y) * 1.2);
  }
  path.lineTo(kW, kH);
  path.closeSubpath();
  return path;
}

void cloud(QPainter& p, QPointF c, double w, const QColor& col) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  const double h = w * 0.22;
  path.addRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), h / 2, h / 2);
  path.addEllipse(QPointF(c.x() - w * 0.18, c.y() - h * 0.45), w * 0.2, h * 0.75);
  path.addEllipse(QPointF(c.x() + w * 0.12, c.y() - h * 0.55), w * 0.25, h * 0.95);
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawPath(path);
}

// The drift tile is drawn at the canvas width rounded to whole device pixels (see blank()).
double tile_width(double scale) { return std::max(1.0, double(std::lround(kW * scale))); }

QImage blank(double scale, QImage::Format format, const QColor& fill) {
  QImage img(sky_picture_size(scale), format);
  img.fill(fill);
  return img;
}

// The bands of rows of a drift layer that are not one colour all along, as [top, bottom):
// rows a few pixels apart are joined, and at most kMaxBands are kept (the nearest joined
// first), so the window is asked to draw a few rectangles, never hundreds.
std::vector<std::pair<int, int>> varying_bands(const QImage& drift) {
  constexpr int kJoinGap = 8;
  constexpr size_t kMaxBands = 12;
  std::vector<std::pair<int, int>> bands;
  const int w = drift.width();
  for (int y = 0; y < drift.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(drift.constScanLine(y));
    const bool varies = std::any_of(row + 1, row + w, [first = row[0]](QRgb c) { return c != first; });
    if (!varies) continue;
    if (!bands.empty() && y - bands.back().second <= kJoinGap)
      bands.back().second = y + 1;
    else
      bands.push_back({y, y + 1});
  }
  while (bands.size() > kMaxBands) {
    size_t at = 0;
    for (size_t i = 1; i + 1 < bands.size(); ++i)
      if (bands[i + 1].first - bands[i].second < bands[at + 1].first - bands[at].second) at = i;
    bands[at].second = bands[at + 1].second;
    bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  }
  return bands;
}

}  // namespace

QSize sky_picture_size(double scale) {
  return QSize(int(tile_width(scale)), std::max(1, int(std::lround(kH * scale))));
}

SkyPictures paint_main_sky(int picture, double scale) {
  return SkyPictures{paint_sky_back(picture, scale), paint_sky_drift(picture, scale)};
}

QImage paint_sky_back(int picture, double scale) {
  const Palette pal = palette(picture);
  // Opaque on the window's ink (a part pixel at the edge blends with it as it would on
  // screen): the window then copies it instead of blending it every frame.
  QImage img = blank(scale, QImage::Format_RGB32, style::kInk);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  QLinearGradient g(0, 0, 0, kH);
  g.setColorAt(0, pal.top);
  g.setColorAt(0.55, pal.middle);
  g.setColorAt(1, pal.bottom);
  p.fillRect(QRectF(0, 0, kW, kH), g);
  p.setPen(Qt::NoPen);
  if (pal.stars) {
    for (int i = 0; i < 160; ++i) {
      const double x = hash01(i, 1) * kW, y = hash01(i, 2) * kH * 0.6;
      const double r = 2 + hash01(i, 3) * 5;
      p.setBrush(QColor(255, 255, 240, 90 + int(hash01(i, 4) * 150)));
      p.drawEllipse(QPointF(x, y), r, r);
    }
  }
  QRadialGradient glow(pal.orb_at, pal.orb_r * 3.2);
  glow.setColorAt(0, pal.orb_glow);
  glow.setColorAt(1, Qt::transparent);
  p.setBrush(glow);
  p.drawEllipse(pal.orb_at, pal.orb_r * 3.2, pal.orb_r * 3.2);
  p.setBrush(pal.orb);
  p.drawEllipse(pal.orb_at, pal.orb_r, pal.orb_r);
  // The far range does not drift: it anchors the picture while clouds pass.
  p.setBrush(pal.far_peaks);
  p.drawPath(ridge(2500, 260, 3 + picture));
  return img;
}

QImage paint_sky_drift(int picture, double scale) {
  const Palette pal = palette(picture);
  QImage img = blank(scale, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  // Clouds, each drawn again one width to either side so the tile wraps seamlessly.
  for (int i = 0; i < 9; ++i) {
    const double w = 380 + hash01(i, 10 + picture) * 420;
    const double x = hash01(i, 20 + picture) * kW;
    const double y = 300 + hash01(i, 30 + picture) * 1900;
    QColor c = pal.cloud;
    c.setAlpha(int(c.alpha() * (0.55 + 0.45 * hash01(i, 40))));
    for (double dx : {-double(kW), 0.0, double(kW)}) cloud(p, QPointF(x + dx, y), w, c);
  }
  p.setBrush(pal.near_peaks);
  p.setPen(Qt::NoPen);
  p.drawPath(ridge(2860, 200, 11 + picture));
  // Mist at the foot of the peaks.
  QLinearGradient mist(0, 2700, 0, kH);
  QColor m = pal.cloud;
  m.setAlpha(0);
  mist.setColorAt(0, m);
  m.setAlpha(140);
  mist.setColorAt(1, m);
  p.fillRect(QRectF(0, 2700, kW, kH - 2700), mist);
  return img;
}

SkyItem::SkyItem(const SkyDrift& drift, SkyPainter painter) : drift_(drift), painter_(painter) {
  setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
}

QRectF SkyItem::boundingRect() const { return QRectF(0, 0, kW, kH); }

QPainterPath SkyItem::opaqueArea() const {
  QPainterPath path;
  path.addRect(boundingRect());
  return path;
}

qint64 SkyItem::cache_key(int picture, double scale) {
  return (qint64(std::lround(scale * 10000)) << 4) | picture;
}

const SkyItem::Cached& SkyItem::cached(int picture, double scale) {
  const qint64 key = cache_key(picture, scale);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    // Old scales go: after a resize only the new size is drawn.
    for (auto j = cache_.begin(); j != cache_.end();) {
      j = ((j.key() >> 4) != (key >> 4)) ? cache_.erase(j) : std::next(j);
    }
    const SkyPictures drawn = painter_(picture, scale);
    it = cache_.insert(key, Cached{QPixmap::fromImage(drawn.back), QPixmap::fromImage(drawn.drift),
                                   varying_bands(drawn.drift)});
  }
  return *it;
}

const std::vector<std::pair<int, int>>& SkyItem::varying_rows() const {
  static const std::vector<std::pair<int, int>> kNone;
  const auto it = cache_.constFind(cache_key(shown_.picture, shown_.scale));
  return it == cache_.constEnd() ? kNone : it->varying;
}

double SkyItem::drift_x(double origin_x, double scale, double tile_width) const {
  return std::round(origin_x - std::fmod(drift_.offset * scale, tile_width));
}

bool SkyItem::placement(double& scale, QPointF& origin) const {
  const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>{};
  if (views.isEmpty()) return false;
  const QTransform t = deviceTransform(views.first()->viewportTransform());
  scale = t.m11();
  origin = t.map(QPointF(0, 0));
  return scale > 0;
}

bool SkyItem::moved_since_paint() const {
  if (shown_.picture == 0 || shown_.picture != drift_.picture) return true;
  double scale = 0;
  QPointF origin;
  if (!placement(scale, origin)) return true;
  if (scale != shown_.scale || origin != shown_.origin) return true;
  return drift_x(origin.x(), scale, tile_width(scale)) != shown_.x0;
}

int SkyItem::frames_until_moved(double frame_seconds) const {
  constexpr int kNever = 1 << 20;
  double scale = 0;
  QPointF origin;
  if (!placement(scale, origin)) return kNever;
  // drift_x rounds (origin - drift); it steps when the drift's device position passes the
  // next half pixel.
  const double u = std::fmod(drift_.offset * scale, tile_width(scale)) - origin.x();
  const double to_step = std::floor(u + 0.5) + 0.5 - u;
  const double frames = to_step / (SkyDrift::kSpeed * scale) / frame_seconds;
  return std::max(1, int(std::ceil(frames - 1e-9)));
}

void SkyItem::follow_frame(Stage* stage, bool shown) {
  // Every frame counts towards the next picture; the window is drawn again only where the sky
  // would look different there, and the frame clock may sleep until then.
  if (shown) update_moved();
  if (stage) {
    const double frame_seconds = Stage::kFrameMs / 1000.0;
    stage->frames_not_needed(shown ? frames_until_moved(frame_seconds) : Stage::kMaxSleepFrames);
  }
}

void SkyItem::update_moved() {
  double scale = 0;
  QPointF origin;
  if (shown_.picture != drift_.picture || !placement(scale, origin) || scale != shown_.scale ||
      origin != shown_.origin) {
    update();
    return;
  }
  const auto it = cache_.constFind(cache_key(shown_.picture, scale));
  if (it == cache_.constEnd()) {
    update();
    return;
  }
  if (drift_x(origin.x(), scale, it->drift.width()) == shown_.x0) return;
  // A device pixel to spare on either side of each band: the view rounds its edges.
  for (const auto& [top, bottom] : it->varying) update(QRectF(0, (top - 1) / scale, kW, (bottom - top + 2) / scale));
}

void SkyItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget* widget) {
  const QTransform t = p->worldTransform();
  const double scale = t.m11();
  if (scale <= 0 || t.isRotating()) return;
  const Cached& c = cached(drift_.picture, scale);
  const QPointF origin = t.map(QPointF(0, 0));
  p->save();
  p->resetTransform();
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->setRenderHint(QPainter::Antialiasing, false);
  const QRectF dev(origin, QSizeF(c.back.size()));
  p->setClipRect(dev);
  p->drawPixmap(origin, c.back);
  const double w = c.drift.width();
  const double x0 = drift_x(origin.x(), scale, w);
  p->drawPixmap(QPointF(x0, origin.y()), c.drift);
  p->drawPixmap(QPointF(x0 + w, origin.y()), c.drift);
  p->restore();
  // Only a paint into a window counts as shown; pictures rendered elsewhere (snapshots) do not.
  if (widget) shown_ = Shown{drift_.picture, scale, origin, x0};
}

ScreenSky::ScreenSky(QWidget* screen, Stage* stage, Random& random, SkyPainter painter, int picture_count,
                     double z)
    : screen_(screen), stage_(nullptr), random_(random), painter_(painter), z_(z) {
  drift_.picture_count = picture_count;
  screen->installEventFilter(this);
  attach(stage);
}

ScreenSky::~ScreenSky() = default;

void ScreenSky::attach(Stage* stage) {
  QGraphicsScene* scene = stage ? stage->scene() : nullptr;
  if (item_ || !scene) return;
  stage_ = stage;
  item_ = std::make_unique<SkyItem>(drift_, painter_);
  item_->setZValue(z_);
  scene->addItem(item_.get());
  connect(stage, &Stage::frame, this, &ScreenSky::advance_frame);
}

void ScreenSky::advance_frame(double seconds) {
  drift_.advance(seconds, random_);
  if (item_) item_->follow_frame(stage_, screen_->isVisible());
}

bool ScreenSky::eventFilter(QObject* watched, QEvent* event) {
  if (watched != screen_) return false;
  if (event->type() == QEvent::Show) {
    attach(Stage::of(screen_));
    if (item_) item_->show();
  }
  if (event->type() == QEvent::Hide && item_) item_->hide();
  return false;
}

}  // namespace lingfu
