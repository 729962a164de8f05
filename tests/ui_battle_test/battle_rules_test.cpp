/*
 * Drives one battle screen at a time through its buttons and checks the rules behind them: which
 * buttons show, what a talisman costs, how a fight pauses and what a finished stage credits. Most
 * tests prepare energy, stock and points first, then choose talismans and start. The screen and
 * the tests share the game's FightInfo, so a field written here is what the next press acts on.
 * The buttons fix the order: a point must be placed before choosing, and a choice confirmed before
 * start shows.
 */
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>

#include "battle_fixture.h"
#include "core/state/bag_info.h"

namespace lingfu::testing {
namespace {

// The battle opened straight on a prepared stage, past the stage screen's guard.
struct BattleRulesTest : BattleFixture {
  // The stage is set before show_battle, so the new screen opens on it already prepared. `main` is
  // cleared because the battle takes the main screen's place.
  BattleScreen* open_battle(int64_t stage = 1) {
    fight().set_level_info(stage);
    window->shell().show_battle();
    settle();
    main = nullptr;
    return battle();
  }
  // Ends the stage as won and shows it: every enemy gone, then the pause that shows the panel.
  void win(BattleScreen* b, int64_t exp) {
    click(b->start_button());
    // With none still to come and none on the field, the next pause counts as the end of the
    // stage. No talisman is used; geted_exp is set by hand as the sum to be credited.
    fight().last_enemy_num = 0;
    fight().has_enemy_num = 0;
    fight().geted_exp = exp;
    click(b->pause_button());
  }
};

TEST_F(BattleRulesTest, ButtonRowFollowsPointsAndChoice) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 3;
  BattleScreen* b = open_battle();
  struct Row {
    int points;  // placed so far
    bool place, choose;
  };
  // One battle serves all four rows and points are only added, so the rows must stay in rising
  // order. Placing goes away at the limit of 8; choosing needs at least one point.
  for (const Row& r : {Row{0, true, false}, Row{1, true, true}, Row{7, true, true}, Row{8, false, true}}) {
    SCOPED_TRACE(r.points);
    while (int(fight().player_set_point.size()) < r.points) fight().add_player_point({700, 1000});
    EXPECT_EQ(b->place_button()->isVisible(), r.place);
    EXPECT_EQ(b->choose_button()->isVisible(), r.choose);
    EXPECT_FALSE(b->start_button()->isVisible());
  }
  fight().add_player_point({700, 1000});  // beyond the limit: nothing
  EXPECT_EQ(fight().player_set_point.size(), 8u);
  // While placing, the row and pause are away; closing brings the row back.
  EXPECT_FALSE(b->pause_button()->isVisible());
  choose(b, {kJin});
  EXPECT_TRUE(b->start_button()->isVisible());
  // Choosing again starts from nothing; confirming an empty choice leaves start hidden.
  click(b->choose_button());
  SelectWindow* w = b->select_window();
  ASSERT_NE(w, nullptr);
  // Nothing is chosen in the reopened window, so its close button brings up the question instead
  // of closing it.
  click(w->close_button());
  EXPECT_EQ(w->ask_box()->sheet()->width(), 0) << "the box grows in from nothing";
  // animate adds two clock steps to the time given, so this lands a little past halfway: wider
  // than 0 and still short of the full rectangle.
  animate(SelectWindow::kAskMs / 2);
  EXPECT_GT(w->ask_box()->sheet()->width(), 0);
  EXPECT_LT(w->ask_box()->sheet()->width(), SelectWindow::kAskRect.width());
  animate(SelectWindow::kAskMs);
  EXPECT_EQ(w->ask_box()->sheet()->geometry(), SelectWindow::kAskRect);
  click(w->ask_box()->cancel_button());
  animate(SelectWindow::kAskMs);
  EXPECT_FALSE(w->ask_box()->isVisible());
  EXPECT_TRUE(w->isVisible()) << "cancel leaves the window open";
  click(w->close_button());
  animate(SelectWindow::kAskMs);
  // Confirming lets the empty choice stand: the window goes, and the earlier choice of kJin is
  // gone from the bar too.
  click(w->ask_box()->ok_button());
  settle();
  EXPECT_EQ(b->select_window(), nullptr);
  EXPECT_TRUE(b->bar().empty());
  EXPECT_FALSE(b->start_button()->isVisible());
}

TEST_F(BattleRulesTest, SelectionEntriesShowTheirFiguresAndToggle) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 2;
  made(QStringLiteral("木气符"), 1, 3);
  made(kJin, 3, 0);  // holds none: no entry
  BattleScreen* b = open_battle();
  fight().add_player_point({750, 1200});
  click(b->choose_button());
  SelectWindow* w = b->select_window();
  // Stock from the bag is listed before made talismans, and the kind holding 0 is left out, so two
  // of the three prepared kinds remain.
  ASSERT_EQ(w->entries().size(), 2u);
  FuzhuanEntry* stock = w->entries()[0];
  FuzhuanEntry* best = w->entries()[1];
  EXPECT_EQ(stock->name_label()->text(), kJin);
  EXPECT_EQ(stock->count_label()->text(), QStringLiteral("数量：2"));
  EXPECT_EQ(stock->lingqi_label()->text(), QStringLiteral("使用需灵气\n200"));
  EXPECT_EQ(best->name_label()->text(), QStringLiteral("木气符·极品"));
  EXPECT_EQ(best->lingqi_label()->text(), QStringLiteral("使用需灵气\n173"));
  EXPECT_FALSE(stock->action_button()->isVisible());

  // A picture shows its button and the detail window; another picture hides the first button
  // unless it was chosen.
  click(stock->picture_button());
  EXPECT_EQ(window->stage()->findChildren<FuzhuanMainInfo*>().size(), 1);
  close_detail_windows();
  EXPECT_TRUE(stock->action_button()->isVisible());
  click(best->picture_button());
  close_detail_windows();
  EXPECT_FALSE(stock->action_button()->isVisible());
  click(best->action_button());
  EXPECT_EQ(best->action_button()->text(), FuzhuanEntry::kChosenText);
  click(stock->picture_button());
  close_detail_windows();
  EXPECT_TRUE(best->action_button()->isVisible()) << "a chosen one keeps its button";
  // Pressing a chosen entry again takes it back. It is then chosen once more, so that closing the
  // window finds a selection and does not ask.
  click(best->action_button());
  EXPECT_EQ(best->action_button()->text(), FuzhuanEntry::kChooseText);
  EXPECT_TRUE(fight().has_selected_fuzhuan.created.empty());
  click(best->action_button());
  click(w->close_button());
  settle();

  // The 极品 木气符 in use: 173 energy and 17 balls of the row's figures, unscaled.
  ASSERT_EQ(b->bar().size(), 1u);
  click(b->start_button());
  const int64_t used = game().player.player_used_lingqi;
  use(b, b->bar().front());
  EXPECT_EQ(game().player.player_used_lingqi, used + 173);
  // The test lets no game time pass after the use, so the whole batch is still queued for launch.
  // One of the three held is spent.
  ASSERT_EQ(fight().all_bullet.size(), 17u);
  EXPECT_EQ(fight().all_bullet.front(), (BulletRecord{QStringLiteral("木"), 4, 5, 6}));
  EXPECT_EQ(b->bar().front()->count_label()->text(), QStringLiteral("数量：2"));
}

TEST_F(BattleRulesTest, EnergyPoolRefusesWhatItCannotPay) {
  struct Row {
    int64_t used;
    bool paid;
    const char* label;
  };
  // A use of this talisman costs 200. With 400 of 500 spent, 100 is left and the use is refused;
  // with 300 spent, exactly 200 is left, which is enough and brings the pool to 0.
  for (const Row& r : {Row{400, false, "灵气值：100/500"}, Row{300, true, "灵气值：0/500"}}) {
    SCOPED_TRACE(r.used);
    open_player(500);
    game().player.player_used_lingqi = r.used;
    game().bag.fight_fuzhuan_info[kJin] = 4;
    BattleScreen* b = open_battle();
    fight().add_player_point({750, 1200});
    choose(b, {kJin});
    click(b->start_button());
    use(b, b->bar().front());
    EXPECT_EQ(b->lingqi_label()->text(), QString::fromUtf8(r.label));
    // A refusal takes nothing: the stock stays at 4 and no ball is queued. A paid use takes one
    // talisman, 4 to 3, and queues 15.
    EXPECT_EQ(game().bag.fight_fuzhuan_info.value(kJin), r.paid ? 3 : 4);
    EXPECT_EQ(fight().all_bullet.size(), r.paid ? 15u : 0u);
    if (!r.paid) {
      EXPECT_EQ(b->message_label()->text(), kNoLingqiText);
      EXPECT_TRUE(b->message_label()->isVisible());
    }
    close_game();
  }
}

TEST_F(BattleRulesTest, LastTalismanLeavesTheBar) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 1;
  MadeFuzhuanPtr one = made(kJin, 2, 1);
  BattleScreen* b = open_battle();
  fight().add_player_point({750, 1200});
  choose(b, {kJin, kJin + QStringLiteral("·上品")});
  click(b->start_button());
  ASSERT_EQ(b->bar().size(), 2u);
  use(b, b->bar().front());
  settle();
  ASSERT_EQ(b->bar().size(), 1u);
  EXPECT_EQ(game().bag.fight_fuzhuan_info.value(kJin), 0);
  // The stock entry left the bar with its only piece, so front() is now the made talisman. This
  // use must lower the made count and leave the bag's count at 0.
  use(b, b->bar().front());
  settle();
  EXPECT_TRUE(b->bar().empty());
  EXPECT_EQ(one->fuzhuan_has_num, 0);
  EXPECT_EQ(game().bag.fight_fuzhuan_info.value(kJin), 0) << "never below 0";
}

TEST_F(BattleRulesTest, CountdownPauseAndResume) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 1;
  BattleScreen* b = open_battle();
  fight().add_player_point({750, 1200});
  choose(b, {kJin});
  QStringList shown;
  // Pending events run before the label is read, so that the text recorded is the one shown for
  // this change.
  QObject::connect(&fight(), &FightInfo::wait_time_changed,
                   [&] { QCoreApplication::processEvents(), shown << b->message_label()->text(); });
  click(b->start_button());
  advance(6000);
  // Cutting the expected list to the recorded length compares what did come even when it is short;
  // the size check then demands all 11 values: 5 once, and 4 down to 0 twice each.
  EXPECT_EQ(shown, QString("5 4 4 3 3 2 2 1 1 0 0").split(' ').mid(0, shown.size()));
  EXPECT_EQ(shown.size(), 11);
  // Every enemy has come, none has arrived yet: the pause shows the paused view.
  while (fight().last_enemy_num > 0) advance(500);
  // These two guard the checks below: on an empty field the pause would complete the stage instead
  // of showing the paused view.
  ASSERT_GT(fight().has_enemy_num, 0);
  ASSERT_EQ(fight().enemy_hurt_player_num_curr, 0);
  click(b->pause_button());
  EXPECT_EQ(b->view(), BattleScreen::View::Paused);
  ResultPanel* r = b->result_panel();
  EXPECT_EQ(r->title_label()->text(), QStringLiteral("通天仙路L1"));
  EXPECT_EQ(r->kills_label()->text(), QStringLiteral("当前击杀：0"));
  EXPECT_EQ(r->exp_label()->text(), QStringLiteral("LEVEL:1   0/1200"));
  EXPECT_FALSE(r->ad_button()->isVisible());
  EXPECT_TRUE(b->world().frozen());
  const auto frozen_at = b->world().enemies().front().x;
  // Game time goes on while the world is frozen, so an unchanged position shows that the freeze
  // holds the enemies, not a stopped clock. The same second after the panel is closed does move
  // them.
  advance(1000);
  EXPECT_EQ(b->world().enemies().front().x, frozen_at);
  click(r->close_button());
  EXPECT_FALSE(r->isVisible());
  EXPECT_FALSE(b->world().frozen());
  advance(1000);
  EXPECT_NE(b->world().enemies().front().x, frozen_at);
}

TEST_F(BattleRulesTest, CompletingCreditsOnceMovesTheFrontierAndPicksTheArrow) {
  struct Row {
    int64_t stage, frontier, exp;
    int64_t frontier_after;
    const char* label;
  };
  // Level 1 needs 1200 and level 2 needs 4500: 1300 pays for one level and leaves 100, 1200 pays
  // for it exactly and leaves 0, and 100 stays within level 1. The frontier moves by one only
  // where the stage won is the frontier itself.
  const Row rows[] = {
      {1, 1, 100, 2, "LEVEL:1↑    100/1200"},   // no level: the arrow
      {1, 3, 1300, 3, "LEVEL:2   100/4500"},    // an earlier stage unlocks nothing
      {3, 3, 1200, 4, "LEVEL:2   0/4500"},      // exactly the requirement: a level
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    open_player();
    game().bag.fight_fuzhuan_info[kJin] = 1;
    // The rows share a data directory: each starts from a fresh level 1.
    fight().player_level = 1;
    fight().has_exp = 0;
    // player_level was written directly, so the requirement that goes with it is worked out again
    // here.
    fight().set_curr_level_need_exp();
    fight().xianlu_level = r.frontier;
    BattleScreen* b = open_battle(r.stage);
    fight().add_player_point({750, 1200});
    choose(b, {kJin});
    win(b, r.exp);
    ASSERT_EQ(b->view(), BattleScreen::View::Completed);
    // The label has its final figures at once, while the experience display is still moving; it is
    // read before the animation runs.
    EXPECT_EQ(b->result_panel()->exp_label()->text(), QString::fromUtf8(r.label));
    EXPECT_EQ(fight().xianlu_level, r.frontier_after);
    EXPECT_TRUE(b->result_panel()->exp_moving());
    animate(ResultPanel::kExpMs);
    EXPECT_FALSE(b->result_panel()->exp_moving());
    const int64_t level = fight().player_level, has = fight().has_exp;
    // Pausing a completed stage again must not pay again: level, remaining experience and frontier
    // keep their values.
    click(b->pause_button());
    EXPECT_EQ(fight().player_level, level);
    EXPECT_EQ(fight().has_exp, has);
    EXPECT_EQ(fight().xianlu_level, r.frontier_after);
    close_game();
  }
}

TEST_F(BattleRulesTest, ExperienceRowGrowsToItsSize) {
  open_player();
  BattleScreen* b = open_battle();
  for (auto [exp, size] : {std::pair{37, BattleScreen::kExpFontSize}, {150000, BattleScreen::kExpFontSizeLarge}}) {
    // add_exp takes an increase, not a total: 37 - 0 first, then 150000 - 37 = 149963, so the row
    // reads exactly the figure in the table.
    fight().add_exp(exp - fight().geted_exp);
    EXPECT_EQ(b->exp_label()->text(), QString::number(exp));
    EXPECT_EQ(b->exp_grow(), 0);
    // The growth starts from 0 at each change. It is looked at partway and then at its end, where
    // the font size must be the one for that amount: ordinary at 37, large at 150000.
    animate(BattleScreen::kExpGrowMs / 2);
    EXPECT_GT(b->exp_grow(), 0);
    EXPECT_LT(b->exp_grow(), 1);
    animate(BattleScreen::kExpGrowMs);
    EXPECT_EQ(b->exp_grow(), 1);
    EXPECT_EQ(b->exp_font_size(), size);
  }
}

TEST_F(BattleRulesTest, RouteTogglesSayWhatTheyDo) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 1;
  BattleScreen* b = open_battle();
  std::vector<bool> player, enemy;
  // Connected before start, because the presses that start makes belong to the record: true from
  // start, then false and true from the two clicks below. The enemy button gets only the first.
  QObject::connect(b, &BattleScreen::show_player_line, [&](bool s) { player.push_back(s); });
  QObject::connect(b, &BattleScreen::show_enemy_line, [&](bool s) { enemy.push_back(s); });
  fight().add_player_point({750, 1200});
  choose(b, {kJin});
  click(b->start_button());  // presses each once
  // A button names what its next press does, so it offers to hide while the route is shown.
  EXPECT_EQ(b->enemy_line_button()->text(), BattleScreen::kEnemyLineHide);
  click(b->player_line_button());
  EXPECT_EQ(b->player_line_button()->text(), BattleScreen::kPlayerLineShow);
  click(b->player_line_button());
  EXPECT_EQ(player, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(enemy, (std::vector<bool>{true}));
}

// Restarting opens the stage anew; leaving and coming back to another stage works the same.
TEST_F(BattleRulesTest, RestartAndTwoStagesInARow) {
  open_player();
  game().bag.fight_fuzhuan_info[kJin] = 5;
  // Stage 2's button must be enabled for the second pass. No stage is won here, so the frontier is
  // set by hand.
  fight().xianlu_level = 2;
  for (int stage : {1, 2}) {
    SCOPED_TRACE(stage);
    ASSERT_NE(open_stages(), nullptr);
    BattleScreen* b = start_stage(stage);
    ASSERT_NE(b, nullptr);
    place(b, {{750, 1200}, {900, 1300}});
    choose(b, {kJin});
    click(b->start_button());
    // The countdown starts at 5, so after 3 seconds the enemies are still to come and the pause
    // does not finish the stage.
    advance(3000);
    click(b->pause_button());
    click(b->result_panel()->restart_button());
    settle();
    // The restart puts a new screen in place of the old one, so the steps from here go through
    // `fresh`; `b` is only compared, not used.
    BattleScreen* fresh = battle();
    ASSERT_NE(fresh, b);
    EXPECT_EQ(window->stage()->findChildren<BattleScreen*>().size(), 1) << "the old one is gone";
    EXPECT_EQ(fresh->level_label()->text(), QStringLiteral("LEVEL %1").arg(stage));
    EXPECT_TRUE(fight().player_set_point.empty());
    EXPECT_TRUE(fresh->bar().empty());
    EXPECT_FALSE(fresh->world().fighting());
    EXPECT_TRUE(fresh->point_counters()->isVisible());
    place(fresh, {{750, 1200}});
    choose(fresh, {kJin});
    click(fresh->start_button());
    advance(1000);
    EXPECT_TRUE(fresh->world().fighting());
    click(fresh->pause_button());
    click(fresh->result_panel()->exit_button());
    ASSERT_NE(main_screen(), nullptr);
    // The next pass enters through the main screen's stage button, which checks the energy, so the
    // technique is filled anew.
    give_lingqi(1000000);
  }
}

}  // namespace
}  // namespace lingfu::testing
