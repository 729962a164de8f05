#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <memory>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "support/fakes.h"
#include "support/pictures.h"
#include "support/snapshot.h"
#include "support/click.h"
#include "support/cultivation.h"
#include "ui/battle/battle_screen.h"
#include "ui/battle/field_view.h"
#include "ui/battle/fuzhuan_entry.h"
#include "ui/battle/select_window.h"
#include "ui/game_window.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "window_picture.h"
#include "x_server.h"

namespace lingfu::testing {
namespace {

// The field in a real X window: a short fight runs on the game clock, handed the real time
// that passes, with the stage's own frame clock drawing it; then the picture the X server holds
// is compared with a fresh drawing of the same world.
class FieldWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_server().skip_reason.empty()) GTEST_SKIP() << "no real window: " << x_server().skip_reason;
    style::load_game_font();
    t.confirm_clock();
    window = std::make_unique<GameWindow>(*t.game);
    window->shell().show_base(new QWidget);  // nothing over the field
    // Fitted to the laptop-sized screen, frame and all: import reads only what is on it.
    const QRect free_area = QGuiApplication::primaryScreen()->availableGeometry();
    window->resize(GameWindow::fitted_size(GameWindow::kDefaultSize, free_area));
    window->move(free_area.topLeft());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Lets the event loop run for `ms` of real time; while `fighting`, the game clock is handed
  // the time that passed, as the running program hands it.
  void run(int ms, bool fighting) {
    QElapsedTimer e;
    e.start();
    int64_t handed = 0;
    while (e.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QTest::qSleep(4);
      if (fighting) {
        const int64_t now = e.nsecsElapsed() / 1000;
        t.game->game_clock.advance(std::chrono::microseconds(now - handed));
        handed = now;
      }
    }
  }

  // What the X server holds for the window, read back by ImageMagick's import.
  QImage x_picture() {
    QProcess import;
    import.start("import", {"-window", QString::number(window->winId()), "png:-"});
    if (!import.waitForFinished(10000)) return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
  }

  void expect_clean(const QString& step) {
    const QImage seen = x_picture();
    ASSERT_FALSE(seen.isNull()) << "import read nothing";
    expect_as_fresh(seen, *window, QStringLiteral("xwindow_field_%1").arg(step));
  }

  // A real press through the X server, where `at` lies in the window's viewport.
  void xpress(QPoint at) {
    const QPoint g = window->viewport()->mapToGlobal(at);
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove", "--sync", QString::number(g.x()), QString::number(g.y()), "click", "1"});
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    run(150, false);
  }
  void xclick(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible()) << describe(b) << " is not shown";
    xpress(point_in_view(b));
  }
  // A point of the field (the canvas's game pixels) as the window shows it.
  QPoint field_in_view(QPointF at) const {
    return window->mapFromScene(window->stage()->graphicsProxyWidget()->mapToScene(at));
  }

  TestGame t;
  std::unique_ptr<GameWindow> window;
};

// The battle as a player meets it: defence points placed by presses on the placing layer, the
// talisman chosen in the selection window and used from the bar, a few seconds of fight; the
// X server's picture then holds what a fresh drawing of the screen over its field shows.
TEST_F(FieldWindowTest, PointsPlacedByPressesAndAShortFight) {
  t.game->bag.fight_fuzhuan_info[QStringLiteral("金气符")] = 5;
  // Energy for the stage's pool: a full technique.
  place_gongfa(*t.game, 1, 100000, QStringLiteral("金"));
  t.game->fight.set_level_info(1);
  BattleScreen* b = window->shell().show_battle();
  ASSERT_NE(b->field_view(), nullptr);
  run(300, false);
  xclick(b->place_button());
  const QPointF points[] = {{750, 1150}, {1150, 1600}, {750, 2050}};
  for (QPointF p : points) xpress(field_in_view(p));
  ASSERT_EQ(t.game->fight.player_set_point.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(t.game->fight.player_set_point[i].x(), points[i].x(), 4);
    EXPECT_NEAR(t.game->fight.player_set_point[i].y(), points[i].y(), 4);
  }
  xclick(b->placing_layer()->close_button());
  expect_clean("screen_points");

  xclick(b->choose_button());
  SelectWindow* w = b->select_window();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->entries().empty());
  FuzhuanEntry* e = w->entries().front();
  if (!e->action_button()->isVisible()) {
    xclick(e->picture_button());
    // The detail window the picture opened goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->shell().escape();
    run(150, false);
  }
  xclick(e->action_button());
  xclick(w->close_button());
  xclick(b->start_button());
  ASSERT_FALSE(b->bar().empty());
  FuzhuanEntry* in_bar = b->bar().front();
  if (!in_bar->action_button()->isVisible()) xclick(in_bar->picture_button());
  xclick(in_bar->action_button());
  EXPECT_EQ(t.game->bag.fight_fuzhuan_info[QStringLiteral("金气符")], 4);
  run(3000, true);
  EXPECT_GT(b->world().balls().size() + b->world().steps(), 0u);
  run(300, false);
  expect_clean("screen_fight");
}

TEST_F(FieldWindowTest, AShortFightShowsWhatTheWorldHolds) {
  FightInfo& f = t.game->fight;
  f.chuantou_level = 2;
  f.replay_level = 1;
  f.set_level_info(1);
  BattleWorld world(t.game->game_clock, f);
  FieldView view(window->stage()->scene(), world, f);
  for (QPointF p : {QPointF(750, 1150), QPointF(1150, 1600), QPointF(750, 2050)}) f.add_player_point(p);
  run(300, false);
  expect_clean("points");

  f.has_selected_fuzhuan.base = {QStringLiteral("金气符")};
  f.start_fight();
  view.set_show_enemy_line(true);
  for (int i = 0; i < 40; ++i) f.all_bullet.push_back({QStringLiteral("金"), 4, 5, 6});
  // The spawned enemies would take longer than this fight to walk in from the edges: a few
  // stand near the route already.
  for (int i = 0; i < 6; ++i) {
    BattleEnemy e = BattleWorld::set_enemy_info_by_level(1, f.enemy_born_pos, t.random);
    e.x = 300 + 180 * i;
    e.y = 700 + 60 * i;
    e.HP = 40;
    world.add_enemy(e);
  }
  run(4000, true);
  ASSERT_GT(world.balls().size(), 0u);
  ASSERT_GT(world.enemies().size(), 0u);
  // The clock stands: the frames that follow have nothing new to draw.
  run(300, false);
  expect_clean("fight");

  f.pause();
  run(1500, true);  // the shrinks end, the step stops, the frames sleep
  EXPECT_FALSE(world.needs_time());
  expect_clean("paused");
}

}  // namespace
}  // namespace lingfu::testing
