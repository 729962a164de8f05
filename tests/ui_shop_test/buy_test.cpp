#include "shop_fixture.h"
#include "ui/main/alert_box.h"
#include "ui/screen_context.h"

namespace lingfu {
namespace {

using BuyTest = ShopUiTest;

// Buying from the card with exactly the price in stock and with one stone short, for the
// cheapest book and for the dearest.
TEST_F(BuyTest, ExactlyEnoughBuysOneShortChangesNothing) {
  const struct {
    int64_t level;
    int64_t grade;
    const char* stone;
    int64_t price;
    const char* price_text;
  } cases[] = {
      {1, kHuang, "l2", 2, "售价：二级灵石 × 2"},
      {12, kTian, "l9", 50000, "售价：九级灵石 × 50000"},
  };
  for (const auto& c : cases) {
    for (const bool enough : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "level " << c.level << (enough ? " exact" : " one short"));
      testing::TestGame t;
      t.clock.set_local({2026, 3, 14, 8, 30, 0});
      t.confirm_clock();
      GameWindow w(*t.game);
      auto* m = w.shell().show_main_screen();
      w.show();
      Game& g = *t.game;
      g.bag.ad_icon = c.level - 1;
      auto* s = new ShopScreen(services_of(g));
      m->open_in_work_panel(s);
      click(s->tab_button(ShopScreen::kGongfaTab));
      ShopGongfaPage* page = s->gongfa_page();
      // The opening made a 黄 book (the draws default to their low ends); the last level
      // step makes the book of the case.
      for (int64_t l = 1; l < c.level; ++l) {
        if (l == c.level - 1) t.random.push(c.grade);
        click(page->level_up_button());
      }
      GongfaCard* card = shown_cards(page).at(0);
      const GongfaPtr book = card->gongfa();
      ASSERT_EQ(book->gongfa_level, c.level);
      EXPECT_EQ(card->price_label()->text(), QString::fromUtf8(c.price_text));

      QCoreApplication::processEvents();
      const QSize for_sale = card->size();
      const int64_t stock = enough ? c.price : c.price - 1;
      g.bag.lingshi_not_open[c.stone] = stock;
      click(card->buy_button());
      if (enough) {
        EXPECT_EQ(g.bus.show_alert_info, QStringLiteral("已购买：") + book->gongfa_name);
        EXPECT_EQ(g.bag.lingshi_not_open[c.stone], 0);
        EXPECT_EQ(g.bag.has_gongfa_info, QStringList{book->gongfa_save_name});
        EXPECT_EQ(g.shop.books_in_shop, QStringList{book->gongfa_save_name + "d"});
        // The sold view: no book, no price, no buy button, the seal instead.
        EXPECT_TRUE(card->is_sold());
        EXPECT_EQ(card->gongfa(), nullptr);
        EXPECT_TRUE(card->content()->isHidden());
        EXPECT_FALSE(card->sold_view()->isHidden());
        EXPECT_FALSE(card->buy_button()->isVisible());
        // It keeps its place on the shelf rather than collapsing to a strip.
        QCoreApplication::processEvents();
        EXPECT_EQ(card->width(), for_sale.width());
        EXPECT_GE(card->height(), for_sale.height() * 3 / 4);
        EXPECT_TRUE(card->sold_view()->isVisible());
      } else {
        EXPECT_EQ(g.bus.show_alert_info, QStringLiteral("灵石不足，无法购买"));
        EXPECT_EQ(g.bag.lingshi_not_open[c.stone], stock);
        EXPECT_TRUE(g.bag.has_gongfa_info.isEmpty());
        EXPECT_EQ(g.shop.books_in_shop, QStringList{book->gongfa_save_name});
        EXPECT_FALSE(card->is_sold());
        EXPECT_TRUE(card->buy_button()->isVisible());
      }
    }
  }
}

TEST_F(BuyTest, BoughtPlaceStaysSoldUntilTheNextRenewal) {
  bag().ad_icon = 3 + 1;
  ShopGongfaPage* page = open_gongfa_tab();
  next_gongfa(kXuan, 6);
  click(page->add_place_button());
  bag().lingshi_not_open["l2"] = 2;
  GongfaCard* first = shown_cards(page).at(0);
  const QString bought = first->gongfa()->gongfa_save_name;
  click(first->buy_button());
  ASSERT_TRUE(first->is_sold());
  ASSERT_EQ(shown_cards(page).size(), 2);
  EXPECT_FALSE(shown_cards(page)[1]->is_sold());
  window->shell().alert()->set_fade(1.0);
  shot(QStringLiteral("shop_gongfa_bought_alert"));
  window->shell().alert()->hide();
  shot(QStringLiteral("shop_gongfa_bought"));

  // Opened again: the place is still sold, the other still for sale.
  ShopGongfaPage* again = open_gongfa_tab();
  ASSERT_EQ(shown_cards(again).size(), 2);
  EXPECT_TRUE(shown_cards(again)[0]->is_sold());
  EXPECT_FALSE(shown_cards(again)[1]->is_sold());
  EXPECT_EQ(shown_cards(again)[1]->name_label()->text(), QStringLiteral("玄雷咒"));

  // Renewed: both places hold new books; the bought one stays in the bag, file and all.
  click(again->reload_button());
  ASSERT_EQ(shown_cards(again).size(), 2);
  for (GongfaCard* c : shown_cards(again)) EXPECT_FALSE(c->is_sold());
  EXPECT_EQ(bag().has_gongfa_info, QStringList{bought});
  Gongfa kept(game().saves());
  kept.load_gongfa_info(bought);
  EXPECT_EQ(kept.gongfa_site, QStringLiteral("bag"));
}

// The clock is checked anew every thirty seconds; a purchase in that gap could not be saved,
// and the shelf on disk would still offer the book whose file the next renewal deletes.
TEST_F(BuyTest, BuyingWaitsForAConfirmedClock) {
  ShopGongfaPage* page = open_gongfa_tab();
  bag().lingshi_not_open["l2"] = 5;
  GongfaCard* card = shown_cards(page).at(0);
  game().global.check_time_fail();
  click(card->buy_button());
  EXPECT_EQ(alert(), QStringLiteral("网络连接失败，功能受限"));
  EXPECT_EQ(bag().lingshi_not_open["l2"], 5);
  EXPECT_TRUE(bag().has_gongfa_info.isEmpty());
  EXPECT_FALSE(card->is_sold());

  tg.confirm_clock();
  click(card->buy_button());
  EXPECT_TRUE(card->is_sold());
  EXPECT_EQ(bag().lingshi_not_open["l2"], 3);
}

}  // namespace
}  // namespace lingfu
