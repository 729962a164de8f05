/*
 * Works the settings window's rows as a player would, from the offline-time exchange through the
 * moments feed's coin to the music switch, then reopens the game over the same data directory to
 * see that the switch and the coin were kept. Each press goes through the fixture's click, which
 * also delivers what the store reports, so labels and bag can be checked right after it.
 */
#include <QLabel>
#include <QPushButton>

#include "sandbox/sandbox_windows.h"
#include "ui/main/settings_window.h"
#include "ui/music.h"
#include "ui/stage.h"
#include "ui_platform_test/sandbox_fixture.h"

namespace lingfu::testing {
namespace {

using SettingsWindowTest = SandboxFixture;

// Needs f.main, so the main screen must be open. Returns null when the press left no settings
// window on the stage, so callers assert before using it.
SettingsWindow* open_settings(SandboxFixture& f) {
  SandboxFixture::click(f.main->settings_button());
  return f.window->stage()->findChild<SettingsWindow*>();
}

// Offline time for a stone, the moments feed's coin once a day through the store's own feed
// window, and the music switch kept over a restart.
TEST_F(SettingsWindowTest, EveryRowDoesWhatItSays) {
  open_main();
  t.confirm_clock();
  // 359 is enough for one stone but not for two, so the row offers 1 before the exchange and 0
  // after it.
  game().global.lixianshichang = 359;
  game().bag.next_load_lingshi_time = Deadline{2026, 3, 15, 0, 0, 0};
  SettingsWindow* w = open_settings(*this);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->music_state_label()->text(), QStringLiteral("背景音乐：当前开启"));
  EXPECT_EQ(w->music_button()->text(), QStringLiteral("关闭"));
  EXPECT_EQ(w->dongtai_label()->text(), QStringLiteral("可获奖励广告币×1"));
  EXPECT_EQ(w->offline_label()->text(), QStringLiteral("可获得一级灵石*1"));
  EXPECT_TRUE(w->offline_button()->isEnabled());
  shot("settings_window");

  const int64_t stones = game().bag.lingshi_not_open.value("l1");
  click(w->offline_button());
  EXPECT_EQ(game().bag.lingshi_not_open.value("l1"), stones + 1);
  EXPECT_EQ(w->offline_label()->text(), QStringLiteral("可获得一级灵石*0"));
  EXPECT_FALSE(w->offline_button()->isEnabled());

  const int64_t coins = game().bag.ad_icon;
  click(w->dongtai_button());
  ASSERT_NE(store->moments_window(), nullptr);
  EXPECT_TRUE(store->moments_window()->isVisible());
  // The coin is already counted while the feed is still open. The second visit opens the feed
  // again but leaves the count at coins + 1.
  EXPECT_EQ(game().bag.ad_icon, coins + 1);
  EXPECT_EQ(w->dongtai_label()->text(), QStringLiteral("2026-03-15后可再次获取奖励"));
  shot("settings_moments_feed");
  click(store->moments_window()->close_button());
  click(w->dongtai_button());
  EXPECT_EQ(game().bag.ad_icon, coins + 1);
  click(store->moments_window()->close_button());

  click(w->music_button());
  EXPECT_FALSE(game().global.music_state);
  EXPECT_FALSE(window->shell().music()->playing());
  EXPECT_EQ(w->music_state_label()->text(), QStringLiteral("背景音乐：当前关闭"));
  EXPECT_EQ(w->music_hint_label()->text(), QStringLiteral("点击按钮开启背景音乐"));
  EXPECT_EQ(w->music_button()->text(), QStringLiteral("开启"));
  shot("settings_music_off");
  click(w->close_button());
  settle();
  EXPECT_EQ(window->stage()->findChild<SettingsWindow*>(), nullptr);

  game().io.flush();
  close_game();
  open_main();
  t.confirm_clock();
  // open_main skips the start screen and the test gives no time answer, so it loads both documents
  // itself before checking what was kept.
  game().global.load_global_info();
  game().bag.load_bag_info();
  EXPECT_FALSE(game().global.music_state);
  EXPECT_FALSE(window->shell().music()->playing());
  w = open_settings(*this);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->music_state_label()->text(), QStringLiteral("背景音乐：当前关闭"));
  EXPECT_EQ(game().bag.ad_icon, coins + 1);
}

}  // namespace
}  // namespace lingfu::testing
