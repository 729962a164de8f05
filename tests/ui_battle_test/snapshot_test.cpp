/*
 * Walks one player from the stage map through a fight to its end and takes a picture at each stop.
 * Apart from checking that the battle opened, it asserts nothing itself; the pictures are the
 * result. Each shows the state left by the presses before it, so the order of the steps matters. A
 * won and a lost panel are then set up by hand on fresh battles, so both are pictured however the
 * fight went.
 */
#include "battle_fixture.h"
#include "support/snapshot.h"

namespace lingfu::testing {
namespace {

// Pictures of the path of immortals for looking at: the map, the talents, the battle before the
// fight, the selection window and each view of the result panel.
using BattleSnapshotTest = BattleFixture;

TEST_F(BattleSnapshotTest, PicturesOnlyStagesAndBattle) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 12;
  made(QStringLiteral("木气符"), 1, 3);
  made(kJin, 3, 40);
  fight().xianlu_level = 4;
  fight().player_level = 3;
  StageScreen* s = open_stages();
  shot(QStringLiteral("battle_stage_screen"));
  click(s->talent_button());
  shot(QStringLiteral("battle_talent_panel"));
  click(s->talent_panel()->close_button());
  click(s->stage_button(1));
  // The box grows in, so its animation must end before the picture is taken.
  animate(StageScreen::kAskMs);
  shot(QStringLiteral("battle_stage_confirm"));
  click(s->ask_box()->ok_button());
  BattleScreen* b = battle();
  ASSERT_NE(b, nullptr);
  settle();
  shot(QStringLiteral("battle_before_fight"));
  click(b->place_button());
  // The points are pressed one by one because place() would close the layer before it is pictured.
  for (QPointF p : {QPointF(640, 1440), QPointF(525, 1270), QPointF(410, 1105)}) press_at(p);
  shot(QStringLiteral("battle_placing"));
  click(b->placing_layer()->close_button());
  click(b->choose_button());
  SelectWindow* w = b->select_window();
  click(w->entries()[2]->picture_button());
  close_detail_windows();
  // Entry 2 is chosen while entry 0 has only had its picture pressed, so the shot holds both
  // states of the button. Entry 0 is chosen after it.
  click(w->entries()[2]->action_button());
  click(w->entries()[0]->picture_button());
  close_detail_windows();
  shot(QStringLiteral("battle_select_window"));
  click(w->entries()[0]->action_button());
  click(w->close_button());
  settle();
  click(b->start_button());
  use(b, b->bar().front());
  for (int i = 0; i < 80; ++i) advance(250);  // enemies walk in from beyond the edges
  shot(QStringLiteral("battle_fighting"));
  click(b->pause_button());
  animate(ResultPanel::kShowMs);
  shot(QStringLiteral("battle_result_paused"));
  click(b->result_panel()->close_button());
  while (b->view() == BattleScreen::View::None && game().game_clock.now() < std::chrono::minutes(5)) advance(200);
  animate(ResultPanel::kShowMs);
  // Which end comes depends on how the fight went, so the picture's name follows the view.
  shot(b->view() == BattleScreen::View::Fail ? QStringLiteral("battle_result_fail")
                                             : QStringLiteral("battle_result_done"));
  // The other end, from a stage that is won.
  fight().reset_level_info();
  b = window->shell().show_battle();
  settle();
  fight().add_player_point({700, 1300});
  choose(b, {kJin});
  click(b->start_button());
  fight().last_enemy_num = 0;
  fight().has_enemy_num = 0;
  fight().geted_exp = 300;
  click(b->pause_button());
  animate(ResultPanel::kExpMs);
  shot(QStringLiteral("battle_result_done"));
  fight().player_hp = 0;
  click(b->result_panel()->restart_button());
  settle();
  b = battle();
  fight().add_player_point({700, 1300});
  choose(b, {kJin});
  click(b->start_button());
  // With no health left, the pause shows the lost view instead of the paused one.
  fight().player_hp = 0;
  fight().pause();
  animate(ResultPanel::kShowMs);
  shot(QStringLiteral("battle_result_fail"));
}

}  // namespace
}  // namespace lingfu::testing
