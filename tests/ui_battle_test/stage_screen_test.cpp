/*
 * Follows the player from the main screen to the start of a battle: enough energy opens the stage
 * map, the map enables stages up to the frontier, and pressing a stage asks before it begins. The
 * talent panel belongs to the same screen and spends the points that come with the player's level.
 * The tests write levels, points and stock straight into the game's state and then read the
 * widgets, so the panel has to be refilled or reopened after a write.
 */
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>

#include "battle_fixture.h"
#include "ui/cultivation/yuansu_main_info.h"

namespace lingfu::testing {
namespace {

using StageScreenTest = BattleFixture;

TEST_F(StageScreenTest, OpensOnlyWithEnoughEnergy) {
  // The limit is inclusive: 999 is refused with an alert, 1000 opens the map.
  for (auto [held, opens] : {std::pair{999, false}, {1000, true}}) {
    SCOPED_TRACE(held);
    open_player(held);
    click(main->xiantu_button());
    EXPECT_EQ(stage_screen() != nullptr, opens);
    if (!opens) EXPECT_EQ(window->shell().alert()->text(), MainScreen::kLingqiShortText);
    close_game();
  }
}

// A fresh player: stage 1 only, the marker, the three cheap talents; and the screen opened,
// closed and opened again lands on its home scroll, which a finger's drag moves.
TEST_F(StageScreenTest, FreshPlayerMapTwice) {
  open_player();
  // The second round shows that nothing is carried over: the first one leaves the map dragged away
  // from its home scroll, and the reopened screen must be back on it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    StageScreen* s = open_stages();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(main->isVisible()) << "the main screen stays beneath";
    // Asking for the map while it is open must not stack a second screen on the first.
    main->open_xiantu();  // its button, reached by the keyboard beneath
    EXPECT_EQ(window->stage()->findChildren<StageScreen*>().size(), 1);
    EXPECT_EQ(s->map_area()->verticalScrollBar()->value(), StageScreen::kHomeScroll);
    EXPECT_TRUE(s->stage_button(1)->isEnabled());
    for (int n = 2; n <= StageScreen::kStageCount; ++n) EXPECT_FALSE(s->stage_button(n)->isEnabled()) << n;
    EXPECT_TRUE(s->talent_marker()->isVisible());
    // The drag begins on a stage button, here a disabled one, and must still reach the map and
    // scroll it.
    drag(s->stage_button(2), 60);
    EXPECT_LT(s->map_area()->verticalScrollBar()->value(), StageScreen::kHomeScroll);
    click(s->close_button());
    settle();
    EXPECT_EQ(stage_screen(), nullptr);
  }
}

TEST_F(StageScreenTest, StageButtonChecksTalismansAndAsks) {
  open_player();
  fight().xianlu_level = 3;
  StageScreen* s = open_stages();
  // The stage is open but the player holds no talisman, so the box only tells them so: it has no
  // cancel button, and OK closes it without a battle.
  click(s->stage_button(3));
  animate(StageScreen::kAskMs);
  EXPECT_EQ(s->ask_box()->title_label()->text(), StageScreen::kCheckTitle);
  EXPECT_EQ(s->ask_box()->text_label()->text(), StageScreen::kCheckText);
  EXPECT_FALSE(s->ask_box()->cancel_button()->isVisible());
  click(s->ask_box()->ok_button());
  animate(StageScreen::kAskMs);
  EXPECT_FALSE(s->ask_box()->isVisible());
  EXPECT_EQ(battle(), nullptr);

  // One talisman in the bag is enough to turn the same press into the real question, with the
  // stage's number and enemy count.
  game().bag.fight_fuzhuan_info[kJin] = 1;
  click(s->stage_button(3));
  animate(StageScreen::kAskMs);
  EXPECT_EQ(s->ask_box()->title_label()->text(), QStringLiteral("LEVEL : 3"));
  EXPECT_EQ(s->ask_box()->text_label()->text(), QStringLiteral("敌人数量：50\n\n开始战斗？"));
  click(s->ask_box()->cancel_button());
  animate(StageScreen::kAskMs);
  EXPECT_FALSE(s->ask_box()->isVisible());
  EXPECT_EQ(battle(), nullptr);
  EXPECT_NE(stage_screen(), nullptr);

  BattleScreen* b = start_stage(3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(fight().level_num, 3);
  EXPECT_EQ(b->world().fighting(), false);
  EXPECT_EQ(fight().enemy_born_pos.size(), 15u) << "the field opened on the prepared stage";
}

TEST_F(StageScreenTest, ElementButtonOpensTheAffinityWindow) {
  open_player();
  StageScreen* s = open_stages();
  click(s->yuansu_button());
  EXPECT_NE(window->stage()->findChild<yuansu_main_info*>(), nullptr);
}

TEST_F(StageScreenTest, TalentsEnableByFreePoints) {
  struct Row {
    int64_t level, used;
    const char* enabled;  // of speed hurt size point replay chuantou
  };
  const Row rows[] = {{1, 0, "111000"}, {3, 0, "111100"}, {5, 0, "111110"}, {8, 0, "111111"},
                      {8, 6, "111000"}, {3, 3, "000000"}};
  open_player();
  StageScreen* s = open_stages();
  click(s->talent_button());
  TalentPanel* p = s->talent_panel();
  EXPECT_TRUE(p->isVisible());
  EXPECT_FALSE(s->map_area()->isVisible());
  EXPECT_FALSE(s->top_bar()->isVisible());
  // The free points are the level less those used. The first three talents need 1, point needs 3,
  // replay 5 and chuantou 8. Level 8 with 6 used leaves 2, which opens only the first three; level
  // 3 with 3 used leaves none.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.enabled);
    fight().player_level = r.level;
    fight().has_used_point = r.used;
    // The fields were written directly, so the panel is refilled by hand before its buttons are
    // read.
    p->fill();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p->add_button(i)->isEnabled(), r.enabled[i] == '1') << i;
  }

  // Exactly three free: the defence point buys them all and the marker goes.
  fight().player_level = 3;
  fight().has_used_point = 0;
  fight().has_exp = 700;
  // Brings the requirement in line with the level just written.
  fight().set_curr_level_need_exp();
  // Closing and opening the panel again makes it show the new values, this time without a call to
  // fill().
  click(p->close_button());
  click(s->talent_button());
  EXPECT_EQ(p->level_label()->text(), QStringLiteral("玩家等级：3"));
  EXPECT_EQ(p->exp_label()->text(), QStringLiteral("经验值 ：700/%1").arg(FightInfo::need_exp_of(3)));
  EXPECT_EQ(p->hp_label()->text(), QStringLiteral("玩家血量：125  （随等级增加）"));
  click(p->add_button(QStringLiteral("point")));
  EXPECT_EQ(fight().point_level, 1);
  EXPECT_EQ(p->used_label()->text(), QStringLiteral("已用天赋点：3"));
  // Talents are counted from 0 in the order of the table above, so 3 is the same talent as
  // "point".
  EXPECT_EQ(p->talent_level(3)->text(), QStringLiteral("当前等级：1"));
  EXPECT_EQ(p->talent_bar(3)->value(), 1);
  EXPECT_FALSE(s->talent_marker()->isVisible());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(p->add_button(i)->isEnabled()) << i;

  // Pressed anyway: the refusal's alert.
  s->add_point(QStringLiteral("speed"));
  animate(StageScreen::kAskMs);
  EXPECT_EQ(s->ask_box()->title_label()->text(), StageScreen::kPointTitle);
  EXPECT_EQ(s->ask_box()->text_label()->text(), StageScreen::kPointText);
  click(s->ask_box()->ok_button());
  animate(StageScreen::kAskMs);
  // Opening the panel hid the map and the top bar; closing it must bring both back.
  click(p->close_button());
  EXPECT_TRUE(s->map_area()->isVisible());
  EXPECT_TRUE(s->top_bar()->isVisible());
}

}  // namespace
}  // namespace lingfu::testing
