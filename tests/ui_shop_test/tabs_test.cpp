#include "shop_fixture.h"
#include "ui/main/alert_box.h"
#include "ui/screen_context.h"
#include "ui/shop/fuzhuan_sale_page.h"

namespace lingfu {
namespace {

using TabsTest = ShopUiTest;

// Pressing a tab highlights it alone and shows its page alone.
void expect_only(TabbedScreen* s, const QString& label) {
  EXPECT_EQ(s->current_tab(), label);
  for (const QString& l : s->tab_labels()) {
    SCOPED_TRACE(l.toStdString());
    EXPECT_EQ(s->tab_button(l)->isChecked(), l == label);
    EXPECT_EQ(s->page(l)->isVisible(), l == label);
  }
}

void press_every_tab(TabbedScreen* s, const std::vector<const char*>& tabs) {
  QStringList labels;
  for (const char* t : tabs) labels.append(QString::fromUtf8(t));
  EXPECT_EQ(s->tab_labels(), labels);
  // Opened on the stone tab.
  expect_only(s, labels.front());
  // Back and forth, so each tab is pressed after another.
  for (int round = 0; round < 2; ++round) {
    for (const QString& label : labels) {
      SCOPED_TRACE(label.toStdString());
      click(s->tab_button(label));
      expect_only(s, label);
    }
  }
  // Pressing the tab that is already highlighted keeps it highlighted.
  click(s->tab_button(labels.back()));
  expect_only(s, labels.back());
}

TEST_F(TabsTest, ShopTabsShowTheirPages) {
  ShopScreen* s = open_shop();
  press_every_tab(s, {"灵石", "功法", "符篆", "制具", "出售", "系统"});
  EXPECT_EQ(s->page(ShopScreen::kGongfaTab), s->gongfa_page());
  EXPECT_EQ(s->page(ShopScreen::kSellTab), static_cast<QWidget*>(s->sell_page()));
  EXPECT_EQ(s->page(ShopScreen::kZhijuTab), static_cast<QWidget*>(s->zhiju_panel()));
  EXPECT_TRUE(s->gongfa_page()->has_detail());
  // A label without a tab shows nothing.
  s->press_tab(QStringLiteral("无此页"));
  for (const QString& l : s->tab_labels()) EXPECT_FALSE(s->page(l)->isVisible()) << l.toStdString();
  EXPECT_TRUE(s->current_tab().isEmpty());
}

TEST_F(TabsTest, BagTabsShowTheirPages) {
  BagScreen* s = open_bag();
  press_every_tab(s, {"灵石", "功法", "符篆", "制具"});
  EXPECT_EQ(s->page(BagScreen::kGongfaTab), s->gongfa_page());
  EXPECT_EQ(s->page(BagScreen::kFuzhuanTab), static_cast<QWidget*>(s->fuzhuan_page()));
  EXPECT_EQ(s->page(BagScreen::kZhijuTab), static_cast<QWidget*>(s->zhiju_panel()));
}

// Opening either screen is when a passed deadline renews the shelf, and on a first start when
// the shelf is set up.
TEST_F(TabsTest, OpeningEitherScreenBringsTheShelfUpToDate) {
  for (const bool bag_screen : {false, true}) {
    SCOPED_TRACE(bag_screen ? "bag" : "shop");
    testing::TestGame t;
    t.clock.set_local({2026, 3, 14, 8, 30, 0});
    t.confirm_clock();
    Game& g = *t.game;
    auto open = [&] {
      if (bag_screen) {
        BagScreen s(services_of(g));
      } else {
        ShopScreen s(services_of(g));
      }
    };
    open();
    ASSERT_EQ(g.shop.books_in_shop.size(), 1);
    const QStringList first = g.shop.books_in_shop;
    open();
    EXPECT_EQ(g.shop.books_in_shop, first);
    t.clock.set_local({2026, 3, 14, 12, 0, 1});
    open();
    ASSERT_EQ(g.shop.books_in_shop.size(), 1);
    EXPECT_NE(g.shop.books_in_shop, first);
  }
}

// The bag's technique tab makes its list anew on every press.
TEST_F(TabsTest, BagTechniqueTabRebuildsOnEveryPress) {
  BagScreen* s = open_bag();
  click(s->tab_button(BagScreen::kGongfaTab));
  BagGongfaPage* page = s->gongfa_page();
  EXPECT_TRUE(page->cards().isEmpty());
  EXPECT_TRUE(page->empty_label()->isVisible());
  EXPECT_EQ(page->empty_label()->text(), QStringLiteral("背包里还没有功法\n可在商店的功法页购买"));

  // Two books bought meanwhile (the shop screen elsewhere), one of them of level 2.
  bag().ad_icon = 4;
  bag().lingshi_not_open["l2"] = 10;
  bag().lingshi_not_open["l3"] = 10;
  auto buy_first = [&] {
    const auto d = shop().get_shop_gongfa_detail();
    ASSERT_TRUE(d && !d->gongfa_all.empty());
    ASSERT_TRUE(shop().buy_gongfa(*d->gongfa_all[0]));
  };
  buy_first();
  next_gongfa(kXuan, 5);
  ASSERT_TRUE(shop().pay_reset_level(QStringLiteral("add")));
  buy_first();
  ASSERT_EQ(bag().has_gongfa_info.size(), 2);
  EXPECT_TRUE(page->cards().isEmpty());  // not until the tab is pressed

  click(s->tab_button(BagScreen::kGongfaTab));
  QVector<GongfaCard*> cards = page->cards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_FALSE(page->empty_label()->isVisible());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(cards[i]->mode(), GongfaCardMode::Bag);
    EXPECT_EQ(cards[i]->gongfa()->gongfa_save_name, bag().has_gongfa_info[i]);
  }
  EXPECT_EQ(cards[0]->level_label()->text(), QStringLiteral("练气功法"));
  EXPECT_EQ(cards[1]->level_label()->text(), QStringLiteral("筑基功法"));
  EXPECT_EQ(cards[1]->name_label()->text(), QStringLiteral("玄风书"));
  EXPECT_FALSE(cards[0]->buy_button()->isVisible());
  window->shell().alert()->hide();
  shot(QStringLiteral("bag_gongfa"));
  EXPECT_TRUE(testing::snapshot(page, QStringLiteral("bag_gongfa_page")));  // without the sky behind it

  // A book whose file is gone is left out rather than shown as a sold place.
  game().io.remove_event(QStringLiteral("gongfa/") + bag().has_gongfa_info[0]);
  click(s->tab_button(BagScreen::kLingshiTab));
  click(s->tab_button(BagScreen::kGongfaTab));
  cards = page->cards();
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->gongfa()->gongfa_save_name, bag().has_gongfa_info[1]);
  EXPECT_EQ(bag().has_gongfa_info.size(), 2);  // the list itself is left as it is
}

}  // namespace
}  // namespace lingfu
