/*
 * Checks the technique shop: its first stocking, timed and paid renewals, purchases, prices, added
 * places, level changes and saving. The fixture starts a fresh game at a fixed local time with a
 * confirmed clock, since the shop refuses its setup and paid actions without one. The shelf is the
 * list books_in_shop of save names, and each name leads to a technique file that the tests look
 * for on disk. Buying hands that file over to the bag and marks the shelf entry as sold, while a
 * renewal deletes what was left unsold and fills every place anew. Tests that need a stocked shelf
 * must call first_setup() before anything else.
 */
#include "core/state/shop_info.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

class ShopTest : public ::testing::Test {
 protected:
  // At 08:30 the next renewal is noon of the same day, which the deadline checks below count on.
  // Confirming the clock comes after setting it, so the confirmed time is this one.
  void SetUp() override {
    tg.clock.set_local({2026, 3, 14, 8, 30, 0});
    tg.confirm_clock();
  }
  Game& game() { return *tg.game; }
  ShopInfo& shop() { return game().shop; }
  bool file_exists(const QString& save_name) {
    game().io.flush();  // the turn's saves reach the disk
    return QFileInfo::exists(game().io.file_for(QStringLiteral("gongfa/") + save_name));
  }
  // The next generated technique: grade by draw value (0 黄 ... 500 天), element by position.
  void next_gongfa(int64_t grade_draw, int64_t element = 0) {
    tg.random.push(grade_draw);
    tg.random.push(element);
    tg.random.push(1);  // save-name draw
  }
  ShopGongfaDetail first_setup() {
    // ASSERT macros return without a value and cannot stand in a function with a result, so a
    // missing detail is reported by EXPECT and an empty one is returned instead of dereferencing
    // nothing.
    auto d = shop().get_shop_gongfa_detail();
    EXPECT_TRUE(d.has_value());
    return d ? *d : ShopGongfaDetail{};
  }

  TestGame tg;
};

// The label of the first setup and that of later calls differ in their first character, 炼 against
// 练. Both spellings are expected, so making them equal here would break the test.
TEST_F(ShopTest, FirstSetupGivesOneLevelOneTechniqueAndTheFirstLabel) {
  const ShopGongfaDetail d = first_setup();
  EXPECT_EQ(d.curr_gongfa_level, 1);
  EXPECT_EQ(d.curr_gongfa_level_name, QStringLiteral("炼气期"));
  ASSERT_EQ(d.gongfa_all.size(), 1u);
  EXPECT_EQ(d.gongfa_all[0]->gongfa_level, 1);
  EXPECT_EQ(d.gongfa_all[0]->gongfa_site, QStringLiteral("shop"));
  EXPECT_EQ(shop().books_in_shop, QStringList{d.gongfa_all[0]->gongfa_save_name});
  EXPECT_TRUE(file_exists(shop().books_in_shop[0]));
  EXPECT_EQ(d.next_load_gongfa_time, (Deadline{2026, 3, 14, 12, 0, 0}));

  // Every later drawing names the level the realm's way.
  EXPECT_EQ(shop().get_shop_gongfa_detail()->curr_gongfa_level_name, QStringLiteral("练气期"));
  EXPECT_EQ(shop().reload_shop_gongfa_has_info().curr_gongfa_level_name, QStringLiteral("练气期"));
}

TEST_F(ShopTest, FirstSetupIsRefusedWhileTimeIsUnconfirmed) {
  // With the clock unconfirmed the setup returns nothing, raises one alert and leaves the shelf
  // empty. Because nothing was half done, the same call succeeds once the clock is confirmed.
  game().global.check_time_fail();
  QSignalSpy alert(&game().bus, &SignalBus::alert_show_info);
  EXPECT_FALSE(shop().get_shop_gongfa_detail().has_value());
  EXPECT_EQ(alert.count(), 1);
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("网络连接失败，功能受限"));
  EXPECT_TRUE(shop().books_in_shop.isEmpty());

  tg.confirm_clock();
  EXPECT_TRUE(shop().get_shop_gongfa_detail().has_value());
}

TEST_F(ShopTest, ShelfRenewsOnlyOnceItsDeadlineHasPassed) {
  first_setup();
  const QString old_name = shop().books_in_shop[0];

  // The deadline is compared strictly: at 12:00:00 the old book stays, and at 12:00:01 it is
  // replaced, its file is deleted and the next deadline becomes midnight of the 15th.
  tg.clock.set_local({2026, 3, 14, 12, 0, 0});  // the deadline itself has not passed
  auto d = shop().get_shop_gongfa_detail();
  EXPECT_EQ(shop().books_in_shop, QStringList{old_name});
  EXPECT_EQ(d->gongfa_all[0]->gongfa_save_name, old_name);

  tg.clock.set_local({2026, 3, 14, 12, 0, 1});
  d = shop().get_shop_gongfa_detail();
  ASSERT_EQ(shop().books_in_shop.size(), 1);
  EXPECT_NE(shop().books_in_shop[0], old_name);
  EXPECT_FALSE(file_exists(old_name));
  EXPECT_EQ(d->next_load_gongfa_time, (Deadline{2026, 3, 15, 0, 0, 0}));
  EXPECT_EQ(shop().next_load_gongfa_time, d->next_load_gongfa_time);

  // Unconfirmed, a deadline long gone does not renew the shelf.
  const QString kept = shop().books_in_shop[0];
  // More than nine months past the deadline, so the unconfirmed clock is what holds the renewal
  // back.
  tg.clock.set_local({2027, 1, 1, 0, 0, 0});
  game().global.check_time_fail();
  shop().get_shop_gongfa_detail();
  EXPECT_EQ(shop().books_in_shop, QStringList{kept});
}

TEST_F(ShopTest, BuyingTakesExactlyThePriceAndMovesTheTechniqueIntoTheBag) {
  struct Case {
    int64_t stock;
    bool bought;
  };
  // The price is two stones, so the cases are exactly enough and one short. Each runs in its own
  // game, because a purchase changes the bag, the shelf and the files.
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.stock);
    TestGame t;
    t.clock.set_local({2026, 3, 14, 8, 30, 0});
    t.confirm_clock();
    Game& g = *t.game;
    t.random.push(0);  // 黄: two level-2 stones
    g.bag.lingshi_not_open["l2"] = c.stock;
    const auto d = g.shop.get_shop_gongfa_detail();
    // The reference stays valid because d holds the shared pointer to this record until the end of
    // the case.
    Gongfa& book = *d->gongfa_all[0];
    const QString name = book.gongfa_save_name;

    EXPECT_EQ(g.shop.buy_gongfa(book), c.bought);
    if (c.bought) {
      EXPECT_EQ(g.bag.lingshi_not_open["l2"], 0);
      EXPECT_EQ(g.bag.has_gongfa_info, QStringList{name});
      // A sold place keeps its position in the list, with "d" appended to the save name. That
      // suffix is what makes the place load as an empty record of level 0 below.
      EXPECT_EQ(g.shop.books_in_shop, QStringList{name + "d"});
      EXPECT_EQ(g.bus.show_alert_info, QStringLiteral("已购买：") + book.gongfa_name);
      // The file says where it went, and the shelf now shows a sold place.
      Gongfa saved(g.saves());
      // Reads the record anew by its name, so the site comes from what the purchase saved and not
      // from the object in hand.
      saved.load_gongfa_info(name);
      EXPECT_EQ(saved.gongfa_site, QStringLiteral("bag"));
      EXPECT_EQ(g.shop.load_shop_gongfa_has_info().gongfa_all[0]->gongfa_level, 0);
      // Paying a second time for the same book is not possible.
      g.bag.lingshi_not_open["l2"] = 10;
      // Ten stones would cover the price five times over, so the refusal comes from the book being
      // sold and not from a lack of stones.
      EXPECT_FALSE(g.shop.buy_gongfa(book));
      EXPECT_EQ(g.bag.lingshi_not_open["l2"], 10);
    } else {
      EXPECT_EQ(g.bag.lingshi_not_open["l2"], 1);
      EXPECT_TRUE(g.bag.has_gongfa_info.isEmpty());
      EXPECT_EQ(g.shop.books_in_shop, QStringList{name});
      EXPECT_EQ(g.bus.show_alert_info, QStringLiteral("灵石不足，无法购买"));
    }
  }
}

TEST_F(ShopTest, PriceByLevelAndGrade) {
  struct Case {
    int64_t level, slot_num, stone, count;
    const char* name;
  };
  // The stone is one level above the technique, up to nine, and the base count is one less than
  // the slots. From level 9 on, the count grows tenfold with each level: level 9 with 3 slots
  // costs 2 × 10 = 20, level 11 with 5 slots costs 4 × 1000 = 4000, and level 12 with 6 slots
  // costs 5 × 10000 = 50000.
  const Case cases[] = {
      {1, 3, 2, 2, "二级灵石"},       // 黄 of level 1
      {1, 6, 2, 5, "二级灵石"},       // 天 of level 1
      {8, 4, 9, 3, "九级灵石"},       // the last level paid in ones
      {9, 3, 9, 20, "九级灵石"},      // from here on in tens, hundreds, ...
      {11, 5, 9, 4000, "九级灵石"},   //
      {12, 6, 9, 50000, "九级灵石"},  // 天 of level 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const auto p = ShopInfo::gongfa_price(c.level, c.slot_num);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->lingshi_level, c.stone);
    EXPECT_EQ(p->count, c.count);
    EXPECT_EQ(p->lingshi_name, QString::fromUtf8(c.name));
  }
  EXPECT_FALSE(ShopInfo::gongfa_price(0, 0).has_value());  // a sold place has no price
}

TEST_F(ShopTest, RenewalDeletesUnboughtBooksAndKeepsTheBoughtOne) {
  first_setup();
  // Exactly the cost of the second place, which gives the shelf one book to buy and one to leave.
  game().bag.ad_icon = 3;
  ASSERT_TRUE(shop().pay_add_book_place());
  ASSERT_EQ(shop().books_in_shop.size(), 2);
  const QString bought = shop().books_in_shop[0];
  const QString unbought = shop().books_in_shop[1];
  Gongfa book(game().saves());
  book.load_gongfa_info(bought);
  ASSERT_TRUE(shop().buy_gongfa(book));

  // The number of places survives the renewal: the sold place and the unsold one both get new
  // books. The bought file must stay, since the bag now refers to it by the same name.
  const ShopGongfaDetail d = shop().reload_shop_gongfa_has_info();
  EXPECT_TRUE(file_exists(bought));
  EXPECT_FALSE(file_exists(unbought));
  EXPECT_EQ(game().bag.has_gongfa_info, QStringList{bought});
  ASSERT_EQ(d.gongfa_all.size(), 2u);
  for (const GongfaPtr& g : d.gongfa_all) {
    EXPECT_EQ(g->gongfa_level, 1);
    EXPECT_TRUE(file_exists(g->gongfa_save_name));
    EXPECT_NE(g->gongfa_save_name, bought);
  }
}

TEST_F(ShopTest, AddPlaceTextsAndCostsUpToTheNinth) {
  first_setup();
  EXPECT_EQ(shop().add_book_place_text(), QStringLiteral("第二个功法位置\n需3枚广告币"));

  game().bag.ad_icon = 2;  // one short
  EXPECT_FALSE(shop().pay_add_book_place());
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("广告币不足，操作失败"));
  EXPECT_EQ(game().bag.ad_icon, 2);
  EXPECT_EQ(shop().books_in_shop.size(), 1);

  game().bag.ad_icon = 3;  // exactly
  const auto d = shop().pay_add_book_place();
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("操作成功"));
  EXPECT_EQ(game().bag.ad_icon, 0);
  EXPECT_EQ(d->gongfa_all.size(), 2u);
  EXPECT_EQ(shop().curr_has_book_size, 2);

  // Place n costs n + 1 coins, so places three to eight cost 4 to 9 and 39 together. The loop
  // below uses up the whole sum, which the zero balance after it confirms.
  game().bag.ad_icon = 4 + 5 + 6 + 7 + 8 + 9;
  while (shop().curr_has_book_size < 8) ASSERT_TRUE(shop().pay_add_book_place());
  EXPECT_EQ(shop().add_book_place_text(), QStringLiteral("第九个功法位置\n需10枚广告币"));
  EXPECT_EQ(game().bag.ad_icon, 0);
  // One coin more than the ninth place costs, so the coin left over shows that exactly ten were
  // taken.
  game().bag.ad_icon = 11;
  ASSERT_TRUE(shop().pay_add_book_place());
  EXPECT_EQ(game().bag.ad_icon, 1);
  EXPECT_EQ(shop().books_in_shop.size(), 9);
  EXPECT_FALSE(shop().can_add_book_place());
  EXPECT_FALSE(shop().pay_add_book_place());
  EXPECT_EQ(game().bag.ad_icon, 1);
}

TEST_F(ShopTest, LevelButtonsStopAtOneAndTwelve) {
  first_setup();
  game().bag.ad_icon = 20;
  EXPECT_FALSE(shop().can_level_down());
  EXPECT_TRUE(shop().can_level_up());
  // Already at level 1, the step down is refused before any coin is taken.
  EXPECT_FALSE(shop().pay_reset_level("less"));
  EXPECT_EQ(game().bag.ad_icon, 20);

  const QString before = shop().books_in_shop[0];
  // Past the first deadline at noon, so the reset has to set the one after it, midnight of the
  // 15th.
  tg.clock.set_local({2026, 3, 14, 13, 0, 0});
  auto d = shop().pay_reset_level("add");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(game().bag.ad_icon, 19);
  EXPECT_EQ(d->curr_gongfa_level, 2);
  EXPECT_EQ(d->curr_gongfa_level_name, QStringLiteral("筑基期"));
  EXPECT_EQ(d->gongfa_all[0]->gongfa_level, 2);
  EXPECT_FALSE(file_exists(before));
  EXPECT_EQ(d->next_load_gongfa_time, (Deadline{2026, 3, 15, 0, 0, 0}));  // a new deadline too

  while (shop().curr_gongfa_level < 12) ASSERT_TRUE(shop().pay_reset_level("add"));
  EXPECT_FALSE(shop().can_level_up());
  EXPECT_TRUE(shop().can_level_down());
  // The balance is read here instead of written as a number, so the check covers the refused step
  // alone and not the cost of the climb.
  const int64_t coins = game().bag.ad_icon;
  EXPECT_FALSE(shop().pay_reset_level("add"));
  EXPECT_EQ(game().bag.ad_icon, coins);
  EXPECT_EQ(shop().curr_gongfa_level, 12);

  // Renewing keeps the level.
  d = shop().pay_reset_level("reload");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->curr_gongfa_level, 12);
  EXPECT_EQ(d->curr_gongfa_level_name, QStringLiteral("大罗期"));
}

TEST_F(ShopTest, PaidActionsWaitForAConfirmedClock) {
  first_setup();
  const QStringList shelf = shop().books_in_shop;
  // Coins and stones are more than enough for all three actions, which leaves the unconfirmed
  // clock as the reason for each refusal.
  game().bag.ad_icon = 10;
  game().bag.lingshi_not_open["l2"] = 10;
  Gongfa book(game().saves());
  book.load_gongfa_info(shelf[0]);
  game().global.check_time_fail();
  EXPECT_FALSE(shop().pay_reset_level("reload"));
  EXPECT_FALSE(shop().pay_add_book_place());
  // A purchase could not be saved either: the shelf on disk would still offer the book.
  EXPECT_FALSE(shop().buy_gongfa(book));
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("网络连接失败，功能受限"));
  EXPECT_EQ(game().bag.ad_icon, 10);
  EXPECT_EQ(game().bag.lingshi_not_open["l2"], 10);
  EXPECT_TRUE(game().bag.has_gongfa_info.isEmpty());
  EXPECT_EQ(shop().books_in_shop, shelf);
  EXPECT_TRUE(file_exists(shelf[0]));
}

TEST_F(ShopTest, ShopRoundTripsThroughItsFile) {
  // The order matters: the added place gives two books, and the level change then replaces both
  // with level-2 ones. The book to buy is loaded after that, as the earlier names are gone, and it
  // is paid in level-3 stones.
  first_setup();
  game().bag.ad_icon = 10;
  shop().pay_add_book_place();
  shop().pay_reset_level("add");
  shop().add_shop_zhiju_level_info("add");
  Gongfa book(game().saves());
  book.load_gongfa_info(shop().books_in_shop[1]);
  game().bag.lingshi_not_open["l3"] = 100;
  ASSERT_TRUE(shop().buy_gongfa(book));

  auto again = tg.reopen();
  // The reopened game is told the last save time before it loads the shop, as the other tests that
  // reopen a game do before loading.
  again->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
  again->shop.load_shop_info();
  const ShopInfo& s = again->shop;
  EXPECT_EQ(s.curr_icon_duihuan_lingshi, 1);
  EXPECT_EQ(s.curr_gongfa_level, 2);
  EXPECT_EQ(s.curr_has_book_size, 2);
  EXPECT_EQ(s.books_in_shop, shop().books_in_shop);
  EXPECT_TRUE(s.books_in_shop[1].endsWith('d'));
  EXPECT_EQ(s.next_load_gongfa_time, shop().next_load_gongfa_time);
  EXPECT_EQ(s.zhiju_shop_level, 2);

  const ShopGongfaDetail d = again->shop.get_shop_gongfa_detail().value();
  ASSERT_EQ(d.gongfa_all.size(), 2u);
  EXPECT_EQ(d.gongfa_all[0]->gongfa_level, 2);
  EXPECT_EQ(d.gongfa_all[1]->gongfa_level, 0);  // sold until the next renewal
}

// Month and day are written without a leading zero, while the time has two digits throughout, so
// midnight reads 00:00:00.
TEST(ShopTexts, RenewalLabelNamesNoonOrMidnight) {
  EXPECT_EQ(ShopInfo::next_load_text(Deadline{2026, 3, 14, 12, 0, 0}),
            QStringLiteral("下次自动刷新时间 : 2026年3月14日 12:00:00"));
  EXPECT_EQ(ShopInfo::next_load_text(Deadline{2027, 1, 1, 0, 0, 0}),
            QStringLiteral("下次自动刷新时间 : 2027年1月1日 00:00:00"));
}

}  // namespace
}  // namespace lingfu
