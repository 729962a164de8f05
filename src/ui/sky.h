#pragma once
#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>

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

// The sky as a scene item behind the stage. It draws its pictures at device resolution
// (cached per scale) and blits them, so a frame costs a few copies, not a repaint.
class SkyItem : public QGraphicsItem {
 public:
  explicit SkyItem(const SkyDrift& drift, SkyPainter painter = &paint_main_sky);
  QRectF boundingRect() const override;
  // The sky hides everything behind it: the window then skips its ink there.
  QPainterPath opaqueArea() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // Whether painting now would show the window anything new: another picture, another scale,
  // or a drift of at least one whole device pixel since the window last drew the sky. At the
  // default window the drift moves a device pixel every fourth frame; the frames between draw
  // nothing, so an idle screen sleeps between them.
  bool moved_since_paint() const;
  // How many frames of `frame_seconds` each pass before the drift moves the sky by a whole
  // device pixel in the window (at least 1; a large number when no window shows it).
  int frames_until_moved(double frame_seconds) const;
  // After a frame of `drift`: asks the window to draw the sky again when it moved there
  // (only while `shown`), and lets `stage`'s frame clock sleep until it would move.
  void follow_frame(Stage* stage, bool shown);

 private:
  // Where the drift layer's left copy lands, in device pixels, for the sky's origin in the
  // window and the drift tile's width there.
  double drift_x(double origin_x, double scale, double tile_width) const;
  // The view the sky is seen in, its scale and where the sky's origin lands there.
  bool placement(double& scale, QPointF& origin) const;
  struct Shown {
    int picture = 0;
    double scale = 0;
    QPointF origin;
    double x0 = 0;
  };
  struct Cached {
    QPixmap back;
    QPixmap drift;
  };
  const Cached& cached(int picture, double scale);
  const SkyDrift& drift_;
  SkyPainter painter_;
  QHash<qint64, Cached> cache_;
  Shown shown_;  // what the window drew last; picture 0 before the first paint
};

}  // namespace lingfu
