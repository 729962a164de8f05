/*
 * Drives the technique page of the shop through its real buttons and compares what its labels and
 * cards show with the state in ShopInfo and BagInfo. The tests open the shop from the fixture's
 * game, whose fake clock stands confirmed at 8:30, then press level, reload or add-place buttons,
 * and several set the coins by hand first. Opening the screen already sets up or renews the shelf,
 * so a test that needs another clock state or coin count on the first drawing sets it before
 * opening. Draws meant for a later book are queued only after the opening, which would otherwise
 * use them up.
 */
#include <QFileInfo>
#include <QScrollArea>

#include "shop_fixture.h"
#include "ui/main/alert_box.h"

namespace lingfu {
namespace {

using ShopPageTest = ShopUiTest;

// Follows the coin count on the label, starting with the line break, as long as the page has a
// shelf to show. With an unconfirmed clock the label asks for a connection instead.
const QString kAdText = QStringLiteral("\n功法降档，升档，刷新各需一枚广告币");

// Opening the shop already sets the shelf up (and drops what it got), so the tab that shows
// it next finds a loaded shelf: the level reads the realm's way, 练气期.
TEST_F(ShopPageTest, FirstVisitShowsOneLevelOneBookUnderTheRealmName) {
  ShopScreen* s = open_shop();
  ASSERT_EQ(shop().books_in_shop.size(), 1);  // set up by the opening, before any tab

  click(s->tab_button(ShopScreen::kGongfaTab));
  ShopGongfaPage* page = s->gongfa_page();
  EXPECT_EQ(page->level_label()->text(), QStringLiteral("当前刷新功法：练气期"));
  // The test sets no coins, so these 5 are what a new game starts with.
  EXPECT_EQ(page->ad_label()->text(), QStringLiteral("当前拥有广告币：5") + kAdText);
  // From 8:30 the next deadline is noon. Opened or renewed after noon, the shelf gets the
  // following midnight, as the tests further down check.
  EXPECT_EQ(page->next_load_label()->text(), QStringLiteral("下次自动刷新时间 : 2026年3月14日 12:00:00"));
  EXPECT_EQ(page->gauge()->lit(), 1);
  const QVector<GongfaCard*> cards = shown_cards(page);
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->mode(), GongfaCardMode::Shop);
  EXPECT_EQ(cards[0]->gongfa()->gongfa_level, 1);
  EXPECT_EQ(cards[0]->gongfa()->gongfa_save_name, shop().books_in_shop[0]);
  window->shell().alert()->hide();
  shot(QStringLiteral("shop_gongfa_fresh"));
}

// Only a detail that the first setup itself hands the tab says 炼气期: the opening was refused
// (clock unconfirmed), so the tab's own visit is the first setup.
TEST_F(ShopPageTest, FirstSetupByTheTabReads炼气期AndLaterDrawings练气期) {
  // The fixture has already confirmed the clock, so this must come before the opening, which would
  // otherwise set the shelf up itself.
  game().global.check_time_fail();
  ShopScreen* s = open_shop();
  EXPECT_EQ(alert(), QStringLiteral("网络连接失败，功能受限"));
  click(s->tab_button(ShopScreen::kGongfaTab));
  ShopGongfaPage* page = s->gongfa_page();
  EXPECT_FALSE(page->has_detail());
  EXPECT_EQ(page->level_label()->text(), QStringLiteral("网络连接失败，功能受限"));
  EXPECT_EQ(page->ad_label()->text(), QStringLiteral("请连接网络后再打开此页"));
  EXPECT_TRUE(shown_cards(page).isEmpty());
  for (QPushButton* b : {page->level_down_button(), page->reload_button(), page->level_up_button()})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(page->add_place_button()->isHidden());
  window->shell().alert()->hide();
  shot(QStringLiteral("shop_gongfa_unconfirmed"));

  // Asked again the next time it shows.
  tg.confirm_clock();
  // Leaving for another tab hides the page, so the next press shows it anew and it asks for the
  // shelf again.
  click(s->tab_button(ShopScreen::kLingshiTab));
  click(s->tab_button(ShopScreen::kGongfaTab));
  EXPECT_EQ(page->level_label()->text(), QStringLiteral("当前刷新功法：炼气期"));
  ASSERT_EQ(shown_cards(page).size(), 1);
  EXPECT_TRUE(page->reload_button()->isEnabled());

  // Paid with one of the coins the game starts with. The redrawn label takes the realm's name even
  // on the page that just read 炼气期.
  click(page->reload_button());
  EXPECT_EQ(page->level_label()->text(), QStringLiteral("当前刷新功法：练气期"));
  open_shop();
  ShopGongfaPage* again = open_gongfa_tab();
  EXPECT_EQ(again->level_label()->text(), QStringLiteral("当前刷新功法：练气期"));
}

// Place n costs n + 1 coins: the second 3, the ninth 10. The button carries the text of the next
// place only, so it is read afresh on each turn.
TEST_F(ShopPageTest, AddPlaceOffersEachNextPlaceForItsCostUntilNine) {
  const struct {
    const char* text;
    int64_t cost;
  } places[] = {
      {"第二个功法位置\n需3枚广告币", 3}, {"第三个功法位置\n需4枚广告币", 4},
      {"第四个功法位置\n需5枚广告币", 5}, {"第五个功法位置\n需6枚广告币", 6},
      {"第六个功法位置\n需7枚广告币", 7}, {"第七个功法位置\n需8枚广告币", 8},
      {"第八个功法位置\n需9枚广告币", 9}, {"第九个功法位置\n需10枚广告币", 10},
  };
  bag().ad_icon = 0;
  ShopGongfaPage* page = open_gongfa_tab();
  int open = 1;
  for (const auto& p : places) {
    SCOPED_TRACE(p.text);
    QPushButton* add = page->add_place_button();
    EXPECT_EQ(add->text(), QString::fromUtf8(p.text));

    // One coin short: refused, nothing changes.
    bag().ad_icon = p.cost - 1;
    // The coins were set without ad_num_changed, so the outcome depends on the bag's count at the
    // press and not on the number the label last drew.
    click(add);
    EXPECT_EQ(alert(), QStringLiteral("广告币不足，操作失败"));
    EXPECT_EQ(bag().ad_icon, p.cost - 1);
    EXPECT_EQ(shown_cards(page).size(), open);

    // Exactly the cost: one more place with a new book, and the coins are gone.
    bag().ad_icon = p.cost;
    click(add);
    ++open;
    EXPECT_EQ(alert(), QStringLiteral("操作成功"));
    EXPECT_EQ(bag().ad_icon, 0);
    EXPECT_EQ(page->ad_label()->text(), QStringLiteral("当前拥有广告币：0") + kAdText);
    ASSERT_EQ(shown_cards(page).size(), open);
    // A new place goes to the end, in the shop's list and on the page alike, so the last of each
    // must be the same book.
    EXPECT_EQ(shown_cards(page).back()->gongfa()->gongfa_save_name, shop().books_in_shop.back());
  }
  EXPECT_TRUE(page->add_place_button()->isHidden());
  EXPECT_EQ(shop().books_in_shop.size(), 9);
  window->shell().alert()->hide();
  shot(QStringLiteral("shop_gongfa_nine_places"));
}

TEST_F(ShopPageTest, LevelButtonsStopAtOneAndTwelve) {
  // Twelve coins cover the whole walk: eleven steps from level 1 up to 12 and one back down, which
  // leaves 0 for the refusals at the end.
  bag().ad_icon = 12;
  ShopGongfaPage* page = open_gongfa_tab();
  QPushButton* down = page->level_down_button();
  QPushButton* up = page->level_up_button();
  EXPECT_FALSE(down->isEnabled());
  EXPECT_TRUE(up->isEnabled());

  // Kept to check after the climb that renewing the shelf also deleted the file of the book it
  // replaced.
  const QString level_one_book = shop().books_in_shop[0];
  // Each step is paid, renews the shelf at the new level and sets a new deadline.
  tg.clock.set_local({2026, 3, 14, 13, 0, 0});
  const struct {
    int64_t level;
    const char* name;
  } steps[] = {{2, "筑基期"}, {3, "金丹期"}, {4, "元婴期"},  {5, "化神期"},  {6, "炼虚期"}, {7, "大乘期"},
               {8, "渡劫期"}, {9, "地仙期"}, {10, "天仙期"}, {11, "太乙期"}, {12, "大罗期"}};
  int64_t coins = 12;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.level);
    click(up);
    // Counted down before the comparison: 11 after the step to level 2, 1 after the step to level
    // 12.
    EXPECT_EQ(bag().ad_icon, --coins);
    EXPECT_EQ(shop().curr_gongfa_level, step.level);
    EXPECT_EQ(page->level_label()->text(), QStringLiteral("当前刷新功法：") + QString::fromUtf8(step.name));
    EXPECT_EQ(page->gauge()->lit(), step.level);
    ASSERT_EQ(shown_cards(page).size(), 1);
    EXPECT_EQ(shown_cards(page)[0]->gongfa()->gongfa_level, step.level);
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(up->isEnabled(), step.level < 12);
  }
  EXPECT_FALSE(QFileInfo::exists(game().io.file_for(QStringLiteral("gongfa/") + level_one_book)));
  // The steps were taken at 13:00, so the noon deadline of the opening has given way to midnight.
  EXPECT_EQ(page->next_load_label()->text(), QStringLiteral("下次自动刷新时间 : 2026年3月15日 00:00:00"));
  window->shell().alert()->hide();
  shot(QStringLiteral("shop_gongfa_level12"));

  click(down);
  EXPECT_EQ(shop().curr_gongfa_level, 11);
  EXPECT_TRUE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());

  // Without a coin nothing moves.
  ASSERT_EQ(bag().ad_icon, 0);
  const QStringList shelf = shop().books_in_shop;
  // Level 11 leaves all three buttons enabled, so the refusal comes from the missing coin and not
  // from a disabled button.
  for (QPushButton* b : {down, page->reload_button(), up}) {
    click(b);
    EXPECT_EQ(alert(), QStringLiteral("广告币不足，操作失败"));
    EXPECT_EQ(shop().curr_gongfa_level, 11);
    EXPECT_EQ(shop().books_in_shop, shelf);
  }
}

TEST_F(ShopPageTest, ReloadKeepsTheLevelAndReplacesEveryBook) {
  bag().ad_icon = 1;
  ShopGongfaPage* page = open_gongfa_tab();
  const QString before = shop().books_in_shop[0];
  // Queued after the opening and before the press, so the reload draws it: kDi gives the 地 and
  // position 3 the 火 of the name checked below.
  next_gongfa(kDi, 3);
  click(page->reload_button());
  EXPECT_EQ(alert(), QStringLiteral("操作成功"));
  EXPECT_EQ(bag().ad_icon, 0);
  ASSERT_EQ(shown_cards(page).size(), 1);
  const GongfaPtr& g = shown_cards(page)[0]->gongfa();
  EXPECT_NE(g->gongfa_save_name, before);
  EXPECT_EQ(g->gongfa_level, 1);
  EXPECT_EQ(shown_cards(page)[0]->name_label()->text(), QStringLiteral("地火咒"));
  EXPECT_EQ(shown_cards(page)[0]->price_label()->text(), QStringLiteral("售价：二级灵石 × 4"));
}

// While the screen stays open the shelf is drawn only after the player's actions; a passed
// deadline shows on the next opening.
TEST_F(ShopPageTest, PassedDeadlineShowsOnTheNextOpening) {
  ShopScreen* s = open_shop();
  click(s->tab_button(ShopScreen::kGongfaTab));
  const QString first = shop().books_in_shop[0];
  // One second past the noon deadline that the opening at 8:30 had set.
  tg.clock.set_local({2026, 3, 14, 12, 0, 1});
  click(s->tab_button(ShopScreen::kLingshiTab));
  click(s->tab_button(ShopScreen::kGongfaTab));
  EXPECT_EQ(shown_cards(s->gongfa_page())[0]->gongfa()->gongfa_save_name, first);
  // The shop's own list is unchanged too, so returning to the tab did not renew the shelf behind
  // an old drawing.
  EXPECT_EQ(shop().books_in_shop, QStringList{first});

  // Builds a new ShopScreen, and it is this opening, not the tab press, that notices the passed
  // deadline and replaces the book.
  ShopGongfaPage* page = open_gongfa_tab();
  ASSERT_EQ(shown_cards(page).size(), 1);
  EXPECT_NE(shop().books_in_shop[0], first);
  EXPECT_EQ(shown_cards(page)[0]->gongfa()->gongfa_save_name, shop().books_in_shop[0]);
  EXPECT_EQ(page->next_load_label()->text(), QStringLiteral("下次自动刷新时间 : 2026年3月15日 00:00:00"));
}

TEST_F(ShopPageTest, CoinsEarnedElsewhereShowAtOnce) {
  ShopGongfaPage* page = open_gongfa_tab();
  bag().ad_icon = 9;
  // Setting the count tells nobody, so the signal is sent by hand. The open page must redraw its
  // label from it without a press.
  emit bag().ad_num_changed();
  EXPECT_EQ(page->ad_label()->text(), QStringLiteral("当前拥有广告币：9") + kAdText);
}

}  // namespace
}  // namespace lingfu
