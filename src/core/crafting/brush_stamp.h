#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace lingfu {

// A short separable Lanczos filter (two lobes). Weights are worked out once per pair of sizes
// and kept, so a resample is only multiply-adds.
class LanczosFilter {
 public:
  static constexpr int kLobes = 2;

  // One axis from `src` samples to `dst`: output i reads `stride` weights starting at first[i].
  struct Axis {
    int stride = 0;
    std::vector<int> first;
    std::vector<float> weights;  // dst * stride, zero-padded
  };
  const Axis& axis(int src, int dst);

  // A single-channel w x h plane to dw x dh; the result is clamped to 0..1, as the filter's
  // negative lobes may ring past it.
  void resample(const float* src, int w, int h, float* out, int dw, int dh);

  static double kernel(double x);

 private:
  std::map<std::pair<int, int>, Axis> axes_;
  std::vector<float> tmp_;
};

// The brush tip: two layers of coverage, an ink body (a soft, slanted ellipse) and bristle
// streaks running along it, both turned by the same parameter. Each of kAngleSteps turns is
// drawn once, when first asked for.
class BrushSource {
 public:
  static constexpr int kSize = 24;
  static constexpr int kAngleSteps = 64;

  // Coverage 0..1, kSize * kSize, row by row, for the turn r in [0, 1).
  const std::vector<float>& mask(double r);
  static int step_of(double r);

 private:
  std::array<std::vector<float>, kAngleSteps> masks_;
};

// Source-over of a premultiplied ARGB stamp onto a premultiplied ARGB picture, clipped to it.
void blend_over(QImage& dst, const QImage& stamp, QPoint top_left);

// The brush stamp: the source turned by r, resampled to size x size with our Lanczos filter,
// tinted with the ink and blended onto the paper centred on the position.
class BrushStamp {
 public:
  // The tinted, premultiplied stamp; reuses its image while the size stays.
  const QImage& render(const QColor& color, int size, double r);
  void draw(QImage& paper, QPointF pos, const QColor& color, int size, double r);
  // Where a stamp of that size lands: top-left at the position minus half the size.
  static QPoint top_left(QPointF pos, int size);

  BrushSource& source() { return source_; }

 private:
  LanczosFilter filter_;
  BrushSource source_;
  std::vector<float> plane_;
  QImage stamp_;
};

}  // namespace lingfu
