#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/game.h"
#include "core/model/lingshi.h"
#include "support/fakes.h"
#include "support/snapshot.h"
#include "ui/crafting/cloud_sky.h"
#include "ui/cultivation/xiulian_lingshi_card.h"
#include "ui/widgets/xiulian_widgets.h"
#include "ui/style.h"

namespace lingfu {
namespace {

constexpr int kSide = 150;  // the size a stone card shows its picture at

// Everything QtSvg says while a picture loads: it warns when a reference does not resolve (a
// gradient named wrong) and then draws without it.
struct SvgWarnings {
  SvgWarnings() {
    sink() = &said;
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
      if (sink()) sink()->append(msg);
    });
  }
  ~SvgWarnings() {
    qInstallMessageHandler(previous);
    sink() = nullptr;
  }
  static QStringList*& sink() {
    static QStringList* s = nullptr;
    return s;
  }
  QStringList said;
  QtMessageHandler previous;
};

QImage render_svg(const QString& path, const QColor& ground) {
  QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  img.fill(ground);
  QSvgRenderer svg(path);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  svg.render(&p, QRectF(0, 0, kSide, kSide));
  return img;
}

QImage render_gem(const QString& pic, int64_t level) {
  XiulianGem gem(nullptr, kSide);
  gem.set_stone(pic, level);
  QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  img.fill(style::kParchment);
  gem.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);  // no window ground under it
  return img;
}

// The largest difference of one colour channel between two pictures of one size.
int max_difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                       std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
    }
  return most;
}

// The share of pixels that differ from the ground: how much of the square the picture covers.
double covered(const QImage& img, const QColor& ground) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) != ground;
  return static_cast<double>(n) / (img.width() * img.height());
}

// A picture in the resources that this QtSvg draws as written: no filters (dropped without a
// word), no style sheets, text or linked images (they depend on what the renderer and its fonts
// make of them), no unresolved reference. Its view box.
QRectF expect_clean_svg(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString() << " is not in the resources";
  const QByteArray source = file.readAll();
  for (const char* skipped : {"<filter", "filter=", "<style", "<text", "<image"})
    EXPECT_FALSE(source.contains(skipped)) << path.toStdString() << ": " << skipped;
  SvgWarnings warnings;
  QSvgRenderer svg(path);
  EXPECT_TRUE(svg.isValid()) << path.toStdString();
  EXPECT_TRUE(warnings.said.isEmpty()) << path.toStdString() << ": " << warnings.said.join('\n').toStdString();
  return svg.viewBoxF();
}

TEST(StonePictures, EveryLevelLoadsCleanAndLooksItsOwn) {
  std::vector<QImage> seen;
  for (int64_t level = Lingshi::kMinLevel; level <= Lingshi::kMaxLevel; ++level) {
    SCOPED_TRACE(level);
    const QString path = Lingshi::pic_for_level(level);
    const QRectF box = expect_clean_svg(path);
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.width(), box.height()) << "drawn into a square slot";
    const QImage img = render_svg(path, style::kParchment);
    // A stone, not a speck or a filled square.
    const double c = covered(img, style::kParchment);
    EXPECT_GT(c, 0.3);
    EXPECT_LT(c, 0.97);
    for (std::size_t other = 0; other < seen.size(); ++other)
      EXPECT_NE(img, seen[other]) << "level " << level << " looks like level " << other + 1;
    seen.push_back(img);
  }
}

// Rows in which two columns of a picture differ sharply in cover.
int sharp_rows(const QImage& img, int a, int b) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) n += std::abs(qAlpha(img.pixel(a, y)) - qAlpha(img.pixel(b, y))) > 64;
  return n;
}

// The crafting screen's eight cloud sets: clean pictures of the whole canvas, a sky that hides
// what lies behind it, sets that differ, and drifting clouds that wrap round the canvas's width
// without a cut (a cloud over one edge is drawn again over the other).
TEST(CloudPictures, EverySetLoadsCleanCoversTheCanvasAndWraps) {
  std::vector<QImage> seen;
  for (int set = 1; set <= kCloudSets; ++set) {
    SCOPED_TRACE(set);
    for (const char* layer : {"sky", "moon", "clouds", "drift"})
      EXPECT_EQ(expect_clean_svg(cloud_picture_path(set, QString::fromLatin1(layer))), QRectF(0, 0, 1500, 3200))
          << layer;
    const SkyPictures pictures = paint_cloud_set(set, 0.2);
    ASSERT_EQ(pictures.back.size(), QSize(300, 640));
    ASSERT_EQ(pictures.drift.size(), QSize(300, 640));
    // The sky alone covers the canvas: nothing of the ink beneath shows.
    QImage sky(300, 640, QImage::Format_ARGB32_Premultiplied);
    sky.fill(Qt::transparent);
    {
      QPainter p(&sky);
      QSvgRenderer(cloud_picture_path(set, QStringLiteral("sky"))).render(&p, QRectF(sky.rect()));
    }
    int see_through = 0;
    for (int y = 0; y < sky.height(); ++y)
      for (int x = 0; x < sky.width(); ++x) see_through += qAlpha(sky.pixel(x, y)) < 255;
    EXPECT_EQ(see_through, 0);
    // Clouds, not an empty or a filled layer.
    const double c = covered(pictures.drift, Qt::transparent);
    EXPECT_GT(c, 0.05);
    EXPECT_LT(c, 0.6);
    // Across the seam (last column, then the first again) no sharper than between any two
    // neighbouring columns inside: a cut cloud would show a straight edge there.
    int inside = 0;
    for (int x = 0; x + 1 < pictures.drift.width(); ++x) inside = std::max(inside, sharp_rows(pictures.drift, x, x + 1));
    EXPECT_LE(sharp_rows(pictures.drift, pictures.drift.width() - 1, 0), inside);
    for (std::size_t other = 0; other < seen.size(); ++other)
      EXPECT_NE(pictures.back, seen[other]) << "set " << set << " looks like set " << other + 1;
    seen.push_back(pictures.back);
  }
}

// The eight sets side by side, each as the screen shows it (back and drift), only for looking
// at: the snapshots target takes it, the suite does not (what can fail is checked above).
TEST(CloudPictures, PicturesOnlyAllSets) {
  constexpr int kPad = 12;
  const double scale = 0.16;
  const QSize one = sky_picture_size(scale);
  QImage sheet(kCloudSets * (one.width() + kPad) + kPad, one.height() + 2 * kPad, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(style::kParchment);
  {
    QPainter p(&sheet);
    for (int set = 1; set <= kCloudSets; ++set) {
      const SkyPictures pictures = paint_cloud_set(set, scale);
      const QPoint at(kPad + (set - 1) * (one.width() + kPad), kPad);
      p.drawImage(at, pictures.back);
      p.drawImage(at, pictures.drift);
    }
  }
  EXPECT_TRUE(testing::snapshot(sheet, QStringLiteral("zhifu_cloud_sets")));
}

// The stone card's gem shows the level's picture, not its drawn stand-in.
TEST(StonePictures, GemShowsThePictureNotTheStandIn) {
  for (int64_t level : {int64_t{1}, int64_t{5}, int64_t{9}}) {
    SCOPED_TRACE(level);
    const QImage with_picture = render_gem(Lingshi::pic_for_level(level), level);
    EXPECT_NE(with_picture, render_gem(QString(), level));
    // The gem blits the picture drawn once for its size: equal but for rounding.
    EXPECT_LE(max_difference(with_picture, render_svg(Lingshi::pic_for_level(level), style::kParchment)), 2);
  }
}

// The nine pictures on parchment and on ink, and the nine stone cards as the cultivation panel
// shows them, for looking at.
TEST(StonePictures, Snapshots) {
  style::load_game_font();
  constexpr int kPad = 20;
  QImage sheet(9 * (kSide + kPad) + kPad, 2 * (kSide + 2 * kPad), QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&sheet);
    p.fillRect(0, 0, sheet.width(), kSide + 2 * kPad, style::kParchment);
    p.fillRect(0, kSide + 2 * kPad, sheet.width(), kSide + 2 * kPad, style::kInk);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 9; ++i) {
      QSvgRenderer svg(Lingshi::pic_for_level(i + 1));
      const int x = kPad + i * (kSide + kPad);
      svg.render(&p, QRectF(x, kPad, kSide, kSide));
      svg.render(&p, QRectF(x, kSide + 3 * kPad, kSide, kSide));
    }
  }
  EXPECT_TRUE(testing::snapshot(sheet, QStringLiteral("lingshi_pictures")));

  testing::TestGame tg;
  tg.confirm_clock();
  QWidget strip;
  strip.setStyleSheet(style::game_stylesheet());
  strip.resize(9 * (XiulianLingshiCard::kSize.width() + kPad) + kPad,
               XiulianLingshiCard::kSize.height() + 2 * kPad);
  for (int level = 1; level <= 9; ++level) {
    tg.random.push(level * 11);  // every grade shows up along the strip
    tg.random.push(99 + level);  // save-name draw
    auto stone = std::make_shared<Lingshi>(tg.game->saves(), level);
    stone->open_lingshi();
    auto* card = new XiulianLingshiCard(tg.game->bus, &strip);
    card->move(kPad + (level - 1) * (XiulianLingshiCard::kSize.width() + kPad), kPad);
    card->set_lingshi_info(stone);
  }
  QWidget* cards = &strip;
  EXPECT_TRUE(testing::snapshot(cards, QStringLiteral("lingshi_cards")));
}

}  // namespace
}  // namespace lingfu
