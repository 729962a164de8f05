/*
 * Takes the start screen from its first shown frame to the main screen, with ticks called by hand,
 * the network time answered by hand and logins made in the sandbox store's own window. The
 * anti-addiction code in the sandbox settings decides what follows a login: on to the main screen,
 * back to an earlier tick, or a full stop. The store's request counter shows how often a login was
 * asked for, and it starts again at zero with each newly opened game. The remaining tests cover
 * the login file, the sky's frame clock, the settings read from the environment and the moment of
 * the first time request.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui/sky.h"
#include "ui/stage.h"
#include "support/planted.h"
#include "ui_platform_test/sandbox_fixture.h"

namespace lingfu::testing {
namespace {

using StartScreenTest = SandboxFixture;

// Logs in through the sandbox's window, as a new player does.
void log_in(sandbox::StoreSandbox& store, const QString& nickname) {
  sandbox::LoginWindow* w = store.login_window();
  // A failed assertion here returns from this helper alone and the calling test runs on, so the
  // tests check the main screen or the flow's counter afterwards.
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  // A Chinese name comes whole from the input method.
  w->nickname_edit()->setFocus();
  w->nickname_edit()->insert(nickname);
  SandboxFixture::click(w->login_button());
}

TEST_F(StartScreenTest, NewPlayerLogsInOnceAndComesStraightThroughNextTime) {
  open_start();
  // The fixture waits for a shown frame before it opens the start screen, so the request has
  // already been made.
  EXPECT_EQ(t.time.requests, 1);
  EXPECT_TRUE(start->notice_panel()->isVisible());
  EXPECT_EQ(start->progress_bar()->value(), 0);
  shot("start_screen_tick0");

  ticks(2);
  EXPECT_FALSE(start->notice_panel()->isVisible());
  ASSERT_TRUE(start->filling());
  EXPECT_EQ(start->fill_animation()->duration(), 800);
  // Setting the animation's time directly keeps the test off the wall clock: 400 of 800 ms gives
  // 50, and 800 gives 100.
  start->fill_animation()->setCurrentTime(400);
  EXPECT_EQ(start->progress_bar()->value(), 50);
  shot("start_screen_tick2_filling");
  start->fill_animation()->setCurrentTime(800);
  EXPECT_EQ(start->progress_bar()->value(), 100);
  EXPECT_EQ(store->login_window(), nullptr);

  // The time answer loads the game while the login is still to come.
  answer_time();
  EXPECT_TRUE(game().global.has_load_game);

  ticks(1);
  shot("start_screen_tick3");
  ASSERT_NE(store->login_window(), nullptr);
  EXPECT_TRUE(store->login_window()->isVisible());
  QWidget* login_window = store->login_window();
  EXPECT_TRUE(snapshot(login_window, "sandbox_login_window"));
  // Nobody is let in without a name.
  click(store->login_window()->login_button());
  ASSERT_NE(store->login_window(), nullptr);
  EXPECT_EQ(store->login_window()->hint()->text(), sandbox::LoginWindow::kEmptyHint);
  EXPECT_TRUE(store->login_window()->hint()->isVisible());
  EXPECT_EQ(main, nullptr);

  log_in(*store, QStringLiteral("青云子"));
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  // start is a QPointer, so it turns null once the screen is really deleted. The click inside
  // log_in ends in settle, which runs the deferred deletes.
  EXPECT_TRUE(start.isNull()) << "the start screen is gone";
  EXPECT_EQ(store->login_window(), nullptr);
  EXPECT_TRUE(QFile::exists(store->login_file()));
  EXPECT_EQ(store->current_profile().value("nickname").toString(), QStringLiteral("青云子"));
  // The main screen asks for the time of its own.
  EXPECT_EQ(t.time.requests, 2);
  shot("start_screen_passed_main");

  restart();
  ticks(3);
  // The restart builds a new store over the same directory. Its counter begins at zero, and the
  // player can be known to it only from what was kept on disk.
  EXPECT_EQ(store->login_requests(), 0);
  EXPECT_EQ(store->login_window(), nullptr);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
}

// The remembered login is read and written as the saves are: what a hostile process left at
// its name is no login, is never written through, and is kept aside.
TEST_F(StartScreenTest, TheLoginFileIsNeverReadOrWrittenThroughWhatStandsThere) {
  for (Planted what : {Planted::Link, Planted::Fifo, Planted::Directory}) {
    SCOPED_TRACE(planted_name(what));
    QTemporaryDir outside;
    const QString target = outside.filePath("login.json");
    const QByteArray theirs = R"({"nickname":"外人"})";
    {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(theirs);
    }
    open_start();
    const QString path = store->login_file();
    // Planted after opening, because the path comes from the store, and before the ticks that lead
    // to the login.
    ASSERT_TRUE(plant(what, path, target));
    EXPECT_FALSE(store->is_logged_in());
    answer_time();
    ticks(3);
    log_in(*store, QStringLiteral("青云子"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(store->current_profile().value("nickname").toString(), QStringLiteral("青云子"));
    // Until the end of the round, t names this file and hides the fixture's TestGame.
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // A login written through the link would have replaced these bytes.
    EXPECT_EQ(t.readAll(), theirs);
    EXPECT_TRUE(is_plain_file(path));
    EXPECT_EQ(lingfu::testing::moved_aside(path).size(), 1);
    EXPECT_TRUE(store->is_logged_in());
    close_game();
    // Each round must begin without a remembered login, or log_in would find no window to use. The
    // game is closed first so that the directory goes when no store is using it.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
  }
}

// The login is requested at ticks three and five, so the counter reaches 2 while the window stays
// the same. No time answer is given here: neither the login window nor the main screen waits for
// it.
TEST_F(StartScreenTest, LoginWindowStillOpenAtTickFiveStaysTheOneWindow) {
  open_start();
  ticks(3);
  QPointer<sandbox::LoginWindow> first = store->login_window();
  ASSERT_FALSE(first.isNull());
  ticks(2);
  EXPECT_EQ(store->login_requests(), 2);
  EXPECT_EQ(store->login_window(), first.data());
  log_in(*store, QStringLiteral("守山人"));
  EXPECT_NE(main, nullptr);
}

TEST_F(StartScreenTest, ClosingTheLoginWindowAsksForTheLoginAgain) {
  open_start();
  ticks(3);
  ASSERT_NE(store->login_window(), nullptr);
  store->login_window()->close();
  // close() is called directly, not through the fixture's click, so the store's report has to be
  // delivered by hand. The new window then comes without another tick.
  settle();
  ASSERT_NE(store->login_window(), nullptr) << "a new login window";
  EXPECT_EQ(store->login_requests(), 2);
  log_in(*store, QStringLiteral("画符小童"));
  EXPECT_NE(main, nullptr);
}

// Code 1001 logs the player out and sets the counter back to kRestart. From there the login
// returns after two ticks, not three as on a fresh start, and is requested again two ticks later,
// which makes three requests in all.
TEST_F(StartScreenTest, RetryAnswerLogsOutAndShowsTheLoginAgainAtThreeAndFive) {
  sandbox::Settings retry;
  retry.anti_addiction_code = 1001;
  open_start(retry);
  ticks(3);
  log_in(*store, QStringLiteral("青云子"));
  EXPECT_EQ(main, nullptr);
  EXPECT_EQ(start->flow().counter(), StartFlow::kRestart);
  EXPECT_FALSE(store->is_logged_in());
  EXPECT_EQ(store->login_window(), nullptr);

  ticks(1);  // 2
  EXPECT_EQ(store->login_window(), nullptr);
  ticks(1);  // 3
  ASSERT_NE(store->login_window(), nullptr);
  EXPECT_EQ(store->login_requests(), 2);
  ticks(2);  // 5
  EXPECT_EQ(store->login_requests(), 3);
  EXPECT_EQ(main, nullptr);
}

TEST_F(StartScreenTest, RefusedCheckLeavesTheStartScreenIdle) {
  sandbox::Settings refuse;
  refuse.anti_addiction_code = 0;
  open_start(refuse);
  ticks(3);
  log_in(*store, QStringLiteral("青云子"));
  EXPECT_EQ(start->flow().counter(), StartFlow::kStopped);
  EXPECT_FALSE(store->is_logged_in());
  // Thirty ticks would carry a running counter well past three and five, where logins are
  // requested. The count staying at 1 shows that kStopped holds.
  ticks(30);
  EXPECT_EQ(store->login_requests(), 1);
  EXPECT_EQ(store->login_window(), nullptr);
  EXPECT_EQ(main, nullptr);
  ASSERT_FALSE(start.isNull());
  EXPECT_TRUE(start->isVisible());
}

TEST_F(StartScreenTest, ItsSkyLetsTheFrameClockSleepAsTheMainScreensDoes) {
  open_start();
  Stage* stage = window->stage();
  // With the stage's own frames stopped, the on_frame_timer calls below are the ones that move the
  // drift on.
  stage->stop_frames();
  QCoreApplication::processEvents();
  window->viewport()->repaint();
  ScreenSky& sky = start->sky();
  ASSERT_NE(sky.item(), nullptr);
  // Asleep until the drift moves a whole device pixel (up to four frames at the default
  // window), whatever the drift's phase: each wake-up's frames move it on.
  int slept = 0;
  for (int round = 0; round < 12; ++round) {
    stage->on_frame_timer();
    EXPECT_EQ(stage->frames_per_wake(),
              std::min(sky.item()->frames_until_moved(Stage::kFrameMs / 1000.0), Stage::kMaxSleepFrames));
    // The comparison adds 1 for a round that sleeps longer than one frame, so the check below
    // wants at least 7 of the 12 rounds asleep.
    slept += stage->frames_per_wake() > 1;
  }
  EXPECT_GT(slept, 6);
}

TEST(SandboxSettings, ReadFromTheEnvironment) {
  qputenv(sandbox::Settings::kAntiAddictionEnv, "1001");
  qputenv(sandbox::Settings::kStoreAdEnv, "204");
  qputenv(sandbox::Settings::kSecondAdEnv, "42");  // not a failure code: loading works
  qputenv(sandbox::Settings::kVideoSecondsEnv, "2");
  const sandbox::Settings s = sandbox::Settings::from_environment();
  // Unset before the second read, which has to see the defaults, and so that later tests in this
  // process do not inherit the values.
  for (const char* v : {sandbox::Settings::kAntiAddictionEnv, sandbox::Settings::kStoreAdEnv,
                        sandbox::Settings::kSecondAdEnv, sandbox::Settings::kVideoSecondsEnv})
    qunsetenv(v);
  EXPECT_EQ(s.anti_addiction_code, 1001);
  EXPECT_EQ(s.store_ad_failure, 204);
  EXPECT_EQ(s.second_ad_failure, 0);
  // The variable holds seconds and the setting milliseconds, so "2" becomes 2000.
  EXPECT_EQ(s.video_ms, 2000);
  const sandbox::Settings d = sandbox::Settings::from_environment();
  EXPECT_EQ(d.anti_addiction_code, 500);
  EXPECT_EQ(d.store_ad_failure, 0);
  EXPECT_EQ(d.video_ms, 5000);
}

// The answer loads the game, so the start screen asks only once the player can see it.
TEST(StartScreenFirstFrame, AsksForTheTimeOnceTheWindowHasShownAFrame) {
  // Built without SandboxFixture, whose open_game shows the window and waits for a frame before a
  // start screen can exist. Here the screen must come first, while the window is still hidden.
  TestGame t;
  GameWindow window(*t.game);
  window.shell().show_start_screen()->tick_timer().stop();
  QApplication::processEvents();
  EXPECT_EQ(t.time.requests, 0) << "nothing on screen yet";

  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!window.shell().frame_shown() && waited.elapsed() < 5000) QTest::qWait(1);
  ASSERT_TRUE(window.shell().frame_shown());
  EXPECT_EQ(t.time.requests, 1);
  t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
  EXPECT_TRUE(t.game->global.has_load_game);

  // A start screen opened later, with the window on screen, asks at once.
  window.shell().show_start_screen()->tick_timer().stop();
  // The counter runs on over both screens, so 2 means one request from each.
  EXPECT_EQ(t.time.requests, 2);
}

}  // namespace
}  // namespace lingfu::testing
