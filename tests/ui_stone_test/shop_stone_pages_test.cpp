/*
 * Plays the shop's stone, ad coin and talisman pages through a real window, checking after each
 * press both the widgets' texts and the stock in the bag. Each test writes the bag first, then
 * opens its tab through the fixture, so the page is built from that stock. Stock written while a
 * page is open is followed by another press or a refresh() before the page is checked. The tests
 * run in steps on one game, so later counts rest on the earlier purchases and exchanges.
 */
#include "core/view/shop_lingshi_view.h"
#include "stone_fixture.h"
#include "ui/main/alert_box.h"
#include "ui/shop/shop_fuzhuan_page.h"
#include "ui/shop/shop_lingshi_page.h"
#include "ui/shop/shop_system_page.h"

namespace lingfu {
namespace {

using ShopStonePagesTest = StoneUiTest;

// The player drags the page until the level's row shows, and lifts the finger.
void drag_into_view(ShopLingshiPage* page, int64_t level) {
  // Rows just expanded have no settled place until the layouts run, and the scroll is worked out
  // from that place.
  QCoreApplication::processEvents();
  page->scroll_area()->ensureWidgetVisible(page->level_row(level));
  // Moving the scroll bar leaves a RecyclerList in its moving state; settling it brings back the
  // live widgets, so the next click lands on a real button.
  page->scroll_area()->settle();
}

TEST_F(ShopStonePagesTest, StonePageLinesExpandAndTheExchangePanel) {
  // Breaking takes a stone of the level above, so an empty level 2 is what keeps the level-1
  // breaking button disabled below.
  bag().lingshi_not_open["l2"] = 0;
  ShopLingshiPage* page = open_shop(ShopScreen::kLingshiTab)->lingshi_page();
  ASSERT_TRUE(page->isVisible());
  // Lines count from 0, so line(n - 1) is level n: line(0) is level 1 and line(8) is level 9. The
  // coins and today's exchange follow at 9 and 10.
  EXPECT_EQ(page->line(0)->text(), QStringLiteral("一级灵石：100"));
  EXPECT_EQ(page->line(9)->text(), QStringLiteral("广告币：5"));
  EXPECT_EQ(page->line(10)->text(), QStringLiteral("今日广告币可兑换：一级灵石"));
  EXPECT_FALSE(page->level_row(9)->isVisible());
  EXPECT_EQ(page->expand_button()->text(), QStringLiteral("▼ 展开全部"));
  shot(QStringLiteral("shop_lingshi"));
  click(page->expand_button());
  EXPECT_TRUE(page->level_row(9)->isVisible());
  EXPECT_EQ(page->expand_button()->text(), QStringLiteral("▲ 收起"));

  // Level 1: only the breaking row, disabled without a level-2 stone.
  click(page->level_button(1));
  ExchangePanel* panel = page->panel();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_TRUE(page->level_button(1)->isChecked());
  EXPECT_TRUE(panel->break_row().box->isVisible());
  EXPECT_FALSE(panel->combine_row().box->isVisible());
  EXPECT_FALSE(panel->break_row().button->isEnabled());

  // Level 9: only the combining row; nine level-8 stones are too few, ten are enough.
  bag().lingshi_not_open["l8"] = 9;
  drag_into_view(page, 9);
  click(page->level_button(9));
  EXPECT_FALSE(page->level_button(1)->isChecked());
  EXPECT_FALSE(panel->break_row().box->isVisible());
  ASSERT_TRUE(panel->combine_row().box->isVisible());
  EXPECT_FALSE(panel->combine_row().button->isEnabled());
  bag().lingshi_not_open["l8"] = 10;
  // The bag was written behind the panel's back; pressing the level already chosen makes the panel
  // count the stock again and keeps it open.
  click(page->level_button(9));
  ASSERT_TRUE(panel->combine_row().button->isEnabled());
  click(panel->combine_row().button);
  EXPECT_EQ(bag().lingshi_not_open.value("l8"), 0);
  EXPECT_EQ(bag().lingshi_not_open.value("l9"), 1);
  EXPECT_EQ(page->line(8)->text(), QStringLiteral("九级灵石：1"));
  EXPECT_FALSE(panel->combine_row().button->isEnabled());

  // Level 2 between: both rows.
  drag_into_view(page, 2);
  click(page->level_button(2));
  EXPECT_TRUE(panel->break_row().box->isVisible());
  EXPECT_TRUE(panel->combine_row().button->isEnabled());  // 100 level-1 stones
  shot(QStringLiteral("shop_lingshi_exchange"));
  click(panel->close_button());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(page->level_button(2)->isChecked());
}

TEST_F(ShopStonePagesTest, SystemPageByCoinsViewsAndAWatchedAd) {
  // A new game starts with coins (the stone page shows 5), so they are cleared to make the counts
  // run 0, 1, 0.
  bag().ad_icon = 0;
  ShopScreen* shop = open_shop(ShopScreen::kSystemTab);
  ShopSystemPage* page = shop->system_page();
  ASSERT_TRUE(page->isVisible());
  EXPECT_EQ(page->coin_label()->text(), QStringLiteral("当前拥有：广告币0"));
  EXPECT_EQ(page->chosen_label()->text(), QStringLiteral("0个"));
  EXPECT_FALSE(page->exchange_button()->isEnabled());
  EXPECT_EQ(page->times_label()->text(), QStringLiteral("今日可观看次数：30"));

  // Whichever provider serves it, the video is watched to its end.
  tg.store.ad_codes = {200, 203, 202};
  tg.ad.ad_codes = {203, 202};
  click(page->watch_button());
  testing::deliver();
  // The sum holds whichever provider was picked, and also proves that one press does not show a
  // video from both.
  EXPECT_EQ(tg.store.shows + tg.ad.shows, 1);
  EXPECT_EQ(page->coin_label()->text(), QStringLiteral("当前拥有：广告币1"));
  EXPECT_EQ(page->chosen_label()->text(), QStringLiteral("1个"));
  EXPECT_TRUE(page->exchange_button()->isEnabled());
  EXPECT_EQ(page->times_label()->text(), QStringLiteral("今日可观看次数：29"));
  shot(QStringLiteral("shop_system"));

  // Read after the video, so the difference of one comes from the exchange alone: one coin gives
  // one level-1 stone.
  const int64_t l1 = bag().lingshi_not_open.value("l1");
  click(page->exchange_button());
  EXPECT_EQ(bag().ad_icon, 0);
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), l1 + 1);
  EXPECT_EQ(page->chosen_label()->text(), QStringLiteral("0个"));

  bag().can_watch_ad_times = 0;
  page->refresh();
  EXPECT_FALSE(page->watch_button()->isEnabled());
}

TEST_F(ShopStonePagesTest, UnsealingTalismanCardsBuyForStones) {
  // Exactly one stone, so the first purchase empties the level and the second must be refused with
  // the owned count still at 1.
  bag().lingshi_not_open["l3"] = 1;
  ShopFuzhuanPage* page = open_shop(ShopScreen::kFuzhuanTab)->fuzhuan_page();
  ASSERT_EQ(page->cards().size(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(page->cards()[i]->jielingfu().fuzhuan_level, i + 1);
  shot(QStringLiteral("shop_fuzhuan"));
  JielingfuCard* third = page->cards()[2];
  page->scroll_area()->ensureWidgetVisible(third);
  EXPECT_EQ(third->price_label()->text(), QStringLiteral("售价：三级灵石 × 1"));
  EXPECT_EQ(third->owned_label()->text(), QStringLiteral("已拥有：0"));
  click(third->buy_button());
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("已兑换：三级解灵符"));
  EXPECT_EQ(third->owned_label()->text(), QStringLiteral("已拥有：1"));
  EXPECT_EQ(bag().lingshi_not_open.value("l3"), 0);
  click(third->buy_button());
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("灵石不足，无法兑换"));
  EXPECT_EQ(third->owned_label()->text(), QStringLiteral("已拥有：1"));
}

}  // namespace
}  // namespace lingfu
