/*
 * Drives the start screen's flow tick by tick against a scripted store and checks its logins,
 * checks, logouts and signals. The flow fills the bar at tick 2, logs in or checks the user at
 * tick 3 and tries again at tick 5 if nothing has settled it. A passed check ends the flow, a
 * retry answer sends the counter back, and a refusal stops it. Alongside this, begin() asks for
 * the time, and that answer decides whether the game is loaded.
 */
#include "core/flow/start_flow.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

// The start screen's steps over a scripted store; the test is the screen's timer.
struct StartFlowTest : ::testing::Test {
  // Members are built in declaration order, so t must come before flow, which takes its parts, and
  // flow before the spies. Calling begin() in the body means the spies are already listening.
  StartFlowTest()
      : flow(t.game->store_sdk(), t.game->time_client(), t.game->global, t.game->clock()),
        filled(&flow, &StartFlow::fill_bar),
        passed(&flow, &StartFlow::check_passed) {
    flow.begin();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // Delivering after every tick lets the store's answers arrive before the next tick, as they
      // would between two beats of a real timer.
      flow.tick();
      deliver();
    }
  }
  ScriptedStoreSdk& store() { return t.store; }

  TestGame t;
  StartFlow flow;
  QSignalSpy filled;
  QSignalSpy passed;
};

TEST_F(StartFlowTest, LoggedInUserIsCheckedAtTickThreeWithoutALogin) {
  store().logged_in = true;
  store().check_codes = {500};
  ticks(2);
  EXPECT_EQ(filled.count(), 1);
  EXPECT_EQ(store().checks, 0);
  ticks(1);
  EXPECT_EQ(store().logins, 0);
  EXPECT_EQ(store().checks, 1);
  EXPECT_EQ(flow.profile().value("nickname").toString(), QStringLiteral("测试道友"));
  EXPECT_EQ(passed.count(), 1);
  EXPECT_TRUE(flow.has_passed());
  // The screen is gone: nothing runs any more.
  ticks(5);
  EXPECT_EQ(store().checks, 1);
  EXPECT_EQ(passed.count(), 1);
}

TEST_F(StartFlowTest, NewUserLogsInThenIsChecked) {
  store().login_codes = {200};
  store().check_codes = {500};
  ticks(3);
  EXPECT_EQ(store().logins, 1);
  EXPECT_EQ(store().checks, 1);
  EXPECT_EQ(passed.count(), 1);
}

TEST_F(StartFlowTest, FailedLoginsAreTriedAgainAtOnce) {
  // Two failures and a success are used up within tick 3: each failed answer leads straight to a
  // new login, and the third leads on to the check.
  store().login_codes = {0, 404, 200};
  store().check_codes = {500};
  ticks(3);
  EXPECT_EQ(store().logins, 3);
  EXPECT_EQ(passed.count(), 1);
}

TEST_F(StartFlowTest, LoginStillOpenAtTickFiveIsAskedAgain) {
  // No login code is scripted, so the login stays unanswered. It is asked for at ticks 3 and 5,
  // and the 20 ticks after that add no further request.
  ticks(5);
  EXPECT_EQ(store().logins, 2);
  ticks(20);
  EXPECT_EQ(store().logins, 2);
  EXPECT_EQ(passed.count(), 0);
}

TEST_F(StartFlowTest, RetryAnswerLogsOutAndRepeatsTheStepsAtThreeAndFive) {
  store().logged_in = true;
  // This answer sets the counter back instead of stopping it. The user is logged out by then, so
  // the repeated tick 3 asks for a login where the first one ran a check.
  store().check_codes = {1001};
  ticks(3);
  EXPECT_EQ(flow.counter(), StartFlow::kRestart);
  EXPECT_EQ(store().logouts, 1);
  EXPECT_FALSE(store().logged_in);
  ticks(1);  // 2: the bar once more
  EXPECT_EQ(filled.count(), 2);
  EXPECT_EQ(store().logins, 0);
  ticks(1);  // 3
  EXPECT_EQ(store().logins, 1);
  ticks(1);  // 4
  EXPECT_EQ(store().logins, 1);
  ticks(1);  // 5
  EXPECT_EQ(store().logins, 2);
  EXPECT_EQ(passed.count(), 0);
}

TEST_F(StartFlowTest, RefusedCheckLogsOutAndLeavesTheScreenIdle) {
  for (int code : {0, 404, 1000, 1002}) {
    SCOPED_TRACE(code);
    TestGame g;
    StartFlow f(g.game->store_sdk(), g.game->time_client(), g.game->global, g.game->clock());
    QSignalSpy ok(&f, &StartFlow::check_passed);
    g.store.logged_in = true;
    g.store.check_codes = {code};
    for (int i = 0; i < 3; ++i) {
      f.tick();
      deliver();
    }
    EXPECT_EQ(f.counter(), StartFlow::kStopped);
    EXPECT_EQ(g.store.logouts, 1);
    for (int i = 0; i < 100; ++i) f.tick();
    // The sum is the single check of tick 3: after the refusal, a hundred more ticks start neither
    // a login nor a check.
    EXPECT_EQ(g.store.logins + g.store.checks, 1);
    EXPECT_EQ(ok.count(), 0);
  }
}

TEST_F(StartFlowTest, ASecondPassOpensNothingMore) {
  // The check of tick 3 is still under way when tick 5 checks again; both pass.
  store().logged_in = true;
  store().check_codes = {500, 500};
  // Ticks without deliver(), unlike ticks(), so that both checks are still unanswered when the
  // answers are handed out together.
  for (int i = 0; i < 5; ++i) flow.tick();
  EXPECT_EQ(store().checks, 2);
  deliver();
  EXPECT_EQ(passed.count(), 1);
}

// The time answer loads the game by the start screen's rules, whatever the login does.
TEST_F(StartFlowTest, TimeAnswerIsIndependentOfTheLogin) {
  EXPECT_EQ(t.time.requests, 1);
  struct Case {
    double device_ahead;
    bool loads;
  };
  // The lead is the device's clock minus the answered time, in seconds. 14 ahead still loads the
  // game, while 15 behind and 20 ahead do not, so a clock that is slow is refused as well as one
  // that is fast.
  for (const Case c : {Case{0, true}, Case{14, true}, Case{-15, false}, Case{20, false}}) {
    SCOPED_TRACE(c.device_ahead);
    TestGame g;
    StartFlow f(g.game->store_sdk(), g.game->time_client(), g.game->global, g.game->clock());
    f.begin();
    // Subtracting the lead gives the time to answer: for 20 the answer lies 20 seconds before the
    // device's clock. The factor 1000 turns seconds into milliseconds.
    g.time.answer_ms(static_cast<int64_t>((g.clock.now_unix() - c.device_ahead) * 1000));
    EXPECT_EQ(g.game->global.has_load_game, c.loads);
    EXPECT_EQ(g.game->global.check_time, c.loads);
    EXPECT_EQ(g.store.logins + g.store.checks, 0);
  }
}

TEST_F(StartFlowTest, CheckMayPassBeforeTheClockIsConfirmed) {
  store().logged_in = true;
  store().check_codes = {500};
  ticks(3);
  EXPECT_EQ(passed.count(), 1);
  // Passing the check does not load the game by itself; that waits for a time answer.
  EXPECT_FALSE(t.game->global.has_load_game);
  // The start screen's answer now comes too late: the main screen's own request takes over.
  t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
  EXPECT_FALSE(t.game->global.has_load_game);
}

}  // namespace
}  // namespace lingfu::testing
