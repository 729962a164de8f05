#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/settings_file.h"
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

// Written where and as QSettings kept it, so builds before and after read each other's size.
TEST(WindowSizeTest, RemembersTheSizeThePlayerLeftIt) {
  style::load_game_font();
  testing::TestGame t;
  QTemporaryDir dir;
  const QString path = dir.filePath("lingfu.conf");
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  {
    SettingsFile settings(path);
    GameWindow w(*t.game);
    w.restore_size(settings, available);
    EXPECT_EQ(w.size(), GameWindow::fitted_size(GameWindow::kDefaultSize, available));
    w.show();
    w.resize(300, 500);
    EXPECT_EQ(settings.size(GameWindow::kSizeKey), QSize(300, 500));
  }
  EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(GameWindow::kSizeKey).toSize(), QSize(300, 500));
  SettingsFile settings(path);
  GameWindow again(*t.game);
  again.restore_size(settings, available);
  EXPECT_EQ(again.size(), QSize(300, 500));
  EXPECT_FALSE(again.windowIcon().isNull());
  {
    QSettings earlier(path, QSettings::IniFormat);
    earlier.setValue(GameWindow::kSizeKey, QSize(320, 680));
    earlier.setValue("other/key", 7);
  }
  SettingsFile from_earlier(path);
  EXPECT_EQ(from_earlier.size(GameWindow::kSizeKey), QSize(320, 680));
  from_earlier.set_size(GameWindow::kSizeKey, QSize(1000, 1500));
  ASSERT_TRUE(from_earlier.save());
  // (of another length: QSettings keeps a file it read until its size or time changes)
  QSettings read_back(path, QSettings::IniFormat);
  EXPECT_EQ(read_back.value(GameWindow::kSizeKey).toSize(), QSize(1000, 1500));
  EXPECT_EQ(read_back.value("other/key").toInt(), 7) << "a key of another build was lost";
}

}  // namespace
}  // namespace lingfu
