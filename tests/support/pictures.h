#pragma once
// For screen tests (they link the ui library): what the window shows, compared with a fresh
// drawing of the same state.
#include <QGraphicsProxyWidget>
#include <QImage>
#include <algorithm>
#include <cstdlib>

#include "ui/game_window.h"
#include "ui/stage.h"

namespace lingfu::testing {

// The window's picture drawn anew from nothing: the stage's cache is thrown away first, so no
// pixel of an earlier frame survives in it.
inline QImage fresh_picture(GameWindow& window) {
  window.stage()->graphicsProxyWidget()->update();
  return window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The window's picture as its next paint makes it, from the cache as it stands.
inline QImage painted_picture(GameWindow& window) {
  return window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct PictureDiff {
  int pixels = 0;  // pixels that differ by more than the tolerance in some channel
  QRect where;     // their bounding box
  QImage marks;    // the differing pixels in red on black
};

// Colour differences up to `tolerance` (of 255) are rounding, not a stale pixel.
// Channel difference below which two pixels count as the same (scaling and blending noise).
inline constexpr int kPictureTolerance = 24;
inline PictureDiff compare_pictures(const QImage& seen, const QImage& fresh, int tolerance = kPictureTolerance) {
  PictureDiff d;
  const QImage a = seen.convertToFormat(QImage::Format_RGB32);
  const QImage b = fresh.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) {
    d.pixels = std::max(a.width() * a.height(), b.width() * b.height());
    return d;
  }
  d.marks = QImage(a.size(), QImage::Format_RGB32);
  d.marks.fill(Qt::black);
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int m = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
      if (m > tolerance) {
        ++d.pixels;
        d.where |= QRect(x, y, 1, 1);
        d.marks.setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  }
  return d;
}

}  // namespace lingfu::testing
