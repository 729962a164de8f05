#include <QLabel>
#include <QProgressBar>

#include "battle_fixture.h"
#include "core/view/save_notice.h"
#include "core/state/io_tool.h"

namespace lingfu::testing {
namespace {

using BattlePlayTest = BattleFixture;

// Three points on the way the enemies come (every one from the first spawn point, up and left).
const std::initializer_list<QPointF> kOnTheirWay{{640, 1440}, {525, 1270}, {410, 1105}};

// A new player's first stage, by presses alone, to its end and past a restart of the game.
TEST_F(BattlePlayTest, FirstStageWonWithAMadeTalismanIsCreditedOnceAndKept) {
  open_player();
  MadeFuzhuanPtr jin = made(kJin, 2, 100);
  const int64_t lingqi_used = game().player.player_used_lingqi;

  StageScreen* stages = open_stages();
  ASSERT_NE(stages, nullptr);
  EXPECT_TRUE(stages->stage_button(1)->isEnabled());
  EXPECT_FALSE(stages->stage_button(2)->isEnabled());
  BattleScreen* b = start_stage(1);
  ASSERT_NE(b, nullptr);
  settle();
  EXPECT_EQ(stage_screen(), nullptr) << "the stage screen went with the main screen";
  EXPECT_EQ(b->level_label()->text(), QStringLiteral("LEVEL 1"));
  EXPECT_EQ(b->point_limit_label()->text(), QStringLiteral("防御点上限：8"));
  EXPECT_TRUE(b->place_button()->isVisible());
  EXPECT_FALSE(b->choose_button()->isVisible());
  EXPECT_FALSE(b->start_button()->isVisible());

  place(b, kOnTheirWay);
  ASSERT_EQ(fight().player_set_point.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // A press lands where it was made, within the window's pixel at its scale.
    EXPECT_NEAR(fight().player_set_point[i].x(), std::data(kOnTheirWay)[i].x(), 4);
    EXPECT_NEAR(fight().player_set_point[i].y(), std::data(kOnTheirWay)[i].y(), 4);
  }
  EXPECT_EQ(b->point_count_label()->text(), QStringLiteral("已放置：3"));
  EXPECT_TRUE(b->choose_button()->isVisible());

  choose(b, {kJin + QStringLiteral("·上品")});
  settle();
  ASSERT_EQ(b->bar().size(), 1u);
  EXPECT_EQ(b->bar().front()->count_label()->text(), QStringLiteral("数量：100"));
  const int64_t per_use = b->bar().front()->entry().use_lingqi;
  click(b->start_button());
  EXPECT_TRUE(b->world().fighting());
  EXPECT_EQ(b->player_line_button()->text(), BattleScreen::kPlayerLineHide);
  EXPECT_TRUE(b->lingqi_label()->isVisible());

  const int uses = fight_on(b);
  ASSERT_EQ(b->view(), BattleScreen::View::Completed) << "HP " << fight().player_hp.value_or(-1);
  EXPECT_GT(uses, 0);
  EXPECT_EQ(jin->fuzhuan_has_num, 100 - uses);
  EXPECT_EQ(game().player.player_used_lingqi, lingqi_used + uses * per_use);
  ResultPanel* r = b->result_panel();
  EXPECT_EQ(r->title_label()->text(), BattleScreen::kDoneTitle);
  EXPECT_FALSE(r->close_button()->isVisible());
  EXPECT_FALSE(r->ad_button()->isVisible());
  const int64_t gained = fight().geted_exp;
  ASSERT_GT(gained, 0);
  EXPECT_EQ(r->exp_gained_label()->text(), QStringLiteral("已获得经验：%1").arg(gained));
  EXPECT_EQ(fight().xianlu_level, 2);
  // Credited once: the stage's experience, no more, and pausing again adds nothing.
  int64_t level = 1, has_exp = gained;
  while (has_exp >= FightInfo::need_exp_of(level)) has_exp -= FightInfo::need_exp_of(level++);
  EXPECT_EQ(fight().player_level, level);
  EXPECT_EQ(fight().has_exp, has_exp);
  click(b->pause_button());
  EXPECT_EQ(fight().has_exp, has_exp);
  EXPECT_EQ(fight().player_level, level);
  EXPECT_EQ(fight().xianlu_level, 2);
  animate(ResultPanel::kExpMs);
  QCoreApplication::processEvents();  // the turn's saves reach the disk
  const QJsonObject saved = game().io.load_event(FightInfo::kSavePath).value_or(QJsonObject());
  EXPECT_EQ(saved.value("xianlu_level").toInteger(), 2);
  EXPECT_EQ(saved.value("has_exp").toInteger(), has_exp);

  // Out to a fresh main screen, whose second ticks again.
  click(r->exit_button());
  MainScreen* back = main_screen();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(window->stage()->findChild<BattleScreen*>(), nullptr) << "nothing of the battle is left";
  int seconds = 0;
  QObject::connect(back, &MainScreen::second_passed, [&seconds] { ++seconds; });
  advance(2000);
  EXPECT_EQ(seconds, 2);

  // The progress outlives the game.
  close_game();
  open_main();
  answer_time();
  EXPECT_EQ(fight().xianlu_level, 2);
  EXPECT_EQ(fight().has_exp, has_exp);
  EXPECT_EQ(fight().player_level, level);
  EXPECT_EQ(fight().player_kill_enemy_num, 40);
  give_lingqi(1000000);
  StageScreen* again = open_stages();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->stage_button(2)->isEnabled());
  EXPECT_FALSE(again->stage_button(3)->isEnabled());
}

// A lost stage revived through the battle's video, watched to its end.
TEST_F(BattlePlayTest, LostStageIsRevivedByTheBattleAd) {
  open_player();
  made(kJin, 4, 5);
  // Stage 5's enemies reach the player before the last of them has come.
  fight().xianlu_level = 5;
  open_stages();
  BattleScreen* b = start_stage(5);
  ASSERT_NE(b, nullptr);
  place(b, {{750, 1300}});
  choose(b, {kJin + QStringLiteral("·下品")});
  click(b->start_button());
  // Nothing used: the enemies walk in.
  while (b->view() == BattleScreen::View::None && game().game_clock.now() < std::chrono::minutes(5)) advance(200);
  ASSERT_EQ(b->view(), BattleScreen::View::Fail);
  ResultPanel* r = b->result_panel();
  EXPECT_EQ(r->title_label()->text(), BattleScreen::kFailTitle);
  EXPECT_EQ(r->hint_label()->text(), BattleScreen::kFailHint);
  EXPECT_FALSE(r->stats()->isVisible());
  EXPECT_FALSE(r->close_button()->isVisible());
  EXPECT_FALSE(b->message_label()->isVisible());
  EXPECT_EQ(fight().player_hp, 0);
  const int64_t on_field = fight().has_enemy_num;
  ASSERT_GT(on_field, 0);
  const int64_t kills = fight().player_kill_enemy_num_curr;

  // A video skipped before its end revives nothing.
  t.random.push(0);  // the run's first video: the store's
  click(r->ad_button());
  sandbox::VideoWindow* skipped = store->video_window();
  ASSERT_NE(skipped, nullptr);
  skipped->timer().stop();
  skipped->advance(1000);
  click(skipped->close_button());
  EXPECT_FALSE(window->shell().alert()->isVisible()) << "no alert is seen in battle";
  EXPECT_EQ(b->view(), BattleScreen::View::Fail);
  EXPECT_TRUE(r->isVisible());
  EXPECT_EQ(fight().player_hp, 0);
  EXPECT_EQ(fight().player_kill_enemy_num_curr, kills);

  // The next one, the other provider's, watched to its end.
  click(r->ad_button());
  sandbox::VideoWindow* video = ads->video_window();
  ASSERT_NE(video, nullptr);
  video->timer().stop();
  while (!video->watched()) video->advance();
  settle();
  click(video->close_button());
  EXPECT_EQ(fight().player_hp, 20);
  EXPECT_GT(fight().last_enemy_num, 0);
  EXPECT_EQ(fight().player_kill_enemy_num_curr, kills + on_field);
  EXPECT_GT(fight().geted_exp, 0);
  EXPECT_EQ(b->view(), BattleScreen::View::None) << "enemies are still to come: the fight goes on";
  EXPECT_FALSE(r->isVisible());
  EXPECT_FALSE(b->world().frozen());
  EXPECT_EQ(fight().xianlu_level, 5);
  // The stage goes on: the next enemies come.
  const int64_t left = fight().last_enemy_num;
  advance(3000);
  EXPECT_LT(fight().last_enemy_num, left);
}

// Alerts are the main screen's: a note raised in battle is not seen there; a failing save is
// told once the player is back on the main screen.
TEST_F(BattlePlayTest, AlertsWaitForTheMainScreen) {
  open_player();
  made(kJin, 4, 5);
  open_stages();
  BattleScreen* b = start_stage(1);
  ASSERT_NE(b, nullptr);
  AlertBox* alert = window->shell().alert();
  game().bus.set_alert_info_func(QStringLiteral("广告加载中"));
  settle();
  EXPECT_FALSE(alert->isVisible());
  emit game().io.save_failing_changed(true);  // what the store raises at a failed write
  settle();
  EXPECT_FALSE(alert->isVisible());
  b->press_exit();
  settle();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->text(), kSaveFailedText);
}

}  // namespace
}  // namespace lingfu::testing
