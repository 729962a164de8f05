#include <gtest/gtest.h>

#include <cmath>

#include "core/crafting/brush_stamp.h"

namespace lingfu {
namespace {

TEST(Lanczos, WeightsSumToOneAndAFlatPlaneStaysFlat) {
  LanczosFilter f;
  for (auto [src, dst] : {std::pair{24, 14}, std::pair{24, 16}, std::pair{24, 40}, std::pair{32, 2}}) {
    SCOPED_TRACE(dst);
    const LanczosFilter::Axis& a = f.axis(src, dst);
    for (int i = 0; i < dst; ++i) {
      double sum = 0;
      for (int k = 0; k < a.stride; ++k) sum += a.weights[static_cast<std::size_t>(i) * a.stride + k];
      EXPECT_NEAR(sum, 1.0, 1e-5);
    }
    std::vector<float> flat(src * src, 0.6f), out(dst * dst);
    f.resample(flat.data(), src, src, out.data(), dst, dst);
    for (float v : out) EXPECT_NEAR(v, 0.6f, 1e-4);
  }
  EXPECT_DOUBLE_EQ(LanczosFilter::kernel(0), 1.0);
  EXPECT_NEAR(LanczosFilter::kernel(1), 0.0, 1e-12);
  EXPECT_EQ(LanczosFilter::kernel(2.5), 0.0);
}

TEST(Lanczos, ResampleKeepsAnEdgeWhereItWas) {
  // Left half dark, right half lit: the halves keep their sides after shrinking.
  LanczosFilter f;
  std::vector<float> src(32 * 32), out(8 * 8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) src[y * 32 + x] = x < 16 ? 0.0f : 1.0f;
  f.resample(src.data(), 32, 32, out.data(), 8, 8);
  EXPECT_NEAR(out[0], 0.0f, 0.02f);
  EXPECT_NEAR(out[7], 1.0f, 0.02f);
  EXPECT_GT(out[4], out[3]);
}

TEST(BrushStamp, TurnsWithItsParameterAndBlendsCentred) {
  BrushSource source;
  EXPECT_NE(source.mask(0.0), source.mask(0.25));  // turned
  EXPECT_EQ(source.mask(0.001), source.mask(0.0));  // one picture per step
  EXPECT_EQ(BrushSource::step_of(0.9999), BrushSource::kAngleSteps - 1);

  QImage paper(100, 100, QImage::Format_ARGB32_Premultiplied);
  paper.fill(QColor(255, 255, 0));
  BrushStamp stamp;
  stamp.draw(paper, QPointF(50, 50), QColor(200, 30, 30), 14, 0.3);
  const QColor centre = paper.pixelColor(50, 50);
  EXPECT_GT(centre.red(), 150);
  EXPECT_LT(centre.green(), 200);  // the ink covers the yellow
  EXPECT_EQ(centre.alpha(), 255);
  // Outside the 14 x 14 square starting at (43, 43) nothing changed.
  for (QPoint p : {QPoint(42, 50), QPoint(57, 50), QPoint(50, 42), QPoint(50, 57)})
    EXPECT_EQ(paper.pixelColor(p), QColor(255, 255, 0)) << p.x() << "," << p.y();
  // Clipped at the paper's corner without touching memory outside it.
  stamp.draw(paper, QPointF(0, 0), QColor(0, 0, 255), 40, 0.7);
  EXPECT_LT(paper.pixelColor(2, 2).red(), 100);
}

}  // namespace
}  // namespace lingfu
