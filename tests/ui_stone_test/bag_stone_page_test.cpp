#include <QScrollArea>
#include <QScrollBar>

#include "stone_fixture.h"
#include "support/pictures.h"
#include "ui/cultivation/xiulian_lingshi_card.h"
#include "ui/shop/shop_fuzhuan_page.h"
#include "ui/shop/shop_lingshi_page.h"
#include "ui/stage.h"

namespace lingfu {
namespace {

using BagStonePageTest = StoneUiTest;

TEST_F(BagStonePageTest, StockCardsAndTheUnsealButtonsOfTheLevels) {
  BagLingshiPage* page = open_bag_stones();
  // The starting stock: 100, 100 and one level-5 stone; empty levels show no card.
  for (int64_t l = 1; l <= 9; ++l) {
    SCOPED_TRACE(l);
    const int64_t n = bag().lingshi_not_open.value(BagInfo::level_key(l));
    EXPECT_EQ(page->stock_card(l)->isVisible(), n != 0);
    EXPECT_EQ(page->stock_count_label(l)->text(), QStringLiteral("数量：%1").arg(n));
  }
  EXPECT_EQ(page->heading()->text(), QStringLiteral("灵石·已解灵\n暂无已解灵灵石"));
  EXPECT_FALSE(page->window()->isVisible());

  click(page->unseal_button(1));
  EXPECT_EQ(page->unseal_button(1)->text(), QStringLiteral("取消"));
  ASSERT_TRUE(page->window()->isVisible());
  EXPECT_EQ(page->window()->name_label()->text(), QStringLiteral("一级解灵符"));
  EXPECT_EQ(page->window()->count_label()->text(), QStringLiteral("数量：0"));
  EXPECT_FALSE(page->window()->unseal_button()->isEnabled());
  EXPECT_EQ(page->window()->selected_label()->text(), QStringLiteral("已选0张解灵符"));

  // Another level's button takes the window over; its own 取消 closes it.
  click(page->unseal_button(2));
  EXPECT_EQ(page->unseal_button(1)->text(), QStringLiteral("解灵"));
  EXPECT_EQ(page->unseal_button(2)->text(), QStringLiteral("取消"));
  EXPECT_EQ(page->window()->select_level(), 2);
  click(page->unseal_button(2));
  EXPECT_FALSE(page->window()->isVisible());
  EXPECT_EQ(page->unseal_button(2)->text(), QStringLiteral("解灵"));
  shot(QStringLiteral("bag_lingshi_empty"));
}

TEST_F(BagStonePageTest, UnsealsTwentyFiveWithThreeTalismansAndListsTheStones) {
  bag().lingshi_not_open["l1"] = 25;
  bag().has_jielingfu["l1"] = 5;
  BagLingshiPage* page = open_bag_stones();
  click(page->unseal_button(1));
  JielingWindow* w = page->window();
  EXPECT_EQ(w->count_label()->text(), QStringLiteral("数量：5"));
  EXPECT_EQ(w->limit_label()->text(), QStringLiteral("当前最多可用解灵符3张\n当前最多可解灵灵石25枚"));
  EXPECT_EQ(w->slider()->maximum(), 3);
  EXPECT_EQ(w->selected_label()->text(), QStringLiteral("已选1张解灵符"));
  slide_to(w->slider(), 3);
  EXPECT_EQ(w->selected_label()->text(), QStringLiteral("已选3张解灵符"));
  slide_to(w->slider(), 0);
  EXPECT_FALSE(w->unseal_button()->isEnabled());
  slide_to(w->slider(), 3);
  EXPECT_FALSE(w->marker()->isVisible());  // bought talismans only
  shot(QStringLiteral("bag_lingshi_window"));

  click(w->unseal_button());
  EXPECT_EQ(bag().lingshi_has_open.size(), 25u);
  EXPECT_EQ(bag().has_jielingfu.value("l1"), 2);
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), 0);
  EXPECT_EQ(page->heading()->text(), QStringLiteral("灵石·已解灵"));
  // The level's stock card hides with its last stone; the window stays, drawn again.
  EXPECT_FALSE(page->stock_card(1)->isVisible());
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->count_label()->text(), QStringLiteral("数量：2"));
  EXPECT_FALSE(w->unseal_button()->isEnabled());
  click(w->close_button());
  EXPECT_FALSE(w->isVisible());

  QCoreApplication::processEvents();
  const QList<XiulianLingshiCard*> cards = page->lingshi_cards();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_EQ(cards.front()->lingshi(), bag().lingshi_has_open.front());
  EXPECT_EQ(cards.front()->name_label()->text(), QStringLiteral("一级·下品"));
  shot(QStringLiteral("bag_lingshi_opened"));
}

TEST_F(BagStonePageTest, BoughtTalismansGoFirstAndTheMarkerTellsOfMadeOnes) {
  bag().lingshi_not_open["l1"] = 40;
  bag().has_jielingfu["l1"] = 1;
  BagLingshiPage* page = open_bag_stones();
  auto made = std::make_unique<FakeMade>(3, QStringLiteral("一级解灵符"));
  FakeMade* fake = made.get();
  page->set_made_jielingfu(std::move(made));
  click(page->unseal_button(1));
  JielingWindow* w = page->window();
  EXPECT_EQ(w->count_label()->text(), QStringLiteral("数量：4"));
  EXPECT_FALSE(w->marker()->isVisible());
  slide_to(w->slider(), 2);
  EXPECT_TRUE(w->marker()->isVisible());
  // The note tells which talismans will be spent.
  EXPECT_EQ(w->note_label()->text(), QStringLiteral("灵石解灵后无法参与交易\n解灵符可为同等级10枚灵石解灵"));
  click(w->info_button());
  EXPECT_EQ(w->note_label()->text(), QStringLiteral("本次解灵将使用玩家制作的符篆"));
  shot(QStringLiteral("bag_lingshi_window_made"));
  click(w->info_button());
  EXPECT_EQ(w->note_label()->text(), QStringLiteral("灵石解灵后无法参与交易\n解灵符可为同等级10枚灵石解灵"));

  click(w->unseal_button());
  EXPECT_EQ(bag().has_jielingfu.value("l1"), 0);
  EXPECT_EQ(fake->used, 1);
  EXPECT_EQ(bag().lingshi_has_open.size(), 20u);
  EXPECT_EQ(w->count_label()->text(), QStringLiteral("数量：2"));
  // Drawn again with the slider at 1: only made talismans are left, so the marker shows.
  EXPECT_TRUE(w->marker()->isVisible());

  // Opened anew and pressed at once, it spends the one talisman the selection shows.
  click(w->close_button());
  click(page->unseal_button(1));
  EXPECT_EQ(w->selected_label()->text(), QStringLiteral("已选1张解灵符"));
  click(w->unseal_button());
  EXPECT_EQ(fake->used, 2);
  EXPECT_EQ(bag().lingshi_has_open.size(), 30u);
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), 10);
}

TEST_F(BagStonePageTest, ThousandsOfStonesMakeCardsOnlyForTheRowsInView) {
  add_opened_stones(2000);
  BagLingshiPage* page = open_bag_stones();
  QCoreApplication::processEvents();
  RecyclerList* list = page->scroll_area();
  EXPECT_EQ(list->count(), 2000);
  EXPECT_LT(list->content()->findChildren<XiulianLingshiCard*>().size(), 60);
  QList<XiulianLingshiCard*> cards = page->lingshi_cards();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_EQ(cards.front()->lingshi(), bag().lingshi_has_open[0]);

  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(bar->maximum());
  list->settle();  // the finger lifts
  QCoreApplication::processEvents();
  cards = page->lingshi_cards();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_EQ(cards.back()->lingshi(), bag().lingshi_has_open.back());
  EXPECT_EQ(cards.back()->amount_label()->text(), QStringLiteral("2099/2099"));
  for (XiulianLingshiCard* c : cards) {
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->lingshi(), bag().lingshi_has_open[static_cast<size_t>(list->item_of(c))]);
  }

  // A stone in view runs dry: it leaves the list and the cards close ranks.
  const LingshiPtr last = bag().lingshi_has_open.back();
  last->lingshi_curr_lingqi = 1;
  last->on_lingshi_give_lingqi();
  QCoreApplication::processEvents();
  EXPECT_EQ(list->count(), 1999);
  cards = page->lingshi_cards();
  EXPECT_EQ(cards.back()->lingshi(), bag().lingshi_has_open.back());
  for (XiulianLingshiCard* c : cards) EXPECT_NE(c->lingshi(), last);
}

// While the page moves, its stock cards and its stones show as pictures of themselves; what the
// window shows then is what the live page shows once it settles, give or take half a pixel of
// placement and the smoothing of the stones' pictures.
TEST_F(BagStonePageTest, AMovingPageLooksLikeTheSettledOne) {
  add_opened_stones(200);
  BagLingshiPage* page = open_bag_stones();
  RecyclerList* list = page->scroll_area();
  window->stage()->stop_frames();  // the sky stands still between the two pictures
  QCoreApplication::processEvents();
  // Seen at a third of the size, edges drawn a fraction of a pixel apart agree; a card or a
  // stock card missing, misplaced or showing another stone does not.
  const auto small = [](const QImage& i) {
    return i.scaled(i.size() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  // The last stock cards over the first stones; then stones whose cards are bound while moving.
  for (int at : {300, 2500}) {
    SCOPED_TRACE(at);
    list->verticalScrollBar()->setValue(at);
    ASSERT_TRUE(list->moving());
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->heading()->isVisible());
    for (XiulianLingshiCard* c : page->lingshi_cards()) EXPECT_FALSE(c->isVisible());
    const QImage moving = testing::painted_picture(*window);
    if (at == 300) {
      EXPECT_TRUE(save_snapshot(moving, testing::snapshot_dir(), QStringLiteral("bag_lingshi_moving")));
    }
    list->settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->heading()->isVisible());
    for (XiulianLingshiCard* c : page->lingshi_cards()) EXPECT_TRUE(c->isVisible());
    const testing::PictureDiff d =
        testing::compare_pictures(small(moving), small(testing::painted_picture(*window)), 48);
    EXPECT_LT(d.pixels, moving.width() * moving.height() / 9 / 100) << d.pixels;
  }
}

// In the game's window a drag that starts on a card's face (not its button) scrolls each stone
// page with the finger.
TEST_F(BagStonePageTest, AFingerDragOnEveryStonePageScrollsIt) {
  add_opened_stones(40);
  const double scale = window->transform().m11();
  const auto expect_drag_scrolls = [&](RecyclerList* list, QWidget* face, const char* page) {
    SCOPED_TRACE(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->verticalScrollBar()->value(), 0);
    ASSERT_GT(list->verticalScrollBar()->maximum(), 150 / scale);
    testing::drag(face, -150);
    EXPECT_NEAR(list->verticalScrollBar()->value(), 150 / scale, 2);
    EXPECT_FALSE(list->moving());  // the finger is off: the live page is back
  };
  BagLingshiPage* stones = open_bag_stones();
  expect_drag_scrolls(stones->scroll_area(), stones->stock_count_label(1), "bag");

  ShopScreen* shop = open_shop(ShopScreen::kLingshiTab);
  ShopLingshiPage* exchange = shop->lingshi_page();
  click(exchange->expand_button());
  click(exchange->level_button(3));  // the panel below leaves the page less room
  expect_drag_scrolls(exchange->scroll_area(), exchange->line(0), "shop stones");

  click(shop->tab_button(ShopScreen::kFuzhuanTab));
  ShopFuzhuanPage* talismans = shop->fuzhuan_page();
  expect_drag_scrolls(talismans->scroll_area(), talismans->cards()[0]->price_label(), "shop talismans");
}

}  // namespace
}  // namespace lingfu
