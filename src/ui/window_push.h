#pragma once
#include <QImage>
#include <QList>
#include <QPoint>
#include <cstdint>
#include <optional>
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

// A picture of 32-bit pixels kept row by row as stretches of one colour and the pixels between
// them, those in one pool in row order. A sky's rows are mostly flat colour (a vertical
// gradient, the clouds' insides), so a step's thousands of short runs read a few cache lines of
// it in order, where the picture's own rows lie kilobytes apart and each run waits for memory.
class PackedRows {
 public:
  PackedRows() = default;
  explicit PackedRows(const QImage& image);  // 32 bits a pixel; another depth packs to nothing
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels [x, x + n) of row y, all within the picture: straight from the pool where they are
  // one stretch of it, else written into `scratch` (n long) and read from there.
  const uint32_t* read(int y, int x, int n, uint32_t* scratch) const;
  struct Piece;
  // Reads one after another: a read on the row of the last, further right, goes on from where
  // that one was found, so runs that come row by row, left to right, walk each row once.
  class Cursor {
   public:
    explicit Cursor(const PackedRows& rows) : rows_(rows) {}
    const uint32_t* read(int y, int x, int n, uint32_t* scratch);

   private:
    const PackedRows& rows_;
    int y_ = -1;
    const Piece* at_ = nullptr;
  };
  // The picture again (tests; `format` one of 32 bits a pixel).
  QImage unpacked(QImage::Format format) const;
  qsizetype bytes() const;
  // Equal neighbours at least this many go as one stretch; fewer stay in the pool.
  static constexpr int kMinStretch = 4;

 private:
  static constexpr uint32_t kPooled = 0x80000000u;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> rows_;  // each row's first piece; one more at the end
  std::vector<Piece> pieces_;
  std::vector<uint32_t> pool_;
};

// From column `at` (kPooled set: `value` is where its pixels start in the pool, else its
// colour) to the next piece of the row or its end.
struct PackedRows::Piece {
  uint32_t at;
  uint32_t value;
};

// What the window shows where only a sky and the stage are in it, bottom to top, each at whole
// device pixels: the sky's opaque back, its drift layer (tiled across the back's columns from
// drift_x), both packed by rows, and the stage's cache of its widgets (may be empty).
struct PushLayers {
  const PackedRows* back = nullptr;
  QPoint back_at;
  const PackedRows* drift = nullptr;
  int drift_x = 0;  // where the drift's left copy starts; its rows start with the back's
  QImage stage;
  QPoint stage_at;
  // Where the stage's cache may hold anything not clear, in the window's pixels (rectangles
  // apart, by rows as a region keeps them); elsewhere it is not read. Unknown: everywhere.
  std::optional<QList<QRect>> stage_ink;
};

// Writes the layers' pixels at every run into `window` (32 bits a pixel), the runs clipped to
// the back's area. Returns the pixels written.
int64_t compose_runs(QImage& window, const std::vector<PixelRun>& runs, const PushLayers& layers);

// Merges each row's runs that overlap or touch (runs sorted by row, then by start).
void merge_runs(std::vector<PixelRun>& runs);

}  // namespace lingfu
