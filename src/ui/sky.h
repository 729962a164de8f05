#pragma once
#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>

namespace lingfu {

class Random;

// Where the main screen's sky stands: a horizontal offset that drifts left endlessly and a
// count of drawn frames that switches the picture every 3500 frames.
struct SkyDrift {
  static constexpr double kSpeed = 50.0;  // game pixels per second of frame time
  static constexpr int kFramesPerPicture = 3500;
  static constexpr int kPictureCount = 3;

  double offset = 0;  // how far the sky has drifted, in game pixels
  int frame_counter = 0;
  int picture = 1;  // 1 to kPictureCount

  // One drawn frame. True when the picture was drawn anew (it may be the same one again).
  bool advance(double seconds, Random& random);
};

// The sky pictures, drawn by code at a given scale of the 1500 x 3200 canvas. The back layer
// stays put; the drift layer (clouds and far peaks) tiles horizontally every 1500 game pixels.
QImage paint_sky_back(int picture, double scale);
QImage paint_sky_drift(int picture, double scale);

// The sky as a scene item behind the stage. It draws its pictures at device resolution
// (cached per scale) and blits them, so a frame costs a few copies, not a repaint.
class SkyItem : public QGraphicsItem {
 public:
  explicit SkyItem(const SkyDrift& drift);
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  struct Cached {
    QPixmap back;
    QPixmap drift;
  };
  const Cached& cached(int picture, double scale);
  const SkyDrift& drift_;
  QHash<qint64, Cached> cache_;
};

}  // namespace lingfu
