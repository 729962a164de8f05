/*
 * Opens the share window from the main screen's button and walks through its pages, checking after
 * each press or touch which of the controls, the strip and the pages is visible. The game's state
 * is set first, and the texts on the pages are compared with it. Page buttons can be pressed only
 * while the controls show, so a touch on the page comes between one page and the next.
 */
#include "goods_ui_fixture.h"
#include "ui/main/share_window.h"
#include "ui/recycler_list.h"

namespace lingfu {
namespace {

using ShareWindowTest = GoodsUiTest;

// Events are processed before the lookup so that the click has taken effect. The result is null if
// no share window is on the stage, so callers assert it before use.
ShareWindow* open_share(GoodsUiTest& t, MainScreen* main) {
  testing::click(main->share_button());
  QCoreApplication::processEvents();
  return Stage::of(main)->findChild<ShareWindow*>();
}

// Each page hides the window's controls for a clean picture; a touch brings them back.
TEST_F(ShareWindowTest, PagesHideTheControls) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 40;
  FightInfo& fight = game().fight;
  fight.player_level = 3;
  fight.xianlu_level = 7;
  fight.player_kill_enemy_num = 120;
  fight.enemy_hurt_player_num = 9;
  ShareWindow* w = open_share(*this, main);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->controls()->isVisible());
  EXPECT_FALSE(w->strip()->isVisible());
  shot(QStringLiteral("share_window"));

  press(w->page_button(ShareWindow::Page::Xiulian));
  EXPECT_FALSE(w->controls()->isVisible());
  EXPECT_FALSE(w->close_button()->isVisible());
  EXPECT_TRUE(w->strip()->isVisible());
  EXPECT_TRUE(w->xiulian_page()->isVisible());
  const auto& rows = w->xiulian_rows();
  ASSERT_EQ(rows.size(), static_cast<int>(player().all_xiulian_gongfa.size()));
  EXPECT_EQ(rows[0].name->text(), g->gongfa_name);
  // The bar's total is the sum of the technique's added and base amounts, while 40 is the progress
  // set above.
  EXPECT_EQ(rows[0].bar->text(),
            QStringLiteral("修炼进度：40/%1").arg(g->added_total_num + g->base_total_num));
  // Only one technique was placed, so the rows after the first stand for empty places and show no
  // bar.
  for (int i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name->text(), QStringLiteral("未修炼"));
    EXPECT_FALSE(rows[i].bar->isVisible());
  }
  shot(QStringLiteral("share_xiulian_page"));

  touch(w->xiulian_page());
  EXPECT_TRUE(w->controls()->isVisible());
  EXPECT_FALSE(w->strip()->isVisible());

  press(w->page_button(ShareWindow::Page::Fight));
  EXPECT_TRUE(w->fight_page()->isVisible());
  EXPECT_FALSE(w->xiulian_page()->isVisible());
  QStringList lines;
  for (QLabel* l : w->fight_lines()) lines.append(l->text());
  EXPECT_EQ(lines, (QStringList{QStringLiteral("玩家等级：LV3"), QStringLiteral("仙路关卡：7"),
                                QStringLiteral("已击杀敌人：120"), QStringLiteral("受伤害次数：9")}));
  shot(QStringLiteral("share_fight_page"));
  touch(w->fight_page());
  press(w->close_button());
  // Processing events does not by itself carry out deferred deletions; without this the closed
  // window could still be found.
  gone();
  EXPECT_EQ(window->stage()->findChild<ShareWindow*>(), nullptr);
}

TEST_F(ShareWindowTest, TalismanPageEnlargesAPicture) {
  ShareWindow* w = open_share(*this, main);
  ASSERT_NE(w, nullptr);
  press(w->page_button(ShareWindow::Page::Fuzhuan));
  EXPECT_EQ(w->fuzhuan_list()->count(), 0);
  touch(w->fuzhuan_page());

  made_jinqi(1);
  made_jinqi(3);
  // The same window found no talismans on the first press, so the page has to read the store again
  // here.
  press(w->page_button(ShareWindow::Page::Fuzhuan));
  ASSERT_EQ(w->fuzhuan_list()->count(), 2);
  // Entries follow the order of making: index 1 is the second record, grade 3, hence 中品.
  auto* entry = qobject_cast<QAbstractButton*>(w->fuzhuan_list()->widget_for(1));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("金气符·中品"));
  shot(QStringLiteral("share_fuzhuan_page"));

  press(entry);
  EXPECT_TRUE(w->enlarged()->isVisible());
  EXPECT_FALSE(w->fuzhuan_page()->isVisible());
  EXPECT_FALSE(w->controls()->isVisible());
  EXPECT_TRUE(w->strip()->isVisible());
  shot(QStringLiteral("share_fuzhuan_enlarged"));
  // Going back takes two touches: the first returns from the picture to the list, the second
  // brings the controls back.
  touch(w->enlarged());
  EXPECT_FALSE(w->enlarged()->isVisible());
  EXPECT_TRUE(w->fuzhuan_page()->isVisible());
  touch(w->strip());
  EXPECT_TRUE(w->controls()->isVisible());
}

}  // namespace
}  // namespace lingfu
