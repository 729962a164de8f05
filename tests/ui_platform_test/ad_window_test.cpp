/*
 * Follows rewarded videos from request to payment with both providers, using the sandboxes' own
 * windows. request() starts an ad and returns its window with the timer stopped, the tests move
 * time with advance(), and closing the window settles the result: a coin if it was watched to the
 * end, nothing if not. The provider loops open and close the game on each pass, so every pass
 * begins with 5 coins and 30 views. A last test opens and closes the moments feed.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "ui/main/alert_box.h"
#include "ui_platform_test/sandbox_fixture.h"

namespace lingfu::testing {
namespace {

using Provider = ad_tool::Provider;

// Rewarded videos on the main screen, served by the sandboxes' own video windows.
struct AdWindowTest : SandboxFixture {
  // A request from the main screen's places, served by the given provider.
  sandbox::VideoWindow* request(Provider p) {
    // Only the run's first request draws; later ones take turns.
    if (game().ad.ad_name == Provider::None) t.random.push(p == Provider::Store ? 0 : 10);
    // The pushed draw, 0 for Store and 10 for Second, has to be in place before this call. Later
    // requests alternate, so asking for the same provider twice in one run fails the next check.
    game().ad.load_ad_func();
    EXPECT_EQ(game().ad.ad_name, p);
    settle();
    sandbox::VideoWindow* w = p == Provider::Store ? store->video_window() : ads->video_window();
    // The test is the countdown.
    if (w) w->timer().stop();
    // Null when loading failed. Tests that go on to use the window assert it first.
    return w;
  }
  // With the timer stopped, only this loop moves the video, and it ends once watched() turns true.
  static void play_to_end(sandbox::VideoWindow* w) {
    while (!w->watched()) w->advance();
    settle();
  }
  QString alert() const { return window->shell().alert()->text(); }
};

TEST_F(AdWindowTest, WatchedToTheEndAndClosedPaysOnce) {
  for (Provider p : {Provider::Store, Provider::Second}) {
    SCOPED_TRACE(p == Provider::Store ? "store" : "second");
    open_main();
    sandbox::VideoWindow* w = request(p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(alert(), ad_tool::kLoadingText);
    EXPECT_EQ(w->close_button()->text(), sandbox::VideoWindow::kSkipText);
    w->advance(2000);
    EXPECT_EQ(w->progress_bar()->value(), 2000);
    // 2000 ms played and 3 seconds left make a five-second video.
    EXPECT_EQ(w->countdown_label()->text(), QStringLiteral("3 秒后可获得奖励"));
    if (p == Provider::Store) {
      QWidget* shown = w;
      EXPECT_TRUE(snapshot(shown, "sandbox_video_window"));
    }
    play_to_end(w);
    EXPECT_TRUE(game().ad.ad_show_over);
    EXPECT_EQ(w->close_button()->text(), sandbox::VideoWindow::kCloseText);
    EXPECT_EQ(game().bag.ad_icon, 5) << "paid only when it closes";
    click(w->close_button());
    EXPECT_EQ(game().bag.ad_icon, 6);
    // One view of the day's 30 is used, and one coin is added to the 5.
    EXPECT_EQ(game().bag.can_watch_ad_times, 29);
    EXPECT_EQ(alert(), QStringLiteral("广告播放成功\n获得广告币×1\n获得一级灵石 × 1"));
    // The sandbox gives up its window on closing, so w must not be used from here on.
    EXPECT_EQ(p == Provider::Store ? store->video_window() : ads->video_window(), nullptr);
    close_game();
  }
}

TEST_F(AdWindowTest, SkippedBeforeTheEndPaysNothing) {
  for (Provider p : {Provider::Store, Provider::Second}) {
    SCOPED_TRACE(p == Provider::Store ? "store" : "second");
    open_main();
    sandbox::VideoWindow* w = request(p);
    ASSERT_NE(w, nullptr);
    // 100 ms short of the five seconds, so a near miss still counts as skipped.
    w->advance(4900);
    click(w->close_button());
    EXPECT_EQ(alert(), ad_tool::kSkipText);
    EXPECT_EQ(game().bag.ad_icon, 5);
    EXPECT_EQ(game().bag.can_watch_ad_times, 30);
    close_game();
  }
}

TEST_F(AdWindowTest, PressingTheVideoIsAClickOfThatProvider) {
  for (Provider p : {Provider::Store, Provider::Second}) {
    SCOPED_TRACE(p == Provider::Store ? "store" : "second");
    open_main();
    sandbox::VideoWindow* w = request(p);
    ASSERT_NE(w, nullptr);
    click(w->video_area());
    EXPECT_EQ(alert(), ad_tool::kClickText);
    // The press neither ends the video nor costs the reward: the same window plays on and pays its
    // coin.
    play_to_end(w);
    click(w->close_button());
    EXPECT_EQ(game().bag.ad_icon, 6);
    close_game();
  }
}

TEST_F(AdWindowTest, LoadingFailuresShowNoWindow) {
  struct Case {
    Provider provider;
    int code;
  };
  for (const Case c : {Case{Provider::Store, 204}, Case{Provider::Store, 500}, Case{Provider::Second, 204},
                       Case{Provider::Second, 500}}) {
    SCOPED_TRACE(c.code);
    // Made anew for each case, so only one provider fails at a time.
    sandbox::Settings failing;
    (c.provider == Provider::Store ? failing.store_ad_failure : failing.second_ad_failure) = c.code;
    open_main(failing);
    EXPECT_EQ(request(c.provider), nullptr);
    EXPECT_EQ(alert(), ad_tool::kFailText);
    EXPECT_EQ(game().bag.ad_icon, 5);
    // A failed load uses up no view.
    EXPECT_EQ(game().bag.can_watch_ad_times, 30);
    // The next request goes to the other provider, which still works.
    sandbox::VideoWindow* next = request(c.provider == Provider::Store ? Provider::Second : Provider::Store);
    // ad_name is already set, so request() pushes no draw; taking turns alone brings the other
    // provider, even after a failure.
    EXPECT_NE(next, nullptr);
    close_game();
  }
}

TEST_F(AdWindowTest, MomentsFeedOpensAndCloses) {
  open_main();
  store->open_moments();
  ASSERT_NE(store->moments_window(), nullptr);
  EXPECT_TRUE(store->moments_window()->isVisible());
  QWidget* feed = store->moments_window();
  EXPECT_TRUE(snapshot(feed, "sandbox_moments_window"));
  click(store->moments_window()->close_button());
  EXPECT_EQ(store->moments_window(), nullptr);
}

}  // namespace
}  // namespace lingfu::testing
