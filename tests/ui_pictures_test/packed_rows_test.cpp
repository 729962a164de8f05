#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <random>
#include <vector>

#include "ui/crafting/cloud_sky.h"
#include "ui/sky.h"
#include "ui/window_push.h"

namespace lingfu {
namespace {

// The first row where two pictures differ, or -1.
int first_different_row(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) != 0) return y;
  return -1;
}

// Reads of a few pixels one after another along the rows, as a step's runs come (now and then
// one further left on the same row, as the drift's tile wraps), against the picture.
void expect_cursor_reads_match(const QImage& img, const PackedRows& packed) {
  std::mt19937 rng(7);
  PackedRows::Cursor cursor(packed);
  std::vector<uint32_t> scratch(size_t(img.width()));
  for (int y = 0; y < img.height(); y += 3) {
    for (int x = 0; x < img.width();) {
      const int n = std::min(int(rng() % 40) + 1, img.width() - x);
      const uint32_t* got = cursor.read(y, x, n, scratch.data());
      const auto* want = reinterpret_cast<const uint32_t*>(img.constScanLine(y)) + x;
      ASSERT_TRUE(std::equal(want, want + n, got)) << "row " << y << " from " << x << " for " << n;
      x += n + int(rng() % 30);
      if (rng() % 8 == 0) x = int(rng() % uint32_t(std::max(1, x)));
    }
  }
}

struct Pictures {
  const char* name;
  SkyPainter painter;
  int picture;
};

TEST(PackedRows, EverySkyPictureUnpacksToItselfAndIsSmaller) {
  const Pictures cases[] = {{"main", &paint_main_sky, 1}, {"main", &paint_main_sky, 2}, {"main", &paint_main_sky, 3},
                            {"clouds", &paint_cloud_set, 1}, {"clouds", &paint_cloud_set, 6}};
  for (const Pictures& c : cases) {
    for (double scale : {0.3, 0.6}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.picture << " at " << scale);
      const SkyPictures sky = c.painter(c.picture, scale);
      for (const QImage* img : {&sky.back, &sky.drift}) {
        const PackedRows packed(*img);
        ASSERT_EQ(packed.width(), img->width());
        ASSERT_EQ(packed.height(), img->height());
        EXPECT_EQ(first_different_row(packed.unpacked(img->format()), *img), -1);
        EXPECT_LT(packed.bytes(), img->sizeInBytes());
        expect_cursor_reads_match(*img, packed);
      }
    }
  }
}

TEST(PackedRows, StretchesAndLoosePixelsAtEveryPlaceOfARow) {
  // Row 0 one colour; row 1 every pixel its own; row 2 stretches one short of packing, just
  // packing, and one at the row's very end.
  const int w = 3 * PackedRows::kMinStretch + 5;
  QImage img(w, 3, QImage::Format_ARGB32_Premultiplied);
  img.fill(0xff102030);
  auto* r1 = reinterpret_cast<uint32_t*>(img.scanLine(1));
  for (int x = 0; x < w; ++x) r1[x] = 0x01000000u * uint32_t(x);
  auto* r2 = reinterpret_cast<uint32_t*>(img.scanLine(2));
  int x = 0;
  for (int i = 0; i < PackedRows::kMinStretch - 1; ++i) r2[x++] = 0xffaa0000u;
  r2[x++] = 1;
  for (int i = 0; i < PackedRows::kMinStretch; ++i) r2[x++] = 0xff00aa00u;
  r2[x++] = 2;
  r2[x++] = 3;
  while (x < w) r2[x++] = 0xff0000aau;
  const PackedRows packed(img);
  EXPECT_EQ(first_different_row(packed.unpacked(img.format()), img), -1);
  // Every read of every length at every column, each on its own.
  std::vector<uint32_t> scratch(static_cast<size_t>(w));
  for (int y = 0; y < 3; ++y)
    for (int from = 0; from < w; ++from)
      for (int n = 1; from + n <= w; ++n) {
        const uint32_t* got = packed.read(y, from, n, scratch.data());
        const auto* want = reinterpret_cast<const uint32_t*>(img.constScanLine(y)) + from;
        ASSERT_TRUE(std::equal(want, want + n, got)) << y << " " << from << " " << n;
      }
  EXPECT_EQ(PackedRows(QImage(4, 4, QImage::Format_Grayscale8)).height(), 0);
}

// Each pixel of the window worked out on its own: back, drift (tiled) and stage over each other.
uint32_t reference(const QImage& back, const QImage& drift, int drift_x, const QImage& stage, QPoint stage_at, int x,
                   int y) {
  const int w = drift.width();
  uint32_t c = blend_over(back.pixel(x, y), reinterpret_cast<const uint32_t*>(drift.constScanLine(y))[((x - drift_x) % w + w) % w]);
  const QPoint s = QPoint(x, y) - stage_at;
  if (stage.rect().contains(s)) c = blend_over(c, reinterpret_cast<const uint32_t*>(stage.constScanLine(s.y()))[s.x()]);
  return c;
}

TEST(ComposeRuns, WritesTheLayersAtTheRunsAndReadsTheStageOnlyWhereItHasInk) {
  const SkyPictures sky = paint_main_sky(2, 0.2);
  const QSize size = sky.back.size();
  QImage stage(size + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
  stage.fill(Qt::transparent);
  const QRect inked(10, 40, 60, 200);  // in the stage's pixels; its ink exactly this
  {
    QPainter p(&stage);
    p.fillRect(inked, QColor(60, 10, 30, 140));
  }
  const QPoint stage_at(-1, -1);
  const PackedRows back(sky.back), drift(sky.drift);
  // Runs on every fourth row across the whole width (over the tile's wrap) and short ones.
  std::vector<PixelRun> runs;
  for (int y = 0; y < size.height(); y += 4) {
    runs.push_back({y, 0, 12});
    runs.push_back({y, 20, size.width()});
  }
  const int drift_x = -137;
  const QRegion ink_region(inked.translated(stage_at));
  const QList<QRect> ink(ink_region.begin(), ink_region.end());
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known ? "ink known" : "ink unknown");
    QImage window(size, QImage::Format_RGB32);
    window.fill(0xff123456);
    // A stage pixel outside its ink is not read: there it may hold anything.
    QImage seen = stage.copy();
    if (known) seen.setPixel(inked.right() + 40, inked.top() + 1, 0xffffffff);
    PushLayers l{&back, QPoint(0, 0), &drift, drift_x, seen, stage_at,
                 known ? std::optional(ink) : std::nullopt};
    int64_t want_written = 0;
    for (const PixelRun& r : runs) want_written += std::min(r.x1, size.width()) - r.x0;
    EXPECT_EQ(compose_runs(window, runs, l), want_written);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const bool run = y % 4 == 0 && (x < 12 || x >= 20);
        const uint32_t want = run ? reference(sky.back, sky.drift, drift_x, stage, stage_at, x, y) : 0xff123456u;
        ASSERT_EQ(window.pixel(x, y), want) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace lingfu
