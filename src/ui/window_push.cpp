#include "ui/window_push.h"

#include <algorithm>

namespace lingfu {

int64_t compose_runs(QImage& window, const std::vector<PixelRun>& runs, const PushLayers& l) {
  if (window.depth() != 32 || l.back.depth() != 32 || l.drift.depth() != 32) return 0;
  const QRect area = QRect(l.back_at, l.back.size()) & window.rect();
  const QRect stage_area = l.stage.depth() == 32 ? QRect(l.stage_at, l.stage.size()) : QRect();
  const int w = l.drift.width();
  if (w <= 0 || l.drift.height() < l.back.height() || area.isEmpty()) return 0;
  // Rows by pointer and stride: a step is thousands of short runs, each on rows of four
  // window-sized pictures; the cost is in reaching the rows, not in the pixels.
  const auto row_of = [](const QImage& img, qsizetype stride, const uchar* bits, int y) {
    (void)img;
    return reinterpret_cast<const uint32_t*>(bits + stride * y);
  };
  uchar* out_bits = window.bits();
  const qsizetype out_stride = window.bytesPerLine();
  const uchar* back_bits = l.back.constBits();
  const qsizetype back_stride = l.back.bytesPerLine();
  const uchar* drift_bits = l.drift.constBits();
  const qsizetype drift_stride = l.drift.bytesPerLine();
  const uchar* stage_bits = stage_area.isEmpty() ? nullptr : l.stage.constBits();
  const qsizetype stage_stride = l.stage.bytesPerLine();
  // Rows a few runs ahead are asked for early, so their fetches overlap.
  constexpr size_t kAhead = 6;
  const auto fetch = [&](const PixelRun& r) {
    if (r.y < area.top() || r.y > area.bottom()) return;
    __builtin_prefetch(out_bits + out_stride * r.y + 4 * qsizetype(r.x0), 1);
    __builtin_prefetch(back_bits + back_stride * (r.y - l.back_at.y()) + 4 * qsizetype(r.x0 - l.back_at.x()));
    __builtin_prefetch(drift_bits + drift_stride * (r.y - l.back_at.y()) + 4 * qsizetype(((r.x0 - l.drift_x) % w + w) % w));
    if (stage_bits && r.y >= stage_area.top() && r.y <= stage_area.bottom())
      __builtin_prefetch(stage_bits + stage_stride * (r.y - l.stage_at.y()) + 4 * qsizetype(r.x0 - l.stage_at.x()));
  };
  for (size_t i = 0; i < std::min(kAhead, runs.size()); ++i) fetch(runs[i]);
  int64_t written = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i + kAhead < runs.size()) fetch(runs[i + kAhead]);
    const PixelRun& r = runs[i];
    if (r.y < area.top() || r.y > area.bottom()) continue;
    const int x0 = std::max(r.x0, area.left()), x1 = std::min(r.x1, area.right() + 1);
    if (x0 >= x1) continue;
    auto* out = reinterpret_cast<uint32_t*>(out_bits + out_stride * r.y);
    const uint32_t* back = row_of(l.back, back_stride, back_bits, r.y - l.back_at.y()) - l.back_at.x();
    const uint32_t* drift = row_of(l.drift, drift_stride, drift_bits, r.y - l.back_at.y());
    const bool staged = stage_bits && r.y >= stage_area.top() && r.y <= stage_area.bottom();
    const uint32_t* stage = staged ? row_of(l.stage, stage_stride, stage_bits, r.y - l.stage_at.y()) - l.stage_at.x() : nullptr;
    const int s0 = staged ? std::max(x0, stage_area.left()) : x1, s1 = staged ? std::min(x1, stage_area.right() + 1) : x1;
    int u = ((x0 - l.drift_x) % w + w) % w;
    for (int x = x0; x < x1; ++x) {
      uint32_t c = blend_over(back[x], drift[u]);
      if (x >= s0 && x < s1) c = blend_over(c, stage[x]);
      out[x] = c;
      if (++u == w) u = 0;
    }
    written += x1 - x0;
  }
  return written;
}

void merge_runs(std::vector<PixelRun>& runs) {
  size_t n = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (n > 0 && runs[n - 1].y == runs[i].y && runs[i].x0 <= runs[n - 1].x1)
      runs[n - 1].x1 = std::max(runs[n - 1].x1, runs[i].x1);
    else
      runs[n++] = runs[i];
  }
  runs.resize(n);
}

}  // namespace lingfu
