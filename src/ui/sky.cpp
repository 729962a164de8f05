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
#include <climits>
#include <cmath>

#include "platform/random.h"
#include "ui/game_window.h"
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

DriftEdges::DriftEdges(const QImage& drift) : width(drift.width()) {
  const int w = width;
  std::vector<std::pair<int, int>> band;
  const int band_rows = kBandRows;
  const int join_gap = int(w * kJoinGapShare);
  for (int y0 = 0; y0 < drift.height(); y0 += band_rows) {
    const int rows = std::min(band_rows, drift.height() - y0);
    band.clear();
    for (int y = y0; y < y0 + rows; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(drift.constScanLine(y));
      for (int u = 0; u < w;) {
        if (row[u] == row[(u + 1) % w]) {
          ++u;
          continue;
        }
        const int first = u;
        while (u < w && row[u] != row[(u + 1) % w]) ++u;
        band.push_back({first, u});
        runs.push_back({y, first, u});
        pixels += u - first;
      }
    }
    if (band.empty()) continue;
    std::sort(band.begin(), band.end());
    // The band's pieces, joined where they overlap or the gap costs less than a rectangle.
    std::pair<int, int> at = band.front();
    for (const auto& r : band) {
      if (r.first - at.second <= join_gap) {
        at.second = std::max(at.second, r.second);
        continue;
      }
      rects.emplace_back(at.first, y0, at.second - at.first, rows);
      at = r;
    }
    rects.emplace_back(at.first, y0, at.second - at.first, rows);
  }
}

QRegion drift_change(const DriftEdges& edges, int step, int x, int left, int top) {
  const int w = edges.width;
  if (w <= 0 || step <= 0) return {};
  // Rectangles of one band share their rows and come in order, so they form the region as
  // it is stored, without a union per rectangle.
  std::vector<QRect> out;
  out.reserve(edges.rects.size() * 2);
  size_t band_start = 0;
  auto close_band = [&] {
    std::sort(out.begin() + std::ptrdiff_t(band_start), out.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    size_t n = band_start;
    for (size_t i = band_start; i < out.size(); ++i) {
      if (n > band_start && out[i].left() <= out[n - 1].right() + 1)
        out[n - 1].setRight(std::max(out[n - 1].right(), out[i].right()));
      else
        out[n++] = out[i];
    }
    out.resize(n);
    band_start = n;
  };
  int band_top = INT_MIN;
  for (const QRect& r : edges.rects) {
    if (r.top() != band_top) {
      close_band();
      band_top = r.top();
    }
    for (int k = 0; k < 3; ++k) {
      const int from = std::max(left, r.left() - (step - 1) + x + k * w);
      const int to = std::min(left + w, r.right() + 1 + x + k * w);
      if (from < to) out.emplace_back(from, top + r.top(), to - from, r.height());
    }
  }
  close_band();
  QRegion region;
  if (!out.empty()) region.setRects(out.data(), int(out.size()));
  return region;
}

std::vector<PixelRun> drift_runs(const DriftEdges& edges, int step, int x, int left, int top, const QRect& within,
                                 const std::vector<QRect>& covered) {
  std::vector<PixelRun> out;
  const int w = edges.width;
  if (w <= 0 || step <= 0) return out;
  out.reserve(edges.runs.size() * 2);
  std::vector<const QRect*> covers;
  std::vector<PixelRun> row;
  for (size_t i = 0; i < edges.runs.size();) {
    const int ty = edges.runs[i].y;
    size_t end = i;
    while (end < edges.runs.size() && edges.runs[end].y == ty) ++end;
    const int y = top + ty;
    if (y < within.top() || y > within.bottom()) {
      i = end;
      continue;
    }
    row.clear();
    for (; i < end; ++i) {
      const PixelRun& r = edges.runs[i];
      for (int k = 0; k < 3; ++k) {
        const int from = std::max({left, within.left(), r.x0 - (step - 1) + x + k * w});
        const int to = std::min({left + w, within.right() + 1, r.x1 + x + k * w});
        if (from < to) row.push_back({y, from, to});
      }
    }
    std::sort(row.begin(), row.end(), [](const PixelRun& a, const PixelRun& b) { return a.x0 < b.x0; });
    merge_runs(row);
    covers.clear();
    for (const QRect& c : covered)
      if (y >= c.top() && y <= c.bottom()) covers.push_back(&c);
    // Left to right, so each run is cut from its left as it goes.
    std::sort(covers.begin(), covers.end(), [](const QRect* a, const QRect* b) { return a->left() < b->left(); });
    for (PixelRun r : row) {
      // What an opaque widget hides is cut out; a run may come out in two.
      bool kept = true;
      for (const QRect* c : covers) {
        const int c0 = c->left(), c1 = c->right() + 1;
        if (c1 <= r.x0 || c0 >= r.x1) continue;
        if (c0 > r.x0) out.push_back({y, r.x0, c0});
        if (c1 >= r.x1) {
          kept = false;
          break;
        }
        r.x0 = c1;
      }
      if (kept && r.x0 < r.x1) out.push_back(r);
    }
  }
  return out;
}

SkyItem::SkyItem(const SkyDrift& drift, SkyPainter painter) : drift_(drift), painter_(painter) {
  setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
}

SkyItem::~SkyItem() {
  if (GameWindow* w = GameWindow::of(scene())) w->remove_backdrop(this);
}

QRectF SkyItem::boundingRect() const { return QRectF(0, 0, kW, kH); }

QPainterPath SkyItem::opaqueArea() const {
  QPainterPath path;
  path.addRect(boundingRect());
  return path;
}

const SkyItem::Cached& SkyItem::cached(int picture, double scale) {
  if (!cache_ || cache_->picture != picture || cache_->scale != scale) {
    // Only what is shown is kept: the pictures of another picture or size go first.
    cache_.reset();
    const SkyPictures drawn = painter_(picture, scale);
    cache_ = std::make_unique<Cached>(Cached{picture, scale, drawn.back, drawn.drift, DriftEdges(drawn.drift),
                                             PackedRows(drawn.back), PackedRows(drawn.drift)});
  }
  return *cache_;
}

const DriftEdges& SkyItem::drift_edges() const {
  static const DriftEdges kNone;
  return cache_ ? cache_->edges : kNone;
}

QVariant SkyItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  // Shown again, it is drawn whole; what it was asked before says nothing then.
  if (change == ItemVisibleHasChanged) asked_ = Shown{};
  // The window it is shown in knows it as a backdrop while it is in that window's scene.
  if (change == ItemSceneChange) {
    if (GameWindow* w = GameWindow::of(scene())) w->remove_backdrop(this);
  }
  if (change == ItemSceneHasChanged) {
    if (GameWindow* w = GameWindow::of(value.value<QGraphicsScene*>())) w->add_backdrop(this);
  }
  return QGraphicsItem::itemChange(change, value);
}

int SkyItem::step_pixels(double scale) {
  const int k = int(std::lround(SkyDrift::kSpeed * scale / kStepsPerSecond));
  return std::clamp(k, 1, kMaxStep / 2);
}

double SkyItem::drift_x(double origin_x, double scale, double tile_width) const {
  // The drift lands on whole steps of step_pixels: a larger window moves it further a step,
  // not more often.
  const int k = step_pixels(scale);
  const double q = std::fmod(drift_.offset * scale, tile_width);
  // (At most the tile's width: the two copies drawn then still cover the canvas.)
  return std::round(origin_x - std::min(k * std::round(q / k), tile_width));
}

QGraphicsView* SkyItem::placement(double& scale, QPointF& origin) const {
  const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>{};
  if (views.isEmpty()) return nullptr;
  const QTransform t = deviceTransform(views.first()->viewportTransform());
  scale = t.m11();
  origin = t.map(QPointF(0, 0));
  return scale > 0 ? views.first() : nullptr;
}

bool SkyItem::moved_since_paint() const {
  if (shown_.picture == 0 || shown_.picture != drift_.picture) return true;
  double scale = 0;
  QPointF origin;
  if (!placement(scale, origin)) return true;
  if (scale != shown_.scale || origin != shown_.origin) return true;
  // The tile repeats: a place one tile over looks the same.
  const double w = tile_width(scale);
  return std::fmod(drift_x(origin.x(), scale, w) - shown_.x0, w) != 0;
}

int SkyItem::frames_until_moved(double frame_seconds) const {
  constexpr int kNever = 1 << 20;
  double scale = 0;
  QPointF origin;
  if (!placement(scale, origin)) return kNever;
  // drift_x rounds the drift to whole steps of k pixels; it steps when the drift's device
  // position passes the next half step.
  const int k = step_pixels(scale);
  const double q = std::fmod(drift_.offset * scale, tile_width(scale));
  const double to_step = k * (std::floor(q / k + 0.5) + 0.5) - q;
  const double frames = to_step / (SkyDrift::kSpeed * scale) / frame_seconds;
  return std::max(1, int(std::ceil(frames - 1e-9)));
}

void SkyItem::follow_frame(Stage* stage, bool shown) {
  // Every frame counts towards the next picture; the window is drawn again only where the sky
  // would look different there, and the frame clock may sleep until then.
  if (shown) update_moved(stage);
  if (stage) {
    const double frame_seconds = Stage::kFrameMs / 1000.0;
    stage->frames_not_needed(shown ? frames_until_moved(frame_seconds) : Stage::kMaxSleepFrames);
  }
}

void SkyItem::update_moved(const Stage* stage) {
  double scale = 0;
  QPointF origin;
  QGraphicsView* view = placement(scale, origin);
  const double x0 = view ? drift_x(origin.x(), scale, tile_width(scale)) : 0;
  const Shown now{drift_.picture, scale, origin, x0};
  const Shown was = asked_;
  asked_ = now;
  if (!view || was.picture != now.picture || was.scale != scale || was.origin != origin || !cache_ ||
      cache_->picture != now.picture || cache_->scale != scale) {
    update();
    return;
  }
  const int w = cache_->edges.width;
  // How far the tile moved left, in whole pixels (it wraps every tile width).
  const int step = ((int(std::lround(was.x0 - x0)) % w) + w) % w;
  if (step == 0) return;
  if (step > kMaxStep) {
    update();
    return;
  }
  // Where the sky stands at part of a pixel, a changed row may land on either of two.
  const int top = int(std::floor(origin.y()));
  const int left = int(std::lround(origin.x()));
  QRegion changed = drift_change(cache_->edges, step, int(was.x0), left, top);
  if (origin.y() != top) changed += changed.translated(0, 1);
  std::vector<QRect> covered;
  if (stage) {
    // What an opaque widget covers does not show; a pixel of its edge may.
    for (const QRect& r : stage->opaque_cover()) {
      const QRectF d(origin + QPointF(r.topLeft()) * scale, QSizeF(r.size()) * scale);
      const QRect inside(QPoint(int(std::ceil(d.left())) + 1, int(std::ceil(d.top())) + 1),
                         QPoint(int(std::floor(d.right())) - 2, int(std::floor(d.bottom())) - 2));
      if (inside.isValid()) {
        changed -= inside;
        covered.push_back(inside);
      }
    }
  }
  const QRect within = view->viewport()->rect();
  changed &= within;
  last_drift_area_ = 0;
  for (const QRect& r : changed) last_drift_area_ += qint64(r.width()) * r.height();
  if (changed.isEmpty()) return;
  // At whole pixels the window draws the changed pixels itself when it can.
  auto* window = qobject_cast<GameWindow*>(view);
  if (window && origin == QPointF(origin.toPoint())) {
    const std::vector<PixelRun> runs = drift_runs(cache_->edges, step, int(was.x0), left, top, within, covered);
    if (window->push_sky(*this, PushLayers{&cache_->back_rows, origin.toPoint(), &cache_->drift_rows, int(x0), {}, {}}, runs,
                         changed)) {
      shown_ = now;
      return;
    }
  }
  view->viewport()->update(changed);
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
  p->drawImage(origin, c.back);
  const double w = c.drift.width();
  const double x0 = drift_x(origin.x(), scale, w);
  p->drawImage(QPointF(x0, origin.y()), c.drift);
  p->drawImage(QPointF(x0 + w, origin.y()), c.drift);
  p->restore();
  // Only a paint into a window counts as shown; pictures rendered elsewhere (snapshots) do not.
  if (!widget) return;
  shown_ = Shown{drift_.picture, scale, origin, x0};
  // Drawn whole at a picture, scale or place it was not asked for (the first paint, a resize):
  // later drifts count from here.
  if (asked_.picture != shown_.picture || asked_.scale != scale || asked_.origin != origin) asked_ = shown_;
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
  connect(&stage->look(), &Look::reduced_motion_changed, this, &ScreenSky::set_still);
  set_still(stage->look().reduced_motion());
}

void ScreenSky::set_still(bool still) {
  if (still == still_) return;
  still_ = still;
  if (!still && stage_) stage_->wake_frames();
}

void ScreenSky::advance_frame(double seconds) {
  if (still_) {
    if (stage_) stage_->frames_not_needed(Stage::kUntilWoken);
    return;
  }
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
