#include <QScrollArea>
#include <QScrollBar>

#include "stone_fixture.h"
#include "ui/recycled_grid.h"
#include "ui/cultivation/xiulian_lingshi_card.h"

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
}

TEST_F(BagStonePageTest, ThousandsOfStonesMakeCardsOnlyForTheRowsInView) {
  for (int i = 0; i < 2000; ++i) {
    auto s = std::make_shared<Lingshi>(game().saves(), 1 + i % 9);
    s->lingshi_is_open = true;
    s->lingshi_tier = 1;
    s->lingshi_total_lingqi = s->lingshi_curr_lingqi = 100 + i;
    s->lingshi_give_lingqi = 1;
    bag().lingshi_has_open.push_back(s);
  }
  BagLingshiPage* page = open_bag_stones();
  QCoreApplication::processEvents();
  RecycledGrid* list = page->list();
  EXPECT_EQ(list->count(), 2000);
  EXPECT_LT(list->pool_size(), 60);
  QList<XiulianLingshiCard*> cards = page->lingshi_cards();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_EQ(cards.front()->lingshi(), bag().lingshi_has_open[0]);

  QScrollBar* bar = page->scroll_area()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  cards = page->lingshi_cards();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_EQ(cards.back()->lingshi(), bag().lingshi_has_open.back());
  EXPECT_EQ(cards.back()->amount_label()->text(), QStringLiteral("2099/2099"));
  for (XiulianLingshiCard* c : cards) {
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->lingshi(), bag().lingshi_has_open[static_cast<size_t>(list->index_of(c))]);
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

}  // namespace
}  // namespace lingfu
