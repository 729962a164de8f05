#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include "ui/clocked_animation.h"
#include "new_player_fixture.h"
#include "ui/main/alert_box.h"
#include "ui/shop/bag_screen.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/main/info_panel.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_screen.h"
#include "ui/cultivation/xiulian_info_packed.h"
#include "ui/cultivation/xiulian_main.h"

namespace lingfu::testing {
namespace {

using NewPlayerTest = NewPlayerFixture;

// What the panel shows after one second, for a stretch of the first technique's life.
struct PanelSecond {
  int tick;  // seconds since the technique was chosen
  const char* state;
  const char* fatigue;
  const char* tupo_left;  // the absorption line's second label
};

void expect_panel(const XiulianPanel* p, const PanelSecond& s) {
  SCOPED_TRACE(s.tick);
  EXPECT_EQ(p->state_label()->text(), QString::fromUtf8(s.state));
  EXPECT_EQ(bar_text(p->pl_bar()), QString::fromUtf8(s.fatigue));
  EXPECT_EQ(p->tupo_time_label()->text(), QString::fromUtf8(s.tupo_left));
}

bool no_error_dialog() {
  if (QApplication::activeModalWidget()) return false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMessageBox*>(w)) return false;
  return true;
}

// A first start, by presses alone: buy the level-1 technique the shop offers with the
// starting stones, choose it on the path of cultivation, watch it break through, rest and
// cultivate, quit, and find everything again after the restart.
TEST_F(NewPlayerTest, BuysChoosesCultivatesAndFindsItAllAfterARestart) {
  ASSERT_EQ(t.time.requests, 1);  // the main screen asks for the time when it opens
  answer_time();
  ASSERT_TRUE(game().global.check_time);
  ASSERT_TRUE(game().global.has_load_game);

  XiulianPanel* p = panel();
  EXPECT_EQ(p->realm_label()->text(), QStringLiteral("凡人"));
  EXPECT_EQ(bar_text(p->progress_bar()), QStringLiteral("请在修炼之路中选择功法开始修炼"));
  EXPECT_EQ(p->rate_label()->text(), QStringLiteral("吸收率：0%"));
  seconds(2);
  EXPECT_EQ(p->state_label()->text(), QStringLiteral("未开始修炼."));
  EXPECT_EQ(bar_text(p->pl_bar()), QStringLiteral("疲劳值：100/100  -"));
  shot(QStringLiteral("play_1_new_player"));

  // The shop: its technique page offers one level-1 technique.
  const int64_t l2_at_start = game().bag.lingshi_not_open.value(QStringLiteral("l2"));
  ASSERT_EQ(l2_at_start, 100);  // the starting stock pays for any level-1 technique
  click(main->shop_button());
  auto* shop = work_screen<ShopScreen>();
  ASSERT_NE(shop, nullptr);
  click(shop->tab_button(ShopScreen::kGongfaTab));
  ShopGongfaPage* page = shop->gongfa_page();
  ASSERT_TRUE(page->isVisible());
  EXPECT_EQ(page->gauge()->lit(), 1);
  GongfaCard* card = page->cards()[0];
  ASSERT_TRUE(card->isVisible());
  EXPECT_FALSE(page->cards()[1]->isVisible());
  const GongfaPtr offered = card->gongfa();
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->gongfa_level, 1);
  const int64_t stars = offered->gongfa_xishou_weizhi_num - 2;
  EXPECT_EQ(card->price_label()->text(), QStringLiteral("售价：二级灵石 × %1").arg(1 + stars));
  const QString save_name = offered->gongfa_save_name;
  const QString name = offered->gongfa_name;
  shot(QStringLiteral("play_2_shop"));

  // Its details, in the info panel over everything.
  click(card->info_button());
  InfoPanel* info = window->shell().info_panel();
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kOpenMs + ClockedAnimation::kStepMs));
  ASSERT_TRUE(!info->card_area()->findChildren<GongfaCard*>().isEmpty());
  GongfaCard* detail = info->card_area()->findChildren<GongfaCard*>().front();
  EXPECT_EQ(detail->mode(), GongfaCardMode::Detail);
  EXPECT_EQ(detail->name_label()->text(), name);
  EXPECT_TRUE(detail->isVisible());
  shot(QStringLiteral("play_3_info_panel"));
  click(info->close_button());
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kCloseMs + ClockedAnimation::kStepMs));
  ASSERT_TRUE(!info->isVisible());

  click(card->buy_button());
  EXPECT_EQ(game().bag.lingshi_not_open.value(QStringLiteral("l2")), l2_at_start - (1 + stars));
  EXPECT_TRUE(game().bag.has_gongfa_info.contains(save_name));
  EXPECT_TRUE(card->is_sold());
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("已购买：") + name);
  // The alert goes by itself, on the game's clock.
  game().game_clock.advance(std::chrono::milliseconds(AlertBox::kTotalMs));
  EXPECT_FALSE(window->shell().alert()->isVisible());
  close_work_panel();

  // The path of cultivation, from the panel's button: the bought technique is the candidate.
  click(p->progress_button());
  auto* path = work_screen<xiulian_main>();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->heading()->text(), QStringLiteral("当前境界：凡人"));
  EXPECT_EQ(path->select_title()->text(), QStringLiteral("练气功法"));
  ASSERT_EQ(path->candidate_cards().size(), 1);
  GongfaCard* candidate = path->candidate_cards().front();
  EXPECT_EQ(candidate->gongfa()->gongfa_save_name, save_name);
  shot(QStringLiteral("play_4_path"));
  click(candidate->select_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(path->heading()->text(), QStringLiteral("当前境界：练气"));
  EXPECT_EQ(path->realm_cards().size(), 1);
  EXPECT_TRUE(path->candidate_cards().isEmpty());
  EXPECT_EQ(path->empty_label()->text(), QStringLiteral("无筑基功法\n购买后显示"));
  close_work_panel();

  const GongfaPtr g = game().player.player_curr_gongfa;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->gongfa_save_name, save_name);
  EXPECT_EQ(game().player.player_curr_level, 1);
  EXPECT_FALSE(game().bag.has_gongfa_info.contains(save_name));
  EXPECT_EQ(p->realm_label()->text(), QStringLiteral("练气"));
  EXPECT_EQ(p->gongfa_name_label()->text(), name);
  EXPECT_EQ(p->rate_label()->text(), QStringLiteral("突破吸收率：%1%").arg(g->tupo_xishoulv));
  EXPECT_EQ(p->tupo_time_label()->text(), QStringLiteral("剩余时间：%1").arg(g->gongfa_tupo_time));
  ASSERT_EQ(g->gongfa_tupo_time, 110) << "the shop's draw gives a 黄 technique";

  // 100 breakthrough seconds use the fatigue up, 100 rest it back, the last 10 break through,
  // then it cultivates. The dots carry on across a change of text.
  const PanelSecond script[] = {
      {1, "突破中", "疲劳值：99/100  ↓", "剩余时间：109"},
      {2, "突破中.", "疲劳值：98/100  ↓", "剩余时间：108"},
      {3, "突破中..", "疲劳值：97/100  ↓", "剩余时间：107"},
      {4, "突破中...", "疲劳值：96/100  ↓", "剩余时间：106"},
      {5, "突破中", "疲劳值：95/100  ↓", "剩余时间：105"},
      {100, "突破中...", "疲劳值：0/100  -", "剩余时间：10"},
      {101, "休息中", "疲劳值：1/100  ↑", "剩余时间：10"},
      {102, "休息中.", "疲劳值：2/100  ↑", "剩余时间：10"},
      {150, "休息中.", "疲劳值：50/100  ↑", "剩余时间：10"},
      {200, "休息中...", "疲劳值：100/100  -", "剩余时间：10"},
      {201, "突破中", "疲劳值：99/100  ↓", "剩余时间：9"},
      {210, "突破中.", "疲劳值：90/100  ↓", ""},
      {211, "修炼中..", "疲劳值：89/100  ↓", ""},
      {212, "修炼中...", "疲劳值：88/100  ↓", ""},
      {213, "修炼中", "疲劳值：87/100  ↓", ""},
      {215, "修炼中..", "疲劳值：85/100  ↓", ""},
  };
  int at = 0;
  for (const PanelSecond& s : script) {
    seconds(s.tick - at);
    at = s.tick;
    expect_panel(p, s);
    if (s.tick == 5) shot(QStringLiteral("play_5_tupo"));
    if (s.tick == 150) shot(QStringLiteral("play_6_resting"));
  }
  EXPECT_EQ(g->gongfa_tupo_time_used, 110);
  EXPECT_EQ(g->added_total_num, 110 * (5 * 55 / 100));
  EXPECT_EQ(g->gongfa_curr_total_num, 5 * (5 * 53 / 100));
  EXPECT_EQ(p->rate_label()->text(), QStringLiteral("修炼吸收率：53%"));
  EXPECT_EQ(p->amount_label()->text(), QStringLiteral("吸收量：2/s"));
  EXPECT_EQ(bar_text(p->progress_bar()), QStringLiteral("10/%1").arg(g->gongfa_main_total_num));
  shot(QStringLiteral("play_7_cultivating"));

  const int64_t capacity = g->gongfa_main_total_num;
  const int64_t l2_left = game().bag.lingshi_not_open.value(QStringLiteral("l2"));
  restart();
  // Until the time answer comes the game is not loaded and the panel shows a new player.
  EXPECT_EQ(panel()->realm_label()->text(), QStringLiteral("凡人"));
  answer_time();
  ASSERT_TRUE(game().global.has_load_game);

  const PlayerInfo& player = game().player;
  EXPECT_EQ(player.player_curr_level, 1);
  ASSERT_NE(player.player_curr_gongfa, nullptr);
  const Gongfa& again = *player.player_curr_gongfa;
  EXPECT_EQ(again.gongfa_save_name, save_name);
  EXPECT_EQ(again.gongfa_name, name);
  EXPECT_EQ(again.gongfa_site, QStringLiteral("xiulian"));
  EXPECT_EQ(again.gongfa_tupo_time_used, 110);
  EXPECT_EQ(again.gongfa_main_total_num, capacity);
  EXPECT_EQ(again.gongfa_curr_total_num, 10);
  EXPECT_EQ(player.all_xiulian_gongfa.at(0), player.player_curr_gongfa);
  EXPECT_EQ(player.playe_curr_pl_num, 85);
  EXPECT_EQ(player.player_pl_state, 0);
  EXPECT_EQ(game().bag.lingshi_not_open.value(QStringLiteral("l2")), l2_left);
  EXPECT_TRUE(game().bag.has_gongfa_info.isEmpty());
  EXPECT_TRUE(game().shop.books_in_shop.contains(save_name + QStringLiteral("d")));

  p = panel();
  EXPECT_EQ(p->realm_label()->text(), QStringLiteral("练气"));
  EXPECT_EQ(p->gongfa_name_label()->text(), name);
  EXPECT_EQ(bar_text(p->progress_bar()), QStringLiteral("10/%1").arg(capacity));
  EXPECT_EQ(bar_text(p->pl_bar()), QStringLiteral("疲劳值：85/100  ↓"));
  EXPECT_EQ(p->rate_label()->text(), QStringLiteral("修炼吸收率：53%"));
  second();
  EXPECT_EQ(p->state_label()->text(), QStringLiteral("修炼中"));
  EXPECT_EQ(bar_text(p->progress_bar()), QStringLiteral("12/%1").arg(capacity));
  EXPECT_EQ(bar_text(p->pl_bar()), QStringLiteral("疲劳值：84/100  ↓"));
  shot(QStringLiteral("play_8_after_restart"));

  click(p->progress_button());
  auto* path_again = work_screen<xiulian_main>();
  ASSERT_NE(path_again, nullptr);
  EXPECT_EQ(path_again->heading()->text(), QStringLiteral("当前境界：练气"));
  EXPECT_EQ(path_again->realm_cards().size(), 1);
}

// Without any time answer the game opens and can be looked around, but is neither loaded nor
// saved and says nothing alarming; the first answer, to a later re-check, loads it, and from
// then on it saves.
TEST_F(NewPlayerTest, WithoutTimeAnswersItPlaysUnsavedUntilAnAnswerComes) {
  XiulianPanel* p = panel();
  seconds(2, false);
  EXPECT_EQ(p->state_label()->text(), QStringLiteral("未开始修炼."));
  t.time.answer(QByteArray());  // a failed request answers empty
  seconds(29, false);
  EXPECT_EQ(t.time.requests, 2);  // the re-check asked again, and nobody answers

  click(main->shop_button());
  auto* shop = work_screen<ShopScreen>();
  ASSERT_NE(shop, nullptr);
  click(shop->tab_button(ShopScreen::kGongfaTab));
  EXPECT_EQ(window->shell().alert()->text(), ShopInfo::kTimeLimitedText);
  EXPECT_FALSE(shop->gongfa_page()->has_detail());
  for (GongfaCard* c : shop->gongfa_page()->cards()) EXPECT_FALSE(c->isVisible());
  click(main->bag_button());
  ASSERT_NE(work_screen<BagScreen>(), nullptr);
  close_work_panel();
  click(p->progress_button());
  auto* path = work_screen<xiulian_main>();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->empty_label()->text(), QStringLiteral("无练气功法\n购买后显示"));
  close_work_panel();
  seconds(40, false);
  EXPECT_EQ(p->realm_label()->text(), QStringLiteral("凡人"));
  EXPECT_EQ(bar_text(p->pl_bar()), QStringLiteral("疲劳值：100/100  -"));

  EXPECT_FALSE(game().global.has_load_game);
  EXPECT_FALSE(game().global.check_time);
  EXPECT_TRUE(saved_files().isEmpty()) << saved_files().join(' ').toStdString();
  EXPECT_TRUE(no_error_dialog());

  // The answer to the re-check that is waiting: the game loads and saving opens.
  EXPECT_EQ(t.time.requests, 3);
  answer_time();
  EXPECT_TRUE(game().global.has_load_game);
  EXPECT_TRUE(game().global.check_time);
  // Now the shop can set up its shelf, and what the player does is written at once.
  click(main->shop_button());
  shop = work_screen<ShopScreen>();
  ASSERT_NE(shop, nullptr);
  click(shop->tab_button(ShopScreen::kGongfaTab));
  GongfaCard* card = shop->gongfa_page()->cards()[0];
  click(card->buy_button());
  const QStringList after_buy = saved_files();
  EXPECT_TRUE(after_buy.contains(QStringLiteral("auto_load_gs/bag_info.sav")))
      << after_buy.join(' ').toStdString();
  EXPECT_TRUE(after_buy.contains(QStringLiteral("auto_load_gs/shop_info.sav")));
  close_work_panel();
  // The next re-check's answer writes the global state too.
  seconds(30);
  EXPECT_TRUE(saved_files().contains(QStringLiteral("auto_load_gs/global.sav")));
  EXPECT_TRUE(no_error_dialog());
}

}  // namespace
}  // namespace lingfu::testing
