#pragma once
#include <QGraphicsItem>
#include <QObject>
#include <QImage>
#include <QRegion>
#include <memory>
#include <utility>
#include <vector>

#include "ui/window_push.h"

class QGraphicsView;
class QWidget;

namespace lingfu {

class Random;
class Stage;

// Where a drifting sky stands: a horizontal offset that drifts left endlessly and a count of
// drawn frames that switches the picture every 3500 frames (the main screen has three
// pictures, the crafting screen eight cloud sets).
struct SkyDrift {
  static constexpr double kSpeed = 50.0;  // game pixels per second of frame time
  static constexpr int kFramesPerPicture = 3500;
  static constexpr int kPictureCount = 3;

  double offset = 0;  // how far the sky has drifted, in game pixels
  int frame_counter = 0;
  int picture = 1;  // 1 to picture_count
  int picture_count = kPictureCount;

  // One drawn frame. True when the picture was drawn anew (it may be the same one again).
  bool advance(double seconds, Random& random);
};

// A sky's two pictures at a scale of the 1500 x 3200 canvas: the back layer stays put and is
// opaque; the drift layer tiles horizontally every 1500 game pixels.
struct SkyPictures {
  QImage back;
  QImage drift;
};
using SkyPainter = SkyPictures (*)(int picture, double scale);

// The size both pictures are drawn at: the canvas at `scale`, rounded to whole pixels.
QSize sky_picture_size(double scale);

// The main screen's sky pictures, drawn by code: the back layer with its far peaks, the drift
// layer with clouds and near peaks.
QImage paint_sky_back(int picture, double scale);
QImage paint_sky_drift(int picture, double scale);
SkyPictures paint_main_sky(int picture, double scale);

// Where a drift layer differs from itself one device pixel over: the pixels u at which the one
// at u and the one at u + 1 (the tile wraps) are not the same, gathered into a few rectangles.
// Moved by d pixels, the sky looks different only within these widened by d - 1, so a drift
// repaints the clouds' and peaks' edges, not the flat colour between them.
//
// Every rectangle costs the window and the X server about as much as many thousand pixels
// (a paint of its own, a request to the server), so the edges are gathered in bands of
// kBandRows device rows and the pieces of a band joined wherever the gap between them is less
// than a kJoinGapShare of the width: at a 900-wide window about 60 rectangles a frame and a
// fifth of the window, where the edges alone would take thousands of rectangles.
struct DriftEdges {
  static constexpr int kBandRows = 48;
  static constexpr double kJoinGapShare = 0.18;
  explicit DriftEdges(const QImage& drift);
  DriftEdges() = default;
  int width = 0;
  qint64 pixels = 0;         // pixels that change when the layer moves by one
  std::vector<QRect> rects;  // in the layer's device pixels, bands top to bottom
  std::vector<PixelRun> runs;  // the same pixels as they are, row by row
};

// The window's pixels to draw again when a drift layer placed at x (device columns, the tile
// drawn at x and x + width; rows from `top`) moves left by `step` device pixels, within the
// columns [left, left + width).
QRegion drift_change(const DriftEdges& edges, int step, int x, int left, int top);
// The same change as runs of pixels, within `within` and less what `covered` hides.
std::vector<PixelRun> drift_runs(const DriftEdges& edges, int step, int x, int left, int top, const QRect& within,
                                 const std::vector<QRect>& covered);

// The sky as a scene item behind the stage. It draws its pictures at device resolution and
// blits them, so a frame costs a few copies, not a repaint. It keeps the pictures of the one
// picture and scale it shows (two images the size of the window, their edges and the two packed
// by rows for the window's own steps): another picture or size drops them.
class SkyItem : public QGraphicsItem {
 public:
  explicit SkyItem(const SkyDrift& drift, SkyPainter painter = &paint_main_sky);
  ~SkyItem() override;
  QRectF boundingRect() const override;
  // The sky hides everything behind it: in a window's scene it is one of the window's
  // backdrops (`GameWindow::add_backdrop`), and the window skips its ink behind it.
  QPainterPath opaqueArea() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // Whether painting now would show the window anything new: another picture, another scale,
  // or a drift of at least one whole step since the window last drew the sky. At the default
  // window the drift moves a device pixel every fourth frame; the frames between draw nothing,
  // so an idle screen sleeps between them. (A step the window pushed itself counts as drawn.)
  bool moved_since_paint() const;
  // How many frames of `frame_seconds` each pass before the drift moves the sky by a whole
  // step in the window (at least 1; a large number when no window shows it).
  int frames_until_moved(double frame_seconds) const;
  // After a frame of `drift`: asks the window to draw the sky again where it moved (only while
  // `shown`), and lets `stage`'s frame clock sleep until it would move.
  void follow_frame(Stage* stage, bool shown);
  // Asks the window to draw again what looks different since it was last asked: all of it
  // after another picture, scale or placement (or a jump of more than kMaxStep pixels); after
  // a drift only the pixels that change (`drift_change`), less what `stage` covers with
  // opaque widgets (`Stage::opaque_cover`). A drift at whole pixels the window draws and pushes
  // itself where it can (`GameWindow::push_sky`), with no paint at all.
  void update_moved(const Stage* stage = nullptr);
  static constexpr int kMaxStep = 8;
  // The sky steps about this many times a second whatever the window's size: where the drift
  // covers more than one device pixel in that time it moves by whole steps of several pixels
  // (two at 900 wide, three at 1500), as smooth to the eye as the default window's one pixel
  // 15 times a second, for half the frames or fewer.
  static constexpr double kStepsPerSecond = 15;
  // The device pixels of one step at `scale` (1 up to kMaxStep / 2).
  static int step_pixels(double scale);
  // The edges of the drift layer shown (empty before the first paint).
  const DriftEdges& drift_edges() const;
  // Device pixels asked for by the last drift (not a whole repaint).
  qint64 last_drift_area() const { return last_drift_area_; }

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  // Where the drift layer's left copy lands, in device pixels, for the sky's origin in the
  // window and the drift tile's width there.
  double drift_x(double origin_x, double scale, double tile_width) const;
  // The view the sky is seen in, its scale and where the sky's origin lands there.
  QGraphicsView* placement(double& scale, QPointF& origin) const;
  struct Shown {
    int picture = 0;
    double scale = 0;
    QPointF origin;
    double x0 = 0;
  };
  struct Cached {
    int picture = 0;
    double scale = 0;
    QImage back;
    QImage drift;
    DriftEdges edges;
    // The same two pictures packed for the window's own steps (GameWindow::push_sky).
    PackedRows back_rows;
    PackedRows drift_rows;
  };
  const Cached& cached(int picture, double scale);
  const SkyDrift& drift_;
  SkyPainter painter_;
  std::unique_ptr<Cached> cache_;  // the one picture at the one scale shown
  Shown shown_;  // what the window drew last; picture 0 before the first paint
  Shown asked_;  // what the window shows once it has drawn what it was asked to
  qint64 last_drift_area_ = 0;
};

// A screen's sky: where it stands, its item behind the stage, and its share of the frame clock.
// Every frame it drifts; the window draws it again only where it would look different, and
// the clock sleeps until the next whole step of drift. While its screen is hidden the
// item hides too and the frames only count. The start and the main screen each have one.
class ScreenSky : public QObject {
 public:
  // Without a stage the sky joins the screen's stage when the screen first shows on one (a
  // screen made before it is put on the stage); a screen tried on its own only drifts by hand.
  // `z` places the item among the skies of screens shown over each other.
  ScreenSky(QWidget* screen, Stage* stage, Random& random, SkyPainter painter = &paint_main_sky,
            int picture_count = SkyDrift::kPictureCount, double z = kZ);
  static constexpr double kZ = -100;
  ~ScreenSky() override;

  // One frame of the clock (the stage's `frame`; tests call it).
  void advance_frame(double seconds);
  // A still sky neither drifts nor changes its picture, and needs no frames until it moves
  // again. It follows the stage's reduced motion from when it joins the stage.
  void set_still(bool still);
  bool still() const { return still_; }
  const SkyDrift& drift() const { return drift_; }
  SkyItem* item() const { return item_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach(Stage* stage);
  QWidget* screen_;
  Stage* stage_;
  Random& random_;
  SkyDrift drift_;
  SkyPainter painter_;
  double z_;
  bool still_ = false;
  std::unique_ptr<SkyItem> item_;
};

}  // namespace lingfu
