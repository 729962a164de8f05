/*
 * Exercises the operations that change the bag: exchanging stones, paying, unlocking recipes,
 * collecting offline and ad rewards, and the daily reset. A test sets the stock and the clock,
 * scripts the random draws, makes the call, then checks the fields in memory and often the written
 * file too. The fake random source also records the range of each draw, which shows whether a draw
 * took place and over what bounds. Several tables build a new game per row so that stock, saves
 * and draws do not carry over.
 */
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

#include "core/data/fuzhuan_data.h"
#include "core/game.h"
#include "core/state/bag_info.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

class BagOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { tg.confirm_clock(); }
  BagInfo& bag() { return tg.game->bag; }
  // The inventory as it was last written.
  QJsonObject saved() { return tg.game->io.load_event(BagInfo::kSavePath).value_or(QJsonObject{}); }
  // A key that is absent or not a number reads as -1, so it cannot be mistaken for a stock of 0.
  int64_t saved_stock(const char* key) {
    return static_cast<int64_t>(saved().value("lingshi_not_open").toObject().value(key).toDouble(-1));
  }
  TestGame tg;
};

TEST_F(BagOpsTest, StoneExchangeAtItsBounds) {
  struct Case {
    const char* what;
    int64_t from, to, stock_from, want_from, want_to_gain;
  };
  // Going down, one stone becomes ten of the target level however far apart the levels are: 9 to 1
  // still gives 10. Going up, ten become one, and nine are left alone.
  const Case cases[] = {
      {"break one", 2, 1, 1, 0, 10},   {"nothing to break", 2, 1, 0, 0, 0}, {"combine nine", 1, 2, 9, 9, 0},
      {"combine ten", 1, 2, 10, 0, 1}, {"far apart", 9, 1, 1, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g;
    g.confirm_clock();
    BagInfo& b = g.game->bag;
    b.lingshi_not_open[BagInfo::level_key(c.from)] = c.stock_from;
    // A target stock of 5 shows that the gain is added and does not overwrite what was there.
    b.lingshi_not_open[BagInfo::level_key(c.to)] = 5;
    b.change_lingshi_to(c.from, c.to);
    EXPECT_EQ(b.lingshi_not_open.value(BagInfo::level_key(c.from)), c.want_from);
    EXPECT_EQ(b.lingshi_not_open.value(BagInfo::level_key(c.to)), 5 + c.want_to_gain);
    // Saved only when something changed.
    EXPECT_EQ(g.game->io.load_event(BagInfo::kSavePath).has_value(), c.want_to_gain > 0);
  }
  // The same level combines ten into one; levels outside 1..9 do nothing and add no key.
  bag().lingshi_not_open["l3"] = 10;
  // Ten are taken and one is put back on the same key, so 10 ends as 1.
  bag().change_lingshi_to(3, 3);
  EXPECT_EQ(bag().lingshi_not_open.value("l3"), 1);
  bag().change_lingshi_to(10, 1);
  bag().change_lingshi_to(1, 0);
  EXPECT_EQ(bag().lingshi_not_open.size(), 9u);
  // The first call would have added to l1 and the second would have taken from it; 100 shows that
  // both were refused before touching the valid side.
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), 100);
}

TEST_F(BagOpsTest, PaymentsAtTheirExactBounds) {
  bag().lingshi_not_open["l3"] = 12;
  EXPECT_FALSE(bag().buy_something_use_lingshi(3, 13));
  EXPECT_EQ(bag().lingshi_not_open.value("l3"), 12);
  // A refused payment writes nothing. This has to be checked before the first successful payment
  // creates the file.
  EXPECT_FALSE(tg.game->io.load_event(BagInfo::kSavePath).has_value());
  EXPECT_TRUE(bag().buy_something_use_lingshi(3, 12));
  EXPECT_EQ(bag().lingshi_not_open.value("l3"), 0);
  EXPECT_EQ(saved_stock("l3"), 0);
  // A level without a stock is refused even at a price of 0, which any stock could cover.
  EXPECT_FALSE(bag().buy_something_use_lingshi(0, 0));
  EXPECT_FALSE(bag().buy_something_use_lingshi(10, 0));

  EXPECT_FALSE(bag().buy_something_use_ad_coin(6));
  EXPECT_EQ(bag().ad_icon, 5);
  EXPECT_TRUE(bag().buy_something_use_ad_coin(5));
  EXPECT_EQ(bag().ad_icon, 0);
  EXPECT_EQ(saved().value("ad_icon").toDouble(), 0);
}

TEST_F(BagOpsTest, UnlockingARecipe) {
  const QStringList& all = Fuzhuan_data::all_fuzhuan_fnn();
  ASSERT_GE(all.size(), 3);
  bag().has_fuzhuan_info = {all[0], all[1]};
  bag().open_new_fuzhuan_need_ad_num = 2;

  // One coin short: the coin text, nothing changes.
  bag().ad_icon = 1;
  EXPECT_EQ(bag().open_new_fuzhuan(), BagInfo::kNotEnoughAdCoin);
  EXPECT_EQ(bag().ad_icon, 1);
  EXPECT_EQ(bag().has_fuzhuan_info.size(), 2);
  // The coins are tested before anything is drawn, so a refused unlock uses up no random number.
  EXPECT_TRUE(tg.random.asked.empty());

  // Exactly enough: the draw picks among the keys not yet unlocked, in table order.
  bag().ad_icon = 2;
  // The first draw is an index into the locked keys: with all[0] and all[1] open, index 1 is
  // all[3]. The second draw, 3, becomes the price of the next unlock. Replacing the whole source
  // also empties its record of ranges.
  tg.random = testing::ScriptedRandom({1, 3});
  const QString key = bag().open_new_fuzhuan();
  EXPECT_EQ(key, all[3]);
  EXPECT_EQ(bag().ad_icon, 0);
  EXPECT_EQ(bag().has_fuzhuan_info, (QStringList{all[0], all[1], all[3]}));
  EXPECT_EQ(bag().open_new_fuzhuan_need_ad_num, 3);
  // Two open keys leave size - 2 locked ones, so the last valid index is size - 3.
  EXPECT_EQ(tg.random.asked, (std::vector<std::pair<int64_t, int64_t>>{{0, all.size() - 3}, {1, 3}}));
  EXPECT_EQ(saved().value("has_fuzhuan_info").toArray().size(), 3);

  const auto records = bag().get_has_fuzhuan_info();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]->fnn, all[3]);
}

TEST_F(BagOpsTest, UnlockingWhenEverythingIsOpen) {
  const QStringList& all = Fuzhuan_data::all_fuzhuan_fnn();
  bag().has_fuzhuan_info = all;
  bag().ad_icon = 3;
  EXPECT_EQ(bag().open_new_fuzhuan(), BagInfo::kAllFuzhuanOpen);
  EXPECT_EQ(bag().ad_icon, 3);
  // The coin test comes first.
  bag().ad_icon = 0;
  EXPECT_EQ(bag().open_new_fuzhuan(), BagInfo::kNotEnoughAdCoin);

  // Keys this version does not know have no record and are left out of the records.
  bag().has_fuzhuan_info = {all[5], "old_key", all[0]};
  const auto records = bag().get_has_fuzhuan_info();
  ASSERT_EQ(records.size(), 2u);
  // The records follow the order of unlocking, not that of the table, so all[5] comes before
  // all[0].
  EXPECT_EQ(records[0]->fnn, all[5]);
  EXPECT_EQ(records[1]->fnn, all[0]);
}

TEST_F(BagOpsTest, OfflineReward) {
  struct Case {
    double offline;
    int64_t stones;
    double left;
  };
  // Each full 180 pays one stone and the remainder stays for the next time: 539 is 2 times 180
  // plus 179. The fraction in 539.75 is dropped, not carried over.
  for (const Case& c : {Case{539, 2, 179}, Case{179, 0, 179}, Case{539.75, 2, 179}, Case{180, 1, 0}}) {
    SCOPED_TRACE(c.offline);
    TestGame g;
    g.confirm_clock();
    g.game->global.lixianshichang = c.offline;
    g.game->bag.duihuan_lixian_jiangli();
    EXPECT_EQ(g.game->bag.lingshi_not_open.value("l1"), 100 + c.stones);
    EXPECT_EQ(g.game->global.lixianshichang, c.left);
    const auto global = g.game->io.load_event(Global::kSavePath);
    ASSERT_TRUE(global.has_value());
    EXPECT_EQ(global->value("lixianshichang").toDouble(), c.left);
    // The bag's file has to exist in the row that pays 0 stones as well, since the result is
    // dereferenced for every row.
    EXPECT_EQ(g.game->io.load_event(BagInfo::kSavePath)->value("lingshi_not_open").toObject().value("l1"),
              static_cast<double>(100 + c.stones));
  }
}

TEST_F(BagOpsTest, DailyCheck) {
  // Local 2026-01-01 10:00 at UTC+8.
  tg.clock.set_local(DateTime{2026, 1, 1, 10, 0, 0});
  // Sets values that a reset would visibly change: 3 views against 30, false against true, and
  // level 1 against the level 3 drawn below.
  auto spent_day = [&] {
    bag().can_watch_ad_times = 3;
    bag().can_get_ad_coin_by_dongtai = false;
    bag().ad_icon_to_lingshi_level = 1;
  };

  // Not yet due: a deadline equal to now has not passed.
  spent_day();
  bag().next_load_lingshi_time = DateTime{2026, 1, 1, 10, 0, 0};
  bag().check_bag_time();
  EXPECT_EQ(bag().can_watch_ad_times, 3);

  // Clock unconfirmed: never due.
  bag().next_load_lingshi_time = DateTime{2020, 1, 1, 0, 0, 0};
  // The deadline in 2020 is long past, so the unconfirmed clock is the only thing holding the
  // reset back.
  tg.game->global.check_time_fail();
  bag().check_bag_time();
  EXPECT_EQ(bag().can_watch_ad_times, 3);

  // Due: the day starts over, whatever was left, and the exchange level is drawn.
  tg.confirm_clock();
  tg.random.push(500);
  bag().check_bag_time();
  EXPECT_EQ(bag().can_watch_ad_times, 30);
  EXPECT_TRUE(bag().can_get_ad_coin_by_dongtai);
  EXPECT_EQ(bag().ad_icon_to_lingshi_level, 3);
  // The new deadline is the coming local midnight, not 24 hours after the check at 10:00.
  EXPECT_EQ(bag().next_load_lingshi_time, (DateTime{2026, 1, 2, 0, 0, 0}));
  EXPECT_EQ(saved().value("can_watch_ad_times").toDouble(), 30);

  // Once reset, the same day does not reset again.
  spent_day();
  bag().check_bag_time();
  EXPECT_EQ(bag().can_watch_ad_times, 3);
}

TEST_F(BagOpsTest, RewardForACompletedAd) {
  struct Case {
    int64_t level, draw, next;
  };
  // The draw becomes the next level unless it equals the current one, in which case it moves up by
  // one: 3 after 3 gives 4. Level 5 is reached here only by drawing 4 at level 4.
  for (const Case& c : {Case{1, 3, 3}, Case{3, 3, 4}, Case{4, 4, 5}, Case{5, 2, 2}, Case{5, 4, 4}}) {
    SCOPED_TRACE(c.level);
    TestGame g;
    g.confirm_clock();
    BagInfo& b = g.game->bag;
    QSignalSpy changed(&b, &BagInfo::ad_num_changed);
    b.watch_ad_give_lingshi = c.level;
    const int64_t before = b.lingshi_not_open.value(BagInfo::level_key(c.level));
    g.random.push(c.draw);
    b.add_ad_icon();
    EXPECT_EQ(b.ad_icon, 6);
    EXPECT_EQ(b.lingshi_not_open.value(BagInfo::level_key(c.level)), before + 1);
    EXPECT_EQ(b.watch_ad_give_lingshi, c.next);
    EXPECT_EQ(b.can_watch_ad_times, 29);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(g.random.asked.back(), (std::pair<int64_t, int64_t>{1, 4}));
    EXPECT_EQ(g.game->io.load_event(BagInfo::kSavePath)->value("ad_icon").toDouble(), 6);
  }
  bag().watch_ad_give_lingshi = 3;
  bag().can_watch_ad_times = 0;
  // The next level becomes 1, yet the text below must name level 3, the stone that was actually
  // given.
  tg.random.push(1);
  bag().add_ad_icon();
  EXPECT_EQ(tg.game->bus.show_alert_info, QStringLiteral("广告播放成功\n获得广告币×1\n获得三级灵石 × 1"));
  EXPECT_EQ(bag().can_watch_ad_times, 0);
  EXPECT_EQ(bag().lingshi_not_open.value("l3"), 1);
}

TEST_F(BagOpsTest, ExchangingAdCoins) {
  QSignalSpy changed(&bag(), &BagInfo::ad_num_changed);
  bag().ad_icon = 2;
  bag().ad_icon_to_lingshi_level = 6;
  bag().ad_ico_duihuan_lingshi(3);
  EXPECT_EQ(bag().ad_icon, 2);
  EXPECT_EQ(bag().lingshi_not_open.value("l6"), 0);
  // The signal is sent even though the exchange was refused for lack of coins.
  EXPECT_EQ(changed.count(), 1);
  bag().ad_ico_duihuan_lingshi(2);
  EXPECT_EQ(bag().ad_icon, 0);
  // One coin buys one stone of the day's exchange level.
  EXPECT_EQ(bag().lingshi_not_open.value("l6"), 2);
  EXPECT_EQ(saved_stock("l6"), 2);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(BagOpsTest, DailyExchangeLevelDraw) {
  // The rows sit on both edges of each band, such as 99 for level 1 and 100 for level 2. Out of
  // 1000 draws the levels 1 to 7 get 99, 400, 400, 50, 40, 7 and 4.
  const std::pair<int64_t, int64_t> cases[] = {{1, 1},   {99, 1},  {100, 2}, {499, 2}, {500, 3},
                                               {899, 3}, {900, 4}, {949, 4}, {950, 5}, {989, 5},
                                               {990, 6}, {996, 6}, {997, 7}, {1000, 7}};
  for (const auto& [draw, level] : cases) {
    SCOPED_TRACE(draw);
    tg.random.push(draw);
    bag().reset_ad_can_to_lingshi_level();
    EXPECT_EQ(bag().ad_icon_to_lingshi_level, level);
    EXPECT_EQ(tg.random.asked.back(), (std::pair<int64_t, int64_t>{1, 1000}));
    EXPECT_EQ(saved().value("ad_icon_to_lingshi_level").toDouble(), level);
  }
}

}  // namespace
}  // namespace lingfu
