#include <QScrollBar>

#include "core/crafting/batch_making.h"
#include "core/view/fuzhuan_goods_view.h"
#include "goods_ui_fixture.h"
#include "ui/goods/batch_making_window.h"
#include "ui/goods/fuzhuan_main_info.h"
#include "ui/main/alert_box.h"
#include "ui/recycler_list.h"
#include "ui/screen_context.h"
#include "ui/shop/bag_screen.h"
#include "ui/shop/fuzhuan_sale_page.h"
#include "ui/shop/shop_screen.h"

namespace lingfu {
namespace {

// Five more copies asked of a made 金气符 with paper for three: three are made, the failure
// message shows, the record counts four and every stock fell by exactly three copies.
TEST_F(GoodsUiTest, BatchMakingFromTheRecipePane) {
  const MadeFuzhuanPtr record = made_jinqi(1);
  bag().zhiju_pen["l1"] = {1000, 1000, 2000};
  bag().zhiju_l1["paper"] = 3;
  bag().zhiju_l1["jin"] = 3000;
  bag().zhiju_l1["tu"] = 3000;
  show_has_fuzhuan_control* recipes = recipe_pane_with_jinqi();
  ASSERT_NE(recipes, nullptr);
  ASSERT_EQ(recipes->made_buttons().size(), 1);
  press(recipes->made_buttons().front());

  auto* batch = on_stage<BatchMakingWindow>();
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->title_label()->text(), QStringLiteral("金气符·极品"));
  EXPECT_EQ(batch->liquid_list()->count(), 2);
  EXPECT_EQ(batch->quantity_label()->text(), QStringLiteral("制作数量：0"));
  EXPECT_FALSE(batch->start_button()->isEnabled());
  slide(batch->slider(), 5);
  EXPECT_EQ(batch->quantity_label()->text(), QStringLiteral("制作数量：5"));
  shot(QStringLiteral("batch_making_choose"));

  const int64_t used = game().player.player_used_lingqi;
  press(batch->start_button());
  EXPECT_TRUE(batch->plan_panel()->isVisible());
  EXPECT_EQ(batch->making_label()->text(), QStringLiteral("正在制作：金气符"));
  EXPECT_EQ(batch->info_line()->text(), kBatchFailText);
  QStringList counts;
  for (const auto& row : batch->plan_rows()) counts.append(row.caption->text() + row.count->text());
  EXPECT_EQ(counts, (QStringList{QStringLiteral("灵气消耗:1350/2250"), QStringLiteral("一级符纸:3/5"),
                                 QStringLiteral("一级符笔:1350/2250"), QStringLiteral("金灵液：一级:900/1500"),
                                 QStringLiteral("土灵液：一级:450/750"), QStringLiteral("制作进度:3/5")}));
  EXPECT_EQ(record->fuzhuan_has_num, 4);
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 0);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), (std::vector<int64_t>{650, 2000}));
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 2100);
  EXPECT_EQ(bag().zhiju_l1.value("tu"), 2550);
  EXPECT_EQ(game().player.player_used_lingqi, used + 1350);
  shot(QStringLiteral("batch_making_plan"));

  // It leaves by itself; the pane then shows the new count.
  ASSERT_TRUE(batch->close_timer().isActive());
  EXPECT_EQ(batch->close_timer().interval(), BatchMakingWindow::kCloseAfterMs);
  // Its time handed in: not a moment before its end.
  game().game_clock.advance(std::chrono::milliseconds(BatchMakingWindow::kCloseAfterMs - 1));
  ASSERT_NE(on_stage<BatchMakingWindow>(), nullptr);
  game().game_clock.advance(std::chrono::milliseconds(1));
  gone();
  EXPECT_EQ(on_stage<BatchMakingWindow>(), nullptr);
  press(recipes->recipe_button(QStringLiteral("金气符")));
  EXPECT_EQ(recipes->made_buttons().front()->text(), QStringLiteral("金气符·极品\n已有：4"));
}

// The recipe from the recipe pane, then the 极品 record from its batch window.
TEST_F(GoodsUiTest, DetailWindowInBothModes) {
  made_jinqi(1);
  show_has_fuzhuan_control* recipes = recipe_pane_with_jinqi();
  ASSERT_NE(recipes, nullptr);
  press(recipes->info_button());
  auto* info = on_stage<FuzhuanMainInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->title_label()->text(), QStringLiteral("金气符"));
  EXPECT_EQ(info->price_label()->text(), QStringLiteral("出售价格：一级灵石×5"));
  EXPECT_EQ(bar_texts(info->draw_page()), (QStringList{QStringLiteral("66%"), QStringLiteral("33%")}));
  EXPECT_TRUE(info->draw_tab()->isChecked());
  shot(QStringLiteral("fuzhuan_detail_recipe"));
  press(info->fight_tab());
  EXPECT_TRUE(info->fight_tab()->isChecked());
  EXPECT_FALSE(info->draw_tab()->isChecked());
  EXPECT_TRUE(info->fight_page()->isVisible());
  // The fight table's own figures of 金气符, unscaled in recipe mode.
  EXPECT_EQ(info->no_fight_label(), nullptr);
  ASSERT_NE(info->balls_label(), nullptr);
  EXPECT_EQ(info->balls_label()->text(), QStringLiteral("发射元素球：15 枚"));
  EXPECT_EQ(info->energy_label()->text(), QStringLiteral("消耗灵气：200 点"));
  shot(QStringLiteral("fuzhuan_detail_fight"));
  press(info->close_button());
  gone();
  EXPECT_EQ(on_stage<FuzhuanMainInfo>(), nullptr);

  press(recipes->made_buttons().front());
  auto* batch = on_stage<BatchMakingWindow>();
  ASSERT_NE(batch, nullptr);
  press(batch->info_button());
  info = on_stage<FuzhuanMainInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->title_label()->text(), QStringLiteral("金气符·极品"));
  // Recipe and drawing side by side: 金 66 % and 66 %, 土 33 % and 33 %, no impurity.
  EXPECT_EQ(bar_texts(info->draw_page()), (QStringList{QStringLiteral("66%"), QStringLiteral("66%"),
                                                       QStringLiteral("33%"), QStringLiteral("33%")}));
  shot(QStringLiteral("fuzhuan_detail_made"));
  // The 极品 record's figures, scaled by its grade.
  press(info->fight_tab());
  ASSERT_NE(info->balls_label(), nullptr);
  EXPECT_EQ(info->balls_label()->text(), QStringLiteral("发射元素球：17 枚  （极品:已加成）"));
  EXPECT_EQ(info->energy_label()->text(), QStringLiteral("消耗灵气：173 点  （极品:已加成）"));
  shot(QStringLiteral("fuzhuan_detail_made_fight"));
}

// Three 极品 sold for 17 一级灵石; the card stays at 0. The bag's tab shows the same cards
// without the selling parts.
TEST_F(GoodsUiTest, SellingInTheShopAndViewingInTheBag) {
  const MadeFuzhuanPtr record = made_jinqi(1, 3);
  made_jinqi(4, 2);
  auto* shop = new ShopScreen(services_of(game()));
  main->open_in_work_panel(shop);
  press(shop->tab_button(ShopScreen::kSellTab));
  FuzhuanSalePage* page = shop->sell_page();
  ASSERT_EQ(page->scroll_area()->count(), 2);
  auto* card = static_cast<FuzhuanSaleCard*>(page->scroll_area()->widget_for(0));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->title_label()->text(), QStringLiteral("金气符·极品"));
  EXPECT_EQ(card->has_label()->text(), QStringLiteral("所有数量：3"));
  EXPECT_FALSE(card->sell_button()->isEnabled());
  slide(card->slider(), 3);
  EXPECT_EQ(card->quantity_label()->text(), QStringLiteral("出售数量：3"));
  EXPECT_EQ(card->total_label()->text(), QStringLiteral("出售总价：17"));
  shot(QStringLiteral("shop_sell_page"));

  const int64_t stones = bag().lingshi_not_open.value("l1");
  press(card->sell_button());
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), stones + 17);
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("出售成功!\n获得一级灵石 * 17"));
  EXPECT_EQ(record->fuzhuan_has_num, 0);
  // The sold record moved to the end of its list and kept its card, slider back at 0.
  ASSERT_EQ(page->scroll_area()->count(), 2);
  auto* sold = static_cast<FuzhuanSaleCard*>(page->scroll_area()->widget_for(1));
  ASSERT_NE(sold, nullptr);
  EXPECT_EQ(sold->record(), record);
  EXPECT_EQ(sold->has_label()->text(), QStringLiteral("所有数量：0"));
  EXPECT_EQ(sold->slider()->value(), 0);
  EXPECT_FALSE(sold->sell_button()->isEnabled());

  auto* bag_screen = new BagScreen(services_of(game()));
  main->open_in_work_panel(bag_screen);
  press(bag_screen->tab_button(BagScreen::kFuzhuanTab));
  FuzhuanSalePage* bag_page = bag_screen->fuzhuan_page();
  ASSERT_EQ(bag_page->scroll_area()->count(), 2);
  auto* view_card = static_cast<FuzhuanSaleCard*>(bag_page->scroll_area()->widget_for(0));
  ASSERT_NE(view_card, nullptr);
  EXPECT_TRUE(view_card->has_label()->isVisible());
  EXPECT_FALSE(view_card->slider()->isVisible());
  EXPECT_FALSE(view_card->sell_button()->isVisible());
  window->shell().alert()->hide();
  shot(QStringLiteral("bag_fuzhuan_page"));
}

TEST_F(GoodsUiTest, EmptySalePageSaysSo) {
  auto* shop = new ShopScreen(services_of(game()));
  main->open_in_work_panel(shop);
  press(shop->tab_button(ShopScreen::kSellTab));
  EXPECT_EQ(shop->sell_page()->scroll_area()->count(), 0);
  EXPECT_TRUE(shop->sell_page()->empty_label()->isVisible());
  shot(QStringLiteral("shop_sell_page_empty"));
}

}  // namespace
}  // namespace lingfu

namespace lingfu {
namespace {

// Answering 确定 to the question after an unlock opens the new recipe's window: an unsealing
// talisman, five shares of 20 % and the box without battle information.
TEST_F(GoodsUiTest, DetailWindowAfterARecipeIsUnlocked) {
  show_has_fuzhuan_control* recipes = recipe_pane_with_jinqi();
  ASSERT_NE(recipes, nullptr);
  bag().ad_icon = 5;
  tg.random.push(2);  // of the keys still locked: "jl3"
  tg.random.push(1);  // the next unlock's price
  press(recipes->unlock_button());
  ASSERT_EQ(zhifu->question(), ZhifuScreen::Question::NewRecipe);
  press(zhifu->confirm_button());
  auto* info = on_stage<FuzhuanMainInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->title_label()->text(), QStringLiteral("三级解灵符"));
  EXPECT_TRUE(info->info_label()->text().startsWith(kOtherMark));
  EXPECT_EQ(bar_texts(info->draw_page()), QStringList(5, QStringLiteral("20%")));
  press(info->fight_tab());
  ASSERT_NE(info->no_fight_label(), nullptr);
  EXPECT_EQ(info->no_fight_label()->text(), kNoFightInfoText);
  shot(QStringLiteral("fuzhuan_detail_no_fight"));
}

// A drawing with strokes of other liquids: the impurity row after the recipe's elements.
TEST_F(GoodsUiTest, DetailWindowShowsTheImpurity) {
  MadeFuzhuan r = store().make_maked_fuzhuan(
      QStringLiteral("金气符"), 2,
      {line(QStringLiteral("金灵液：一级"), 600), line(QStringLiteral("土灵液：一级"), 300),
       line(QStringLiteral("水灵液：一级"), 100)});
  const MadeFuzhuanPtr record = store().save_new_maked_fuzhuan(r);
  emit game().bus.show_fuzhuan_main_info_with_create_info(record);
  auto* info = on_stage<FuzhuanMainInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->title_label()->text(), QStringLiteral("金气符·上品"));
  EXPECT_EQ(bar_texts(info->draw_page()),
            (QStringList{QStringLiteral("66%"), QStringLiteral("60%"), QStringLiteral("33%"),
                         QStringLiteral("30%"), QStringLiteral("0%"), QStringLiteral("10%")}));
  shot(QStringLiteral("fuzhuan_detail_impurity"));
}

}  // namespace
}  // namespace lingfu

namespace lingfu {
namespace {

// The battle box of a made 极品 金气符, with the row the fight table gives for it: the counts
// raised by the grade and marked, the three bars as the row has them.
TEST_F(GoodsUiTest, BattleBoxOfAMadeFightTalisman) {
  const FightFigures jinqi{QStringLiteral("金气符\n花费 X 点灵气使用后发射 X 枚金元素球。"), 15, 200, 15, 0, 0};
  const auto view = fuzhuan_detail_view(*made_jinqi(1), jinqi);
  ASSERT_TRUE(view);
  auto* info = new FuzhuanMainInfo(services_of(game()), *view);
  window->stage()->add_layer(info);
  press(info->fight_tab());
  ASSERT_NE(info->balls_label(), nullptr);
  EXPECT_EQ(info->balls_label()->text(), QStringLiteral("发射元素球：17 枚  （极品:已加成）"));
  EXPECT_EQ(info->energy_label()->text(), QStringLiteral("消耗灵气：173 点  （极品:已加成）"));
  EXPECT_EQ(bar_texts(info->fight_page()), (QStringList{QStringLiteral("15"), QStringLiteral("0"), QStringLiteral("0")}));
  shot(QStringLiteral("fuzhuan_detail_fight_box"));
}

}  // namespace
}  // namespace lingfu

namespace lingfu {
namespace {

// A card scrolled out of view and back still shows the quantity chosen on it.
TEST_F(GoodsUiTest, SaleCardKeepsItsQuantityOverAScroll) {
  for (int i = 0; i < 12; ++i) made_jinqi(1 + i % 4, 3);
  auto* shop = new ShopScreen(services_of(game()));
  main->open_in_work_panel(shop);
  press(shop->tab_button(ShopScreen::kSellTab));
  RecyclerList* list = shop->sell_page()->scroll_area();
  ASSERT_EQ(list->count(), 12);
  auto* first = static_cast<FuzhuanSaleCard*>(list->widget_for(0));
  ASSERT_NE(first, nullptr);
  slide(first->slider(), 2);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  list->settle();
  QCoreApplication::processEvents();
  EXPECT_EQ(list->widget_for(0), nullptr);
  list->verticalScrollBar()->setValue(0);
  list->settle();
  QCoreApplication::processEvents();
  auto* again = static_cast<FuzhuanSaleCard*>(list->widget_for(0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->slider()->value(), 2);
  EXPECT_EQ(again->quantity_label()->text(), QStringLiteral("出售数量：2"));
}

}  // namespace
}  // namespace lingfu
