/*
 * Checks the texts and button states of the settings page and the rows of the share pages. The
 * views are built from the current state of the game and do not follow later changes, so the tests
 * build a new view after an action. Actions go through the game objects, and one test reopens the
 * game to see what was saved.
 */
#include "core/state/fight_info.h"
#include "core/view/settings_view.h"
#include "goods_fixture.h"

namespace lingfu {
namespace {

using SettingsViewTest = GoodsFixture;

TEST_F(SettingsViewTest, MusicRowFollowsTheSwitchAndIsSaved) {
  Global& global = game().global;
  SettingsView v = settings_view(global, bag());
  EXPECT_EQ(v.music_state, QStringLiteral("背景音乐：当前开启"));
  EXPECT_EQ(v.music_hint, QStringLiteral("点击按钮关闭背景音乐"));
  EXPECT_EQ(v.music_button, QStringLiteral("关闭"));
  // No save is asked for here, so the switch has to store its own new state for the reopened game
  // to find it.
  global.change_music_state();
  v = settings_view(global, bag());
  EXPECT_EQ(v.music_state, QStringLiteral("背景音乐：当前关闭"));
  EXPECT_EQ(v.music_hint, QStringLiteral("点击按钮开启背景音乐"));
  EXPECT_EQ(v.music_button, QStringLiteral("开启"));
  game().io.flush();
  auto again = tg.reopen();
  again->global.load_global_info();
  EXPECT_FALSE(again->global.music_state);
}

// One stone is given for each full 180 seconds: 179.9 gives none, 359 gives one and 360 gives two.
// The exchange is open from one stone upward.
TEST_F(SettingsViewTest, OfflineRowCountsFullPeriods) {
  struct Case {
    double seconds;
    int64_t stones;
  };
  for (const Case c : {Case{0, 0}, Case{179.9, 0}, Case{359, 1}, Case{360, 2}}) {
    SCOPED_TRACE(c.seconds);
    game().global.lixianshichang = c.seconds;
    const SettingsView v = settings_view(game().global, bag());
    EXPECT_EQ(v.offline, QStringLiteral("可获得一级灵石*") + QString::number(c.stones));
    EXPECT_EQ(v.can_exchange, c.stones > 0);
  }
  game().global.lixianshichang = 359;
  const int64_t before = bag().lingshi_not_open.value("l1");
  // Exchanging 359 seconds pays one stone, and whatever time remains is less than a period, so the
  // row falls back to 0.
  bag().duihuan_lixian_jiangli();
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), before + 1);
  const SettingsView after = settings_view(game().global, bag());
  EXPECT_EQ(after.offline, QStringLiteral("可获得一级灵石*0"));
  EXPECT_FALSE(after.can_exchange);
}

TEST_F(SettingsViewTest, MomentsFeedGivesOneCoinADay) {
  bag().next_load_lingshi_time = Deadline{2027, 1, 5, 0, 0, 0};
  EXPECT_EQ(settings_view(game().global, bag()).dongtai, QStringLiteral("可获奖励广告币×1"));
  const int64_t coins = bag().ad_icon;
  // The result tells whether a coin was given, not whether the feed opened: the second call
  // returns false although the feed opens again.
  EXPECT_TRUE(open_dongtai(tg.store, bag()));
  EXPECT_FALSE(open_dongtai(tg.store, bag()));
  EXPECT_EQ(tg.store.moments, 2);  // the feed opens each time
  EXPECT_EQ(bag().ad_icon, coins + 1);
  const SettingsView v = settings_view(game().global, bag());
  EXPECT_FALSE(v.dongtai_available);
  // Once the coin is taken, the row names the day of the deadline set above.
  EXPECT_EQ(v.dongtai, QStringLiteral("2027-01-05后可再次获取奖励"));
}

using ShareViewTest = GoodsFixture;

TEST_F(ShareViewTest, CultivationPageWithOneRealmFilled) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 42;
  const auto rows = share_xiulian_page(player());
  ASSERT_EQ(rows.size(), player().all_xiulian_gongfa.size());
  // Without a second realm the loop below would check nothing.
  ASSERT_GT(rows.size(), 1u);
  EXPECT_TRUE(rows[0].filled);
  EXPECT_EQ(rows[0].name, g->gongfa_name);
  // The limit is the sum of base and added capacity, used for both the text and the bar's maximum.
  EXPECT_EQ(rows[0].progress, QStringLiteral("修炼进度：42/%1").arg(g->added_total_num + g->base_total_num));
  EXPECT_EQ(rows[0].maximum, g->added_total_num + g->base_total_num);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_FALSE(rows[i].filled);
    EXPECT_EQ(rows[i].name, kNotXiulianText);
  }
}

TEST_F(ShareViewTest, TalismanAndBattlePages) {
  EXPECT_TRUE(share_fuzhuan_page(store()).empty());
  made(QStringLiteral("金气符"), 1, {});
  made(QStringLiteral("一级解灵符"), 3, {});
  const auto entries = share_fuzhuan_page(store());
  ASSERT_EQ(entries.size(), 2u);
  // The page follows the store's order of names, so the talisman made second comes first.
  EXPECT_EQ(entries[0].caption, QStringLiteral("一级解灵符·中品"));
  EXPECT_EQ(entries[1].caption, QStringLiteral("金气符·极品"));

  EXPECT_EQ(share_fight_page({3, 7, 120, 9}),
            (std::vector<QString>{QStringLiteral("玩家等级：LV3"), QStringLiteral("仙路关卡：7"),
                                  QStringLiteral("已击杀敌人：120"), QStringLiteral("受伤害次数：9")}));
}

}  // namespace
}  // namespace lingfu
