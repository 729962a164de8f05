/*
 * Packs 32-bit pictures into rows of pieces and draws a window's changed runs from them. Packing
 * splits a row into flat stretches and pooled pixels; a cursor walks those pieces to hand back
 * spans. compose_runs clips each run, blends drift over back into the window, then lays the stage
 * over the result where it has ink. Runs sorted by row, then by start, keep the cursors moving
 * forward; an earlier position sends them back to a row's or list's beginning.
 */
#include "ui/window_push.h"

#include <algorithm>
#include <climits>

namespace lingfu {

namespace {

// The rectangles of a region on a run's row, for runs that come row by row from the top.
class RowsOf {
 public:
  explicit RowsOf(const QList<QRect>& rects) : begin_(rects.constData()), end_(begin_ + rects.size()), at_(begin_) {}
  // Calls f(x0, x1) for each piece of [x0, x1) of row y within a rectangle.
  template <class F>
  void within(int y, int x0, int x1, F&& f) {
    // Going back up a row restarts the walk, so unsorted rows still give right pieces but cost a
    // rescan.
    if (y < y_) at_ = begin_;
    y_ = y;
    while (at_ < end_ && at_->bottom() < y) ++at_;
    for (const QRect* r = at_; r < end_ && r->top() <= y; ++r) {
      if (r->bottom() < y) continue;
      const int a = std::max(x0, r->left()), b = std::min(x1, r->right() + 1);
      if (a < b) f(a, b);
    }
  }

 private:
  const QRect* begin_;
  const QRect* end_;
  const QRect* at_;
  int y_ = INT_MIN;
};

}  // namespace

PackedRows::PackedRows(const QImage& image) {
  // Leaves width, height and the row table empty, which compose_runs then turns away through its
  // area and width checks.
  if (image.depth() != 32 || image.isNull()) return;
  width_ = image.width();
  height_ = image.height();
  rows_.reserve(size_t(height_) + 1);
  for (int y = 0; y < height_; ++y) {
    rows_.push_back(uint32_t(pieces_.size()));
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    // Reset for each row, so a row never continues the previous row's pooled piece and its first
    // piece starts at column 0.
    bool pooling = false;  // the row's last piece is in the pool
    for (int x = 0; x < width_;) {
      int end = x + 1;
      while (end < width_ && row[end] == row[x]) ++end;
      // With a minimum of 4, the row A A A A B C C D becomes a flat piece at 0 and one pooled
      // piece at 4 holding B C C D: the short pair C C joins the open pooled piece.
      if (end - x >= kMinStretch) {
        pieces_.push_back({uint32_t(x), row[x]});
        pooling = false;
      } else {
        if (!pooling) pieces_.push_back({uint32_t(x) | kPooled, uint32_t(pool_.size())});
        pooling = true;
        pool_.insert(pool_.end(), row + x, row + end);
      }
      x = end;
    }
  }
  // The closing entry lets the last row find its end the same way as the others, through rows_[y +
  // 1].
  rows_.push_back(uint32_t(pieces_.size()));
  rows_.shrink_to_fit();
  pieces_.shrink_to_fit();
  pool_.shrink_to_fit();
}

const uint32_t* PackedRows::read(int y, int x, int n, uint32_t* scratch) const {
  return Cursor(*this).read(y, x, n, scratch);
}

const uint32_t* PackedRows::Cursor::read(int y, int x, int n, uint32_t* scratch) {
  const PackedRows& r = rows_;
  const Piece* last = r.pieces_.data() + r.rows_[size_t(y) + 1];
  const auto start = [](const Piece& q) { return int(q.at & ~kPooled); };
  // y_ starts at -1, so the first read takes the row test and at_ is not followed while still
  // null.
  if (y != y_ || x < start(*at_)) {
    y_ = y;
    at_ = r.pieces_.data() + r.rows_[size_t(y)];
  }
  while (at_ + 1 < last && start(at_[1]) <= x) ++at_;
  const auto end = [&](const Piece* q) { return q + 1 < last ? start(q[1]) : r.width_; };
  const Piece* p = at_;
  // The returned pointer leads into the pool here and scratch stays untouched, so callers must
  // read through the result, not through scratch.
  if ((p->at & kPooled) && x + n <= end(p)) return r.pool_.data() + p->value + (x - start(*p));
  // p moves ahead while at_ stays on the piece holding x, so a following read may overlap this
  // one. In the row above, reading 4 pixels from column 2 fills two A, then copies B C from the
  // pool.
  for (int i = 0; i < n; ++p) {
    const int to = std::min(end(p), x + n);
    if (p->at & kPooled) {
      const uint32_t* from = r.pool_.data() + p->value + (x + i - start(*p));
      std::copy(from, from + (to - x - i), scratch + i);
    } else {
      std::fill(scratch + i, scratch + (to - x), p->value);
    }
    i = to - x;
  }
  return scratch;
}

QImage PackedRows::unpacked(QImage::Format format) const {
  QImage out(width_, height_, format);
  std::vector<uint32_t> scratch(size_t(std::max(width_, 1)));
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = read(y, 0, width_, scratch.data());
    std::copy(row, row + width_, reinterpret_cast<uint32_t*>(out.scanLine(y)));
  }
  return out;
}

qsizetype PackedRows::bytes() const {
  return qsizetype(rows_.size() * sizeof(uint32_t) + pieces_.size() * sizeof(Piece) + pool_.size() * sizeof(uint32_t));
}

int64_t compose_runs(QImage& window, const std::vector<PixelRun>& runs, const PushLayers& l) {
  if (window.depth() != 32 || !l.back || !l.drift) return 0;
  const PackedRows& back = *l.back;
  const PackedRows& drift = *l.drift;
  const QRect area = QRect(l.back_at, QSize(back.width(), back.height())) & window.rect();
  const QRect stage_area = l.stage.depth() == 32 ? QRect(l.stage_at, l.stage.size()) : QRect();
  const int w = drift.width();
  // One row number indexes both pictures, so a drift with fewer rows than the back would be read
  // past its end.
  if (w <= 0 || drift.height() < back.height() || area.isEmpty()) return 0;
  // The sky's pictures are packed and read in row order; the output and the stage's cache are
  // window-sized, each run lies rows apart in them, and the cost is in reaching those rows: the
  // stage is read only where it has ink.
  uchar* out_bits = window.bits();
  const qsizetype out_stride = window.bytesPerLine();
  const uchar* stage_bits = stage_area.isEmpty() ? nullptr : l.stage.constBits();
  const qsizetype stage_stride = l.stage.bytesPerLine();
  const QList<QRect> stage_ink = !stage_bits ? QList<QRect>() : l.stage_ink ? *l.stage_ink : QList<QRect>{stage_area};
  // Two walkers because fetch runs several rows ahead of the drawing; a shared one would jump back
  // to the first rectangle again and again.
  RowsOf ink(stage_ink), ink_ahead(stage_ink);
  const auto stage_row = [&](int y) {
    // The pointer is shifted left by the stage's column, so it takes window columns as its index.
    return reinterpret_cast<const uint32_t*>(stage_bits + stage_stride * (y - l.stage_at.y())) - l.stage_at.x();
  };
  // Rows a few runs ahead are asked for early, so their fetches overlap.
  constexpr size_t kAhead = 6;
  const auto fetch = [&](const PixelRun& r) {
    if (r.y < area.top() || r.y > area.bottom()) return;
    __builtin_prefetch(out_bits + out_stride * r.y + 4 * qsizetype(r.x0), 1);
    ink_ahead.within(r.y, r.x0, r.x1, [&](int a, int) {
      // The ink rectangles come from the caller and may reach outside the stage, so the column is
      // checked before its address is formed.
      if (stage_area.contains(a, r.y)) __builtin_prefetch(stage_row(r.y) + a);
    });
  };
  // Primes the first runs; the main loop then fetches the one kAhead further on at each turn.
  for (size_t i = 0; i < std::min(kAhead, runs.size()); ++i) fetch(runs[i]);
  constexpr int kChunk = 256;
  uint32_t back_scratch[kChunk], drift_scratch[kChunk];
  PackedRows::Cursor back_at(back), drift_at(drift);
  int64_t written = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i + kAhead < runs.size()) fetch(runs[i + kAhead]);
    const PixelRun& r = runs[i];
    if (r.y < area.top() || r.y > area.bottom()) continue;
    const int x0 = std::max(r.x0, area.left()), x1 = std::min(r.x1, area.right() + 1);
    if (x0 >= x1) continue;
    auto* out = reinterpret_cast<uint32_t*>(out_bits + out_stride * r.y);
    const int by = r.y - l.back_at.y();
    // The second modulo lifts a negative remainder: with w = 100, x0 = 30 and drift_x = 50, -20
    // becomes column 80. A run of 30 pixels then goes as 20 up to the tile's end and 10 from
    // column 0.
    int u = ((x0 - l.drift_x) % w + w) % w;
    // In pieces that neither pass the drift tile's end nor the scratch's.
    for (int x = x0; x < x1;) {
      const int n = std::min({x1 - x, kChunk, w - u});
      const uint32_t* b = back_at.read(by, x - l.back_at.x(), n, back_scratch);
      const uint32_t* d = drift_at.read(by, u, n, drift_scratch);
      for (int k = 0; k < n; ++k) out[x + k] = blend_over(b[k], d[k]);
      x += n;
      u += n;
      if (u == w) u = 0;
    }
    if (stage_bits && r.y >= stage_area.top() && r.y <= stage_area.bottom()) {
      const uint32_t* stage = stage_row(r.y);
      // Must follow the sky's loop, since it blends onto the pixels that loop has just written.
      ink.within(r.y, std::max(x0, stage_area.left()), std::min(x1, stage_area.right() + 1), [&](int a, int b) {
        for (int x = a; x < b; ++x) out[x] = blend_over(out[x], stage[x]);
      });
    }
    written += x1 - x0;
  }
  return written;
}

void merge_runs(std::vector<PixelRun>& runs) {
  size_t n = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    // Works in place: n never passes i, so no unread run is overwritten. [2,5) [5,8) [10,12)
    // becomes [2,8) [10,12), and taking the larger end keeps a run that contains the next one
    // whole.
    if (n > 0 && runs[n - 1].y == runs[i].y && runs[i].x0 <= runs[n - 1].x1)
      runs[n - 1].x1 = std::max(runs[n - 1].x1, runs[i].x1);
    else
      runs[n++] = runs[i];
  }
  runs.resize(n);
}

}  // namespace lingfu
