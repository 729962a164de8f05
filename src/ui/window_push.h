#pragma once
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

#include "ui/source_over.h"

namespace lingfu {

// Pixels a drifting sky changes in a step, drawn by the window itself straight into its picture
// (GameWindow::push_sky) instead of a paint through the scene: a step changes the clouds' and
// peaks' edges, a few thousand short runs, and a painter under a clip of that many pieces costs
// far more than the pixels.

// Columns [x0, x1) of row y.
struct PixelRun {
  int y = 0, x0 = 0, x1 = 0;
  bool operator==(const PixelRun&) const = default;
};

// What the window shows where only a sky and the stage are in it, bottom to top, each at whole
// device pixels: the sky's opaque back, its drift layer (tiled across the back's columns from
// drift_x), and the stage's cache of its widgets (may be empty).
struct PushLayers {
  QImage back;
  QPoint back_at;
  QImage drift;
  int drift_x = 0;  // where the drift's left copy starts; its rows start with the back's
  QImage stage;
  QPoint stage_at;
};

// Writes the layers' pixels at every run into `window` (32 bits a pixel), the runs clipped to
// the back's area. Returns the pixels written.
int64_t compose_runs(QImage& window, const std::vector<PixelRun>& runs, const PushLayers& layers);

// Merges each row's runs that overlap or touch (runs sorted by row, then by start).
void merge_runs(std::vector<PixelRun>& runs);

}  // namespace lingfu
