#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "support/fakes.h"
#include "ui/game_window.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {
namespace {

// A laptop's 1366 x 768 screen with a 28-pixel panel: the default 450 x 960 window would put
// the navigation row and the bottom bar below the screen's edge.
TEST(WindowSizeTest, OpensFittedToTheFreeAreaWithTheCanvasAspect) {
  struct Case {
    const char* name;
    QSize wanted;
    QRect available;
    QSize expected;
  };
  const Case cases[] = {
      {"laptop", GameWindow::kDefaultSize, {0, 28, 1366, 740}, {324, 692}},
      {"full HD: as it is", GameWindow::kDefaultSize, {0, 0, 1920, 1050}, {450, 960}},
      {"a remembered large size on the laptop", {900, 1920}, {0, 28, 1366, 740}, {324, 692}},
      {"a remembered wide size that fits", {800, 600}, {0, 0, 1920, 1050}, {800, 600}},
      {"nothing remembered", {}, {0, 0, 1920, 1050}, {450, 960}},
      {"a tiny screen stops at the minimum",
       GameWindow::kDefaultSize,
       {0, 0, 100, 200},
       GameWindow::kMinimumSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QSize s = GameWindow::fitted_size(c.wanted, c.available);
    EXPECT_EQ(s, c.expected);
    if (c.wanted == GameWindow::kDefaultSize && s != GameWindow::kMinimumSize) {
      EXPECT_NEAR(double(s.width()) / s.height(), 450.0 / 960.0, 0.005);
      EXPECT_LE(s.height() + GameWindow::kFrameAllowance.height(), c.available.height());
    }
  }
}

TEST(WindowSizeTest, RemembersTheSizeThePlayerLeftIt) {
  style::load_game_font();
  testing::TestGame t;
  QTemporaryDir dir;
  QSettings settings(dir.filePath("lingfu.conf"), QSettings::IniFormat);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  {
    GameWindow w(*t.game);
    w.restore_size(settings, available);
    EXPECT_EQ(w.size(), GameWindow::fitted_size(GameWindow::kDefaultSize, available));
    w.show();
    w.resize(300, 500);
    EXPECT_EQ(settings.value(GameWindow::kSizeKey).toSize(), QSize(300, 500));
  }
  GameWindow again(*t.game);
  again.restore_size(settings, available);
  EXPECT_EQ(again.size(), QSize(300, 500));
  EXPECT_FALSE(again.windowIcon().isNull());
}

}  // namespace
}  // namespace lingfu
