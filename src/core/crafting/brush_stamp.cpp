/*
 * Paints brush stamps onto a paper image. BrushSource draws a large coverage mask for each slant
 * and keeps it, LanczosFilter scales that mask to the brush size, BrushStamp::render colours it
 * into a premultiplied image, and blend_over lays it on the paper. The filter's scratch plane and
 * the stamp image are reused from call to call, so a rendered stamp holds only until the next
 * render.
 */
#include "core/crafting/brush_stamp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lingfu {

double LanczosFilter::kernel(double x) {
  x = std::abs(x);
  // The formula below would divide zero by zero here; its limit is 1.
  if (x < 1e-9) return 1.0;
  if (x >= kLobes) return 0.0;
  const double px = std::numbers::pi * x;
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

const LanczosFilter::Axis& LanczosFilter::axis(int src, int dst) {
  const auto key = std::make_pair(src, dst);
  if (auto it = axes_.find(key); it != axes_.end()) return it->second;
  Axis a;
  const double scale = static_cast<double>(src) / dst;
  // Shrinking widens the kernel so every source sample is heard.
  const double spread = std::max(scale, 1.0);
  const double support = kLobes * spread;
  a.stride = static_cast<int>(std::ceil(support * 2)) + 1;
  a.first.resize(dst);
  a.weights.assign(static_cast<std::size_t>(dst) * a.stride, 0.0f);
  for (int i = 0; i < dst; ++i) {
    // Lines up pixel centres, not corners: shrinking 128 samples to 32 gives a scale of 4, so
    // output 0 is centred at 1.5, the middle of samples 0 to 3.
    const double centre = (i + 0.5) * scale - 0.5;
    int lo = static_cast<int>(std::floor(centre - support)) + 1;
    int hi = static_cast<int>(std::ceil(centre + support)) - 1;
    lo = std::max(lo, 0);
    hi = std::min(hi, src - 1);
    hi = std::min(hi, lo + a.stride - 1);
    double sum = 0;
    std::vector<double> w(static_cast<std::size_t>(hi - lo + 1));
    for (int j = lo; j <= hi; ++j) sum += w[j - lo] = kernel((j - centre) / spread);
    // Every output reads a full window of `stride` samples inside the source (zero weights
    // pad it), so the loops below run a fixed count.
    const int base = src >= a.stride ? std::clamp(lo, 0, src - a.stride) : 0;
    a.first[i] = base;
    for (int j = lo; j <= hi; ++j)
      a.weights[static_cast<std::size_t>(i) * a.stride + (j - base)] =
          static_cast<float>(sum != 0 ? w[j - lo] / sum : 0);
  }
  return axes_.emplace(key, std::move(a)).first->second;
}

void LanczosFilter::resample(const float* src, int w, int h, float* out, int dw, int dh) {
  // This reference is still used after the second axis call, which may add an entry, so axes_ must
  // be a container that keeps references valid as it grows.
  const Axis& ax = axis(w, dw);
  const Axis& ay = axis(h, dh);
  // Columns first, whole source rows at a time (contiguous, so the compiler vectorises them):
  // dh x w.
  tmp_.assign(static_cast<std::size_t>(dh) * w, 0.0f);
  for (int j = 0; j < dh; ++j) {
    const float* wt = ay.weights.data() + static_cast<std::size_t>(j) * ay.stride;
    const int f = ay.first[j];
    const int n = std::min(ay.stride, h - f);
    float* __restrict t = tmp_.data() + static_cast<std::size_t>(j) * w;
    for (int k = 0; k < n; ++k) {
      const float wk = wt[k];
      if (wk == 0.0f) continue;
      const float* __restrict row = src + static_cast<std::size_t>(f + k) * w;
      for (int x = 0; x < w; ++x) t[x] += wk * row[x];
    }
  }
  // Then rows: dh x dw, over the few taps of each output.
  for (int j = 0; j < dh; ++j) {
    const float* t = tmp_.data() + static_cast<std::size_t>(j) * w;
    float* o = out + static_cast<std::size_t>(j) * dw;
    for (int i = 0; i < dw; ++i) {
      const float* wt = ax.weights.data() + static_cast<std::size_t>(i) * ax.stride;
      const float* in = t + ax.first[i];
      const int n = std::min(ax.stride, w - ax.first[i]);
      float acc = 0;
      for (int k = 0; k < n; ++k) acc += wt[k] * in[k];
      // The kernel has negative lobes, so sharp edges can overshoot below 0 or above 1. render
      // turns these values into unsigned channels and needs them in range.
      o[i] = std::clamp(acc, 0.0f, 1.0f);
    }
  }
}

// Maps r from 0 to 1 onto the stored slants; r = 1 and above share the last step, and negative
// values use the first.
int BrushSource::step_of(double r) {
  const int s = static_cast<int>(std::floor(r * kAngleSteps));
  return std::clamp(s, 0, kAngleSteps - 1);
}

const std::vector<float>& BrushSource::mask(double r) {
  const int step = step_of(r);
  std::vector<float>& m = masks_[step];
  // An empty vector marks a slant not drawn yet, so each step is worked out once, at its first
  // use.
  if (!m.empty()) return m;
  m.resize(kSize * kSize);
  // A tip has no front or back: half a turn covers every slant.
  const double angle = std::numbers::pi * step / kAngleSteps;
  const double c = std::cos(angle), s = std::sin(angle);
  const double half = kSize / 2.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
      const double u = dx * c + dy * s;   // along the tip
      const double v = -dx * s + dy * c;  // across it
      // Layer one, the ink body: an ellipse whose rim fades over a tenth of its radius.
      const double e = std::sqrt((u / 0.92) * (u / 0.92) + (v / 0.62) * (v / 0.62));
      // The body is solid up to e = 0.88 and gone at e = 1; at e = 0.94 it is 0.5.
      const double body = std::clamp((1.0 - e) / 0.12, 0.0, 1.0);
      // Layer two, the bristles: hair lines across the tip, thinning toward its ends.
      const double hair = 0.5 + 0.5 * std::cos(v * 7.0 * std::numbers::pi + 0.6 * u);
      const double bristle = hair * (1.0 - 0.45 * std::abs(u));
      // Bristles only modulate the body: a gap between hairs keeps 0.62 of it and a full hair at
      // the middle reaches 1, so the mask stays within 0 to 1.
      m[static_cast<std::size_t>(y) * kSize + x] = static_cast<float>(body * (0.62 + 0.38 * bristle));
    }
  }
  return m;
}

// Both images must hold 32-bit premultiplied pixels, since rows are read as uint32_t. Only the
// part of the stamp that lies on dst is visited, so a stamp partly or wholly outside is fine.
void blend_over(QImage& dst, const QImage& stamp, QPoint top_left) {
  const int x0 = std::max(top_left.x(), 0), y0 = std::max(top_left.y(), 0);
  const int x1 = std::min(top_left.x() + stamp.width(), dst.width());
  const int y1 = std::min(top_left.y() + stamp.height(), dst.height());
  for (int y = y0; y < y1; ++y) {
    auto* d = reinterpret_cast<uint32_t*>(dst.scanLine(y));
    const auto* s = reinterpret_cast<const uint32_t*>(stamp.constScanLine(y - top_left.y()));
    for (int x = x0; x < x1; ++x) {
      const uint32_t sp = s[x - top_left.x()];
      const uint32_t sa = sp >> 24;
      if (sa == 0) continue;
      const uint32_t inv = 255 - sa;
      const uint32_t dp = d[x];
      // Both premultiplied: out = src + dst * (1 - src alpha), two channels per multiply.
      uint32_t rb = (dp & 0x00ff00ffu) * inv;
      uint32_t ag = ((dp >> 8) & 0x00ff00ffu) * inv;
      // Adding the high byte and 0x80 before the shift divides by 255 with rounding: 200 × 127 =
      // 25400, plus 99 plus 128 is 25627, and >> 8 gives 100. The largest sum, 65025 + 254 + 128,
      // stays under 65536, so no channel carries into its neighbour.
      rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
      // No final shift here: alpha and green already sit in the high byte of each half, which is
      // their place in the pixel.
      ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
      // A plain add cannot overflow a channel, because a premultiplied source channel is at most
      // sa and the scaled destination at most 255 - sa.
      d[x] = sp + (rb | ag);
    }
  }
}

const QImage& BrushStamp::render(const QColor& color, int size, double r) {
  size = std::max(size, 1);
  // The old image is kept while the size stays the same; it needs no clearing, as every pixel is
  // written below.
  if (stamp_.width() != size) stamp_ = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
  plane_.resize(static_cast<std::size_t>(size) * size);
  filter_.resample(source_.mask(r).data(), BrushSource::kSize, BrushSource::kSize, plane_.data(), size, size);
  const float cr = static_cast<float>(color.red()), cg = static_cast<float>(color.green()),
              cb = static_cast<float>(color.blue()), ca = static_cast<float>(color.alphaF());
  for (int y = 0; y < size; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(stamp_.scanLine(y));
    const float* p = plane_.data() + static_cast<std::size_t>(y) * size;
    for (int x = 0; x < size; ++x) {
      // Coverage times the colour's own alpha scales all four channels: coverage 0.5 of an opaque
      // colour with red 200 gives alpha 128 and red 100.
      const float a = p[x] * ca;
      const auto ch = [a](float v) { return static_cast<uint32_t>(v * a + 0.5f); };
      line[x] = (static_cast<uint32_t>(a * 255.0f + 0.5f) << 24) | (ch(cr) << 16) | (ch(cg) << 8) | ch(cb);
    }
  }
  return stamp_;
}

QPoint BrushStamp::top_left(QPointF pos, int size) {
  // floor rounds the same way on both sides of zero: a size of 5 at x = 1 gives -1.5 and so -2,
  // where a bare cast would give -1 and shift stamps near the edge.
  return QPoint(static_cast<int>(std::floor(pos.x() - size / 2.0)),
                static_cast<int>(std::floor(pos.y() - size / 2.0)));
}

void BrushStamp::draw(QImage& paper, QPointF pos, const QColor& color, int size, double r) {
  blend_over(paper, render(color, size, r), top_left(pos, size));
}

}  // namespace lingfu
