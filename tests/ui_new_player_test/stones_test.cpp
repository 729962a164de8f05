/*
 * Drives one long session through the widgets: clicks change the game's bag and player, and the
 * checks read both the models and the labels that show them. Each stage spends what an earlier one
 * left, so the sealed level-1 stock runs 98, 78, 88 and the stages cannot be reordered without new
 * numbers. Before the restart the bag is kept as JSON and the stones in use as names; afterwards
 * the game is read again and compared with those copies.
 */
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

#include "new_player_fixture.h"
#include "ui/main/alert_box.h"
#include "ui/recycler_list.h"
#include "ui/shop/bag_lingshi_page.h"
#include "ui/shop/bag_screen.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/shop/shop_fuzhuan_page.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_lingshi_page.h"
#include "ui/shop/shop_screen.h"
#include "ui/shop/shop_system_page.h"
#include "ui/cultivation/xiulian_lingshi_card.h"
#include "ui/cultivation/xiulian_main.h"

namespace lingfu::testing {
namespace {

using NewPlayerStonesTest = NewPlayerFixture;

// The slider nudged by its keys, as a player sets it.
void slide_to(QSlider* s, int v) {
  // A failed ASSERT leaves only this function. The calling test carries on, so its later counts
  // fail as well.
  ASSERT_TRUE(s->isVisible());
  s->setFocus();
  QTest::keyClick(s, Qt::Key_Home);
  // Home puts the slider at its minimum, so v - minimum presses of Right are needed, each moving
  // it by one. A v below the minimum presses nothing and fails the check that follows.
  for (int i = s->minimum(); i < v; ++i) QTest::keyClick(s, Qt::Key_Right);
  ASSERT_EQ(s->value(), v);
}

// A new player's stones: talismans bought, stones unsealed and fed to cultivation, a stone
// broken down, an ad watched and its coin exchanged, and all of it found again after a restart.
TEST_F(NewPlayerStonesTest, UnsealsFeedsExchangesAndFindsItAllAfterARestart) {
  answer_time();
  ASSERT_TRUE(game().global.check_time);
  BagInfo* bag = &game().bag;

  // A technique first, so the cultivation panel has stone slot_count.
  click(main->shop_button());
  auto* shop = work_screen<ShopScreen>();
  click(shop->tab_button(ShopScreen::kGongfaTab));
  click(shop->gongfa_page()->cards()[0]->buy_button());
  close_work_panel();
  click(panel()->progress_button());
  click(work_screen<xiulian_main>()->candidate_cards().front()->select_button());
  // Carries out pending deleteLater() calls now, which processEvents() would leave queued, so
  // widgets released by the choice are gone before the panel closes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  close_work_panel();
  ASSERT_NE(game().player.player_curr_gongfa, nullptr);

  // Two level-1 unsealing talismans for two level-1 stones.
  click(main->shop_button());
  shop = work_screen<ShopScreen>();
  click(shop->tab_button(ShopScreen::kFuzhuanTab));
  JielingfuCard* first = shop->fuzhuan_page()->cards()[0];
  EXPECT_EQ(first->price_label()->text(), QStringLiteral("售价：一级灵石 × 1"));
  click(first->buy_button());
  click(first->buy_button());
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("已兑换：一级解灵符"));
  EXPECT_EQ(first->owned_label()->text(), QStringLiteral("已拥有：2"));
  // Two talismans at one level-1 stone each: 100 - 2 = 98.
  EXPECT_EQ(bag->lingshi_not_open.value("l1"), 98);

  // The bag's stone tab: unseal twenty level-1 stones with both.
  click(main->bag_button());
  auto* bag_screen = work_screen<BagScreen>();
  ASSERT_NE(bag_screen, nullptr);
  BagLingshiPage* stones = bag_screen->lingshi_page();
  ASSERT_TRUE(stones->isVisible());  // the bag opens on its stone tab
  EXPECT_EQ(stones->heading()->text(), QStringLiteral("灵石·已解灵\n暂无已解灵灵石"));
  click(stones->unseal_button(1));
  JielingWindow* w = stones->window();
  EXPECT_EQ(w->count_label()->text(), QStringLiteral("数量：2"));
  // Each talisman unseals ten stones, so 2 talismans give 2 × 10 = 20.
  EXPECT_EQ(w->limit_label()->text(), QStringLiteral("当前最多可用解灵符2张\n当前最多可解灵20枚灵石"));
  slide_to(w->slider(), 2);
  EXPECT_EQ(w->selected_label()->text(), QStringLiteral("已选2张解灵符"));
  click(w->unseal_button());
  EXPECT_EQ(bag->lingshi_has_open.size(), 20u);
  // The twenty unsealed stones leave the sealed stock: 98 - 20 = 78. Both talismans are used up
  // with them.
  EXPECT_EQ(bag->lingshi_not_open.value("l1"), 78);
  EXPECT_EQ(bag->has_jielingfu.value("l1"), 0);
  EXPECT_EQ(stones->heading()->text(), QStringLiteral("灵石·已解灵"));
  EXPECT_EQ(stones->stock_count_label(1)->text(), QStringLiteral("数量：78"));
  click(stones->unseal_button(1));  // 取消
  QCoreApplication::processEvents();
  const QList<XiulianLingshiCard*> cards = stones->lingshi_cards();
  // Asks only for enough cards to make the loop below meaningful; the full twenty are checked on
  // the bag above.
  ASSERT_GE(cards.size(), 8);
  for (XiulianLingshiCard* c : cards) {
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->lingshi()->lingshi_level, 1);
    EXPECT_TRUE(c->name_label()->text().startsWith(QStringLiteral("一级·")));
  }
  shot(QStringLiteral("play_stones_1_unsealed"));
  close_work_panel();

  // Auto-fill takes opened stones into the slot_count.
  XiulianPanel* p = panel();
  EXPECT_TRUE(p->lingshi_cards().isEmpty());
  click(p->auto_button());
  const int64_t slot_count = game().player.lingshi_slot_num();
  // Without this, zero slots would let the two size checks below pass with nothing filled.
  ASSERT_GT(slot_count, 0);
  EXPECT_EQ(game().player.used_open_lingshi.size(), static_cast<size_t>(slot_count));
  EXPECT_EQ(p->lingshi_cards().size(), slot_count);
  window->shell().alert()->hide();
  shot(QStringLiteral("play_stones_2_auto_fill"));

  // The shop's stone page: a level-2 stone broken into ten level-1 stones.
  click(main->shop_button());
  shop = work_screen<ShopScreen>();
  ShopLingshiPage* exchange = shop->lingshi_page();
  // Read rather than written as a number, because only the change matters here: one level-2 stone
  // less.
  const int64_t l2_before = bag->lingshi_not_open.value("l2");
  ASSERT_TRUE(exchange->isVisible());
  // This index counts from 0, so 1 is level 2, just as line(1) is the level-2 line. On the bag's
  // page unseal_button(1) and stock_count_label(1) take the level itself.
  click(exchange->level_button(1));
  click(exchange->panel()->break_row().button);
  // One level-2 stone becomes ten level-1 stones: 78 + 10 = 88.
  EXPECT_EQ(bag->lingshi_not_open.value("l1"), 88);
  EXPECT_EQ(bag->lingshi_not_open.value("l2"), l2_before - 1);
  const int64_t l2 = l2_before - 1;
  EXPECT_EQ(exchange->line(0)->text(), QStringLiteral("一级灵石：88"));
  EXPECT_EQ(exchange->line(1)->text(), QStringLiteral("二级灵石：%1").arg(l2));

  // The system page: an ad watched to its end gives a coin, which is exchanged.
  click(shop->tab_button(ShopScreen::kSystemTab));
  ShopSystemPage* system = shop->system_page();
  // Both providers get their codes before the click, so the ad runs to its end whichever of them
  // serves it.
  t.store.ad_codes = {200, 203, 202};
  t.ad.ad_codes = {203, 202};
  const int64_t coins = bag->ad_icon;
  click(system->watch_button());
  testing::deliver();
  EXPECT_EQ(bag->ad_icon, coins + 1);
  EXPECT_EQ(system->coin_label()->text(), QStringLiteral("当前拥有：广告币%1").arg(coins + 1));
  EXPECT_EQ(system->times_label()->text(), QStringLiteral("今日可观看次数：29"));
  // The coin buys a stone of the level the bag holds for the exchange, which this test does not
  // fix. The key and its stock are therefore read before the exchange. If the level is 1, the
  // stock goes from 88 to 89.
  const QString day_key = BagInfo::level_key(bag->ad_icon_to_lingshi_level);
  const int64_t day_stock = bag->lingshi_not_open.value(day_key);
  EXPECT_EQ(system->chosen_label()->text(), QStringLiteral("1个"));
  click(system->exchange_button());
  // The coin just earned is spent, so the count is back at its starting value, and that is what
  // the restart has to find.
  EXPECT_EQ(bag->ad_icon, coins);
  EXPECT_EQ(bag->lingshi_not_open.value(day_key), day_stock + 1);
  shot(QStringLiteral("play_stones_3_system"));
  close_work_panel();

  const QJsonObject before = bag->to_json();
  QStringList in_use;
  // Names are kept, not pointers, because the stones are looked up afresh after the restart. The
  // lists are compared in order, so a stone that came back in another place would fail too.
  for (const LingshiPtr& s : game().player.used_open_lingshi) in_use << s->lingshi_save_name;
  restart();
  answer_time();
  ASSERT_TRUE(game().global.has_load_game);
  // Taken again from game(), since a pointer from before the restart must not be relied on.
  bag = &game().bag;
  EXPECT_EQ(bag->to_json().value("lingshi_not_open"), before.value("lingshi_not_open"));
  EXPECT_EQ(bag->to_json().value("lingshi_has_open"), before.value("lingshi_has_open"));
  EXPECT_EQ(bag->to_json().value("has_jielingfu"), before.value("has_jielingfu"));
  EXPECT_EQ(bag->ad_icon, coins);
  EXPECT_EQ(bag->can_watch_ad_times, 29);
  // Still twenty with some of them feeding cultivation: a stone in use stays in lingshi_has_open.
  EXPECT_EQ(bag->lingshi_has_open.size(), 20u);
  EXPECT_TRUE(game().player.auto_use_lingshi);
  QStringList in_use_again;
  for (const LingshiPtr& s : game().player.used_open_lingshi) in_use_again << s->lingshi_save_name;
  EXPECT_EQ(in_use_again, in_use);
  EXPECT_EQ(panel()->lingshi_cards().size(), slot_count);

  click(main->bag_button());
  stones = work_screen<BagScreen>()->lingshi_page();
  QCoreApplication::processEvents();
  EXPECT_EQ(stones->heading()->text(), QStringLiteral("灵石·已解灵"));
  EXPECT_EQ(stones->scroll_area()->count(), 20);
  // The expected number comes from the bag, not a fixed 88, because the coin's exchange may have
  // added a level-1 stone.
  EXPECT_EQ(stones->stock_count_label(1)->text(),
            QStringLiteral("数量：%1").arg(bag->lingshi_not_open.value("l1")));
  shot(QStringLiteral("play_stones_4_after_restart"));
}

}  // namespace
}  // namespace lingfu::testing
