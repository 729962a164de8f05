// The element marks: each of the eleven cut in a shape of its own, told apart without colour
// even at the size the cultivation panel shows them in a small window.
#include <gtest/gtest.h>

#include <QPainter>

#include "core/tools/color_tool.h"
#include "core/tools/elements.h"
#include "support/snapshot.h"
#include "ui/element_gem.h"
#include "ui/style.h"

namespace lingfu::testing {
namespace {

// The gem's outline filled, at `side` pixels, as a mask of covered pixels.
std::vector<bool> mask(int element, int side) {
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(ElementGem::shape_of(element, QRectF(0, 0, side, side)), Qt::black);
  p.end();
  std::vector<bool> out;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) out.push_back(qAlpha(img.pixel(x, y)) > 127);
  return out;
}

TEST(ElementGemTest, EachElementHasItsOwnShapeReadableWhenSmall) {
  // 56 game pixels (the panel's mark) in the default 450-wide window is 17 device pixels.
  constexpr int kSide = 17;
  std::vector<std::vector<bool>> masks;
  for (const Element& e : elements()) masks.push_back(mask(e.index, kSide));
  for (size_t a = 0; a < masks.size(); ++a) {
    for (size_t b = a + 1; b < masks.size(); ++b) {
      int differ = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
      EXPECT_GE(differ, kSide * kSide / 12) << elements()[a].name.toStdString() << " and "
                                             << elements()[b].name.toStdString() << " look alike";
    }
  }
}

// The mark takes its shape from the colour it is given (the element's own); any other colour
// is a plain round gem.
TEST(ElementGemTest, TheColourNamesTheShape) {
  ElementGem gem(nullptr, 60);
  for (const Element& e : elements()) {
    gem.set_color(color_tool::get_attr_color(e.name));
    EXPECT_EQ(gem.element(), e.index) << e.name.toStdString();
  }
  gem.set_color(color_tool::kUnknownColor);
  EXPECT_EQ(gem.element(), -1);
}

TEST(ElementGemTest, PicturesOnlyAllElevenMarks) {
  style::load_game_font();
  // Each mark large and at the small sizes screens use, on a dark panel and on parchment.
  const int sizes[] = {120, 80, 56};
  QImage sheet(11 * 140, 2 * 280, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&sheet);
  p.fillRect(QRect(0, 0, sheet.width(), 280), style::kInk);
  p.fillRect(QRect(0, 280, sheet.width(), 280), style::kParchment);
  for (const Element& e : elements()) {
    for (int band = 0; band < 2; ++band) {
      int y = band * 280 + 10;
      for (int side : sizes) {
        ElementGem gem(nullptr, side);
        gem.set_color(e.color);
        gem.render(&p, QPoint(e.index * 140 + (140 - side) / 2, y), QRegion(), QWidget::DrawChildren);
        y += side + 6;
      }
    }
  }
  p.end();
  ASSERT_TRUE(save_snapshot(sheet, snapshot_dir(), QStringLiteral("element_gems")));
}

}  // namespace
}  // namespace lingfu::testing
