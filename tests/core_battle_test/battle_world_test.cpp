/*
 * Runs the battle field with enemies, path points and draws set by hand, and checks flight, hits,
 * enemy figures, pausing and the revive. The field and the tests share one FightInfo: tests set
 * upgrades and HP on it and read kills and experience back from it. Simple movement is driven by
 * calling step directly, while tests about pausing and reviving advance the clock, because there
 * it matters whether the field runs at all. Each open_stage call replaces the field, so references
 * into the previous one end there.
 */
#include "core/battle/battle_world.h"

#include <QSignalSpy>

#include "battle_fixture.h"

namespace lingfu {
namespace {

using BattleWorldTest = BattleTest;
using testing::ScriptedRandom;

// The third value is the damage of a hit: an enemy with 100 HP is left with 85.
const BulletRecord kJin{QStringLiteral("金"), 0, 15, 0};

TEST_F(BattleWorldTest, SpawnPointsLieOnTheFourEdges) {
  open_stage(1);
  const auto& pos = fight().enemy_born_pos;
  ASSERT_EQ(pos.size(), 15u);
  // The fifteen points are split 3, 4, 4 and 4 over the two vertical and then the two horizontal
  // edges. One coordinate is fixed by the edge and the other is drawn along it.
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    if (i < 3) EXPECT_EQ(pos[i].x(), -550);
    else if (i < 7) EXPECT_EQ(pos[i].x(), 2050);
    else if (i < 11) EXPECT_EQ(pos[i].y(), -300);
    else EXPECT_EQ(pos[i].y(), 3300);
  }
  EXPECT_EQ(tg.random.asked[0], (std::pair<int64_t, int64_t>{-300, 3300}));
  EXPECT_EQ(tg.random.asked[14], (std::pair<int64_t, int64_t>{-550, 2050}));
  EXPECT_EQ(world->player_max_hp(), 20);
}

TEST_F(BattleWorldTest, EnemyFiguresAtStageOne) {
  struct Case {
    const char* name;
    std::vector<int64_t> draws;  // spawn point, n, then the additions' draws
    const char* element;
    int64_t hurt, hp, exp;
    double speed;
    std::vector<std::pair<int64_t, int64_t>> addition_bounds;
  };
  // In the rows with two further draws, these are added to a base of 3 hurt and 4 HP: 金 with 3 and
  // 1 gets 6 and 5. The second draw picks the element by bands, so several rows sit on a band's
  // first or last number, such as 60 and 74 for 土.
  const Case cases[] = {
      {"风 adds L to both and speed", {3, 75}, "风", 4, 4, 37, 79, {}},
      {"风's last n", {3, 84}, "风", 4, 4, 37, 79, {}},
      {"土 adds 0", {0, 60, 0, 4}, "土", 3, 8, 48, 72, {{0, 1}, {1, 4}}},
      {"土 adds 1", {0, 74, 1, 1}, "土", 4, 5, 41, 70, {{0, 1}, {1, 4}}},
      {"金", {0, 0, 3, 1}, "金", 6, 5, 51, 72, {{1, 3}, {1, 1}}},
      {"木", {0, 15, 1, 3}, "木", 4, 7, 49, 72, {{1, 1}, {1, 3}}},
      {"水", {0, 30, 2, 1}, "水", 5, 5, 46, 71, {{1, 2}, {1, 2}}},
      {"火", {0, 45, 3, 2}, "火", 6, 6, 55, 73, {{1, 3}, {1, 2}}},
      {"阴", {0, 95, 7, 7}, "阴", 10, 11, 95, 83, {{1, 7}, {1, 7}}},
      {"阳 to 104", {0, 104, 1, 1}, "阳", 4, 5, 41, 70, {{1, 7}, {1, 7}}},
      {"生", {0, 105, 5, 6}, "生", 8, 10, 81, 80, {{1, 10}, {1, 10}}},
      {"雷 from 85", {0, 85, 7, 2}, "雷", 10, 6, 75, 78, {{1, 7}, {1, 2}}},
      {"灭", {0, 109, 10, 10}, "灭", 13, 14, 122, 90, {{1, 10}, {1, 10}}},
  };
  const std::vector<QPointF> born(15, QPointF(-550, 100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom r(c.draws);
    const BattleEnemy e = BattleWorld::set_enemy_info_by_level(1, born, r);
    EXPECT_EQ(e.enemy_attr, QString::fromUtf8(c.element));
    EXPECT_EQ(e.hurt, c.hurt);
    EXPECT_EQ(e.HP, c.hp);
    EXPECT_EQ(e.exp, c.exp);
    EXPECT_DOUBLE_EQ(e.speed, c.speed);
    EXPECT_DOUBLE_EQ(e.size, 0.35 + 0.0125 * static_cast<double>(c.hp) / 9);
    EXPECT_EQ(r.asked[0], (std::pair<int64_t, int64_t>{0, 14}));
    EXPECT_EQ(r.asked[1], (std::pair<int64_t, int64_t>{0, 109}));
    // Compares everything after the first two draws, so an extra draw fails as well as a wrong
    // range; 风 must make none.
    EXPECT_EQ(std::vector(r.asked.begin() + 2, r.asked.end()), c.addition_bounds);
  }
}

// A hit takes its own damage plus the stack the enemy holds for that element. Level 2 raises the
// stack by one in these rows, up to 2; level 1 brings it to 1 but does not lower a stack of 2;
// level 0 leaves it as it is.
TEST_F(BattleWorldTest, InvasionStacksAndTheirTexts) {
  struct Hit {
    int64_t q;
    const char* element;
    int64_t extra;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Hit> hits;
  };
  const Case cases[] = {
      {"level 2 twice adds 1 then 2", {{2, "金", 1, "-5\n-1"}, {2, "金", 2, "-5\n-2"}}},
      {"level 1 after two level-2 adds 2", {{2, "金", 1, "-5\n-1"}, {2, "金", 2, "-5\n-2"}, {1, "金", 2, "-5\n-2"}}},
      {"level 1 is a steady 1", {{1, "金", 1, "-5\n-1"}, {1, "金", 1, "-5\n-1"}}},
      {"level 0 adds nothing of its own", {{0, "金", 0, "-5"}}},
      {"level 0 adds the stack already there", {{1, "金", 1, "-5\n-1"}, {0, "金", 1, "-5\n-1"}}},
      {"stacks are per element", {{2, "金", 1, "-5\n-1"}, {2, "木", 1, "-5\n-1"}}},
  };
  open_stage(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stacks belong to the enemy, so each case starts with a new one on the same field, and the
    // loop below reaches it as the last in the list.
    enemy_at(900, 900, 1000);
    for (const Hit& h : c.hits) {
      BattleEnemy& e = world->enemies().back();
      const int64_t before = e.HP;
      const double size = e.size;
      EXPECT_TRUE(world->get_hurt(e, 5, h.q, QString::fromUtf8(h.element)));
      EXPECT_EQ(before - e.HP, 5 + h.extra);
      // The growth uses the HP left after the hit: 1000 - 6 = 994 adds 0.0125 * 99.4 = 1.2425.
      EXPECT_DOUBLE_EQ(e.size, size + 0.0125 * static_cast<double>(e.HP) / 10);
      const FloatText& t = world->float_texts().back();
      EXPECT_EQ(t.text, QString::fromUtf8(h.text));
      EXPECT_EQ(t.element, element_by_name(QString::fromUtf8(h.element))->index);
      EXPECT_EQ(t.offset, QPointF(-71, -350));
    }
  }
}

// Steps until the first ball leaves the field; what happened on its way.
struct BallRun {
  int64_t player_passes = 0;
  QPointF last;
  int steps = 0;
};
// The ball is followed by its id, because another ball may move to the front once it is gone.
// Passes and position are recorded before each step, so they are the last ones seen while it still
// flew. The limit ends the loop for a ball that never leaves.
BallRun run_first_ball(BattleWorld& w, int limit = 5000) {
  BallRun r;
  const uint32_t id = w.balls().front().id;
  for (; r.steps < limit; ++r.steps) {
    if (w.balls().empty() || w.balls().front().id != id) break;
    r.player_passes = w.balls().front().player_passes;
    r.last = {w.balls().front().x, w.balls().front().y};
    w.step();
  }
  return r;
}

TEST_F(BattleWorldTest, PierceLetsABallHitThatManyMoreEnemies) {
  struct Case {
    int64_t chuantou, hit;
  };
  for (const Case c : {Case{0, 1}, Case{2, 3}}) {
    SCOPED_TRACE(c.chuantou);
    fight().chuantou_level = c.chuantou;
    open_stage(1);
    fight().add_player_point({1600, 1600});
    // With 100 HP the enemies survive a hit of 15 and stay in the list, where the loop below
    // counts them by their lost HP.
    for (double x : {900, 1000, 1100, 1200, 1300}) enemy_at(x, 1600, 100);
    world->launch(kJin);
    run_first_ball(*world);
    int hit = 0;
    for (const BattleEnemy& e : world->enemies()) hit += e.HP < 100;
    // The last hit starts its shrink: it moves on through the next enemy and hits nothing.
    EXPECT_EQ(hit, c.hit);
  }
}

TEST_F(BattleWorldTest, LoopsRunMoreCircuitsPastThePlayer) {
  struct Case {
    int64_t replay, passes;
  };
  // The two path points are flown once without loops, and each loop level adds one more circuit,
  // which passes the player on its way back to the start.
  for (const Case c : {Case{0, 0}, Case{2, 2}}) {
    SCOPED_TRACE(c.replay);
    fight().replay_level = c.replay;
    open_stage(1);
    fight().add_player_point({750, 1000});
    fight().add_player_point({1100, 1000});
    world->launch(kJin);
    const BallRun r = run_first_ball(*world);
    // The recorded position precedes the step that removed the ball, so it is near the point and
    // not exactly on it.
    EXPECT_EQ(r.player_passes, c.passes);
    // It vanishes at the last point of its last circuit.
    EXPECT_NEAR(r.last.x(), 1100, 10.5);
    EXPECT_NEAR(r.last.y(), 1000, 10.5);
    EXPECT_TRUE(world->balls().empty());
  }
}

TEST_F(BattleWorldTest, ArrivalIsASquareOfTenAfterTruncation) {
  struct Case {
    double x, y;
    QPointF target;
    bool arrived;
  };
  // The position is truncated first and then compared with the target on each axis, with a
  // difference of 10 still counting. So 1010.9 becomes 1010 and arrives, while 989.5 becomes 989,
  // which is 11 away, although the untruncated gap is only 10.5. Both axes have to fit.
  const Case cases[] = {
      {1010.9, 1000, {1000, 1000}, true},  {1011.0, 1000, {1000, 1000}, false},
      {990.0, 1010.99, {1000, 1000}, true}, {989.5, 990.2, {1000, 1000}, false},
      {1009, 991, {1000, 1000}, true},      {-10.9, 0, {0, 0}, true},  // toward zero, not down
      {10.9, -11.5, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(c.x, c.y)));
    open_stage(1);
    fight().add_player_point(c.target);
    BattleBall& b = world->launch(kJin);
    // Placing the launched ball by hand puts it right at the limit, so a single step decides the
    // case.
    b.x = c.x;
    b.y = c.y;
    world->step();
    // One point, no loops: arriving ends the ball.
    EXPECT_EQ(world->balls().empty(), c.arrived);
  }
}

TEST_F(BattleWorldTest, DyingEnemiesAreNeitherHitNorHurt) {
  open_stage(1);
  fight().add_player_point({1600, 1600});
  enemy_at(830, 1600, 5);
  EXPECT_TRUE(world->get_hurt(world->enemies().back(), 10, 0, QStringLiteral("金")));
  EXPECT_FALSE(world->get_hurt(world->enemies().back(), 10, 0, QStringLiteral("金")));
  enemy_at(1000, 1600, 100);
  world->launch(kJin);
  steps(10);
  // Through the dying enemy with its pierce whole, then into the live one.
  EXPECT_EQ(world->balls().front().HP, 0);
  steps(80);
  EXPECT_LT(world->enemies().back().HP, 100);

  // Killed on its way in, an enemy reaching the player in its shrink does nothing.
  struct Case {
    const char* name;
    bool killed;
    int64_t hp, hurt_count;
  };
  for (const Case c : {Case{"killed", true, 20, 0}, Case{"alive", false, 17, 1}}) {
    SCOPED_TRACE(c.name);
    open_stage(1);
    BattleEnemy& e = enemy_at(850, 1600, 5, "木", 3);
    // The fixture's enemies stand still, so this one is given a speed to walk into the player.
    e.speed = 79;
    if (c.killed) world->get_hurt(e, 100, 0, QStringLiteral("金"));
    steps(60);
    EXPECT_EQ(fight().player_hp, c.hp);
    EXPECT_EQ(fight().enemy_hurt_player_num_curr, c.hurt_count);
    // An enemy that reaches the player alive vanishes too, but does not count as a kill.
    EXPECT_EQ(fight().player_kill_enemy_num_curr, c.killed ? 1 : 0);
    EXPECT_TRUE(world->enemies().empty()) << "gone once its shrink is over";
  }
}

TEST_F(BattleWorldTest, EnteringIsReportedOncePerMeeting) {
  // The spare pierce matters: a ball without any would stop hitting after its first hit, and
  // repeated hits on the same enemy would go unnoticed.
  fight().chuantou_level = 5;
  open_stage(1);
  fight().add_player_point({1600, 1600});
  enemy_at(1000, 1600, 100);
  world->launch(kJin);
  steps(200);  // through the enemy and on: one hit however long they overlap
  EXPECT_EQ(world->enemies().back().HP, 100 - 15);
  EXPECT_EQ(world->balls().front().HP, 4);
}

// A revive long after the fail (the field stood still all through the ad): the enemies it kills
// and its numbers still shrink and float away, also when it ends the stage.
TEST_F(BattleWorldTest, ReviveOnAStandingFieldRunsItsShrinksOut) {
  // With 0 left to spawn the revive also completes the stage; with 5 the fight goes on.
  for (const int64_t left_to_spawn : {0, 5}) {
    SCOPED_TRACE(left_to_spawn);
    open_stage(1);
    fight().start_fight();
    enemy_at(100, 100, 5);
    enemy_at(200, 100, 7);
    fight().last_enemy_num = left_to_spawn;
    fight().player_hp = 0;
    fight().pause();
    clock.advance(std::chrono::seconds(30));
    // The paused field asks for no time, so the 30 seconds pass without it running. The shrinks
    // started by the revive still have to run their full course after that gap.
    ASSERT_FALSE(world->needs_time());
    fight().on_ad_load_over();
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(world->enemies().empty()) << "the killed enemies stayed on the field";
    EXPECT_TRUE(world->float_texts().empty());
    EXPECT_EQ(world->needs_time(), left_to_spawn > 0) << "a completed stage stands still again";
  }
}

TEST_F(BattleWorldTest, ReviveWithAndWithoutEnemiesLeft) {
  struct Case {
    const char* name;
    int64_t left_to_spawn;
    int pauses, restarts;
  };
  // Without enemies left the last removal of the sweep pauses while HP is still 0; the pause
  // after the restored HP is the one that counts.
  for (const Case c : {Case{"enemies to come", 5, 0, 1}, Case{"none left", 0, 2, 0}}) {
    SCOPED_TRACE(c.name);
    open_stage(1);
    fight().start_fight();
    enemy_at(100, 100, 5);
    enemy_at(200, 100, 7);
    enemy_at(300, 100, 7);
    // Its experience and its kill are booked here, before exp_before is read. The sweep may
    // therefore add only the two live enemies, 2 times 10, while the kill count reaches 3.
    world->get_hurt(world->enemies().back(), 100, 0, QStringLiteral("金"));  // dying already
    const int64_t exp_before = fight().geted_exp;
    fight().last_enemy_num = c.left_to_spawn;
    fight().player_hp = 0;
    fight().pause();
    ASSERT_TRUE(world->frozen());
    // The spies are attached after the pause that set up the failure, so they count only what the
    // revive itself sends.
    QSignalSpy paused(&fight(), &FightInfo::pause_game);
    QSignalSpy restarted(&fight(), &FightInfo::restart_game);
    QSignalSpy hp(&fight(), &FightInfo::player_hp_changed);
    fight().on_ad_load_over();
    EXPECT_EQ(fight().geted_exp, exp_before + 20);
    EXPECT_EQ(fight().player_kill_enemy_num_curr, 3);
    EXPECT_EQ(fight().has_enemy_num, 0);
    EXPECT_EQ(fight().player_hp, 20);
    // The sweep must not report HP of its own: the one signal carries the restored 20 and the
    // element 生.
    ASSERT_EQ(hp.count(), 1);
    EXPECT_EQ(hp[0][0].toLongLong(), 20);
    EXPECT_EQ(hp[0][1].toString(), QStringLiteral("生"));
    EXPECT_EQ(paused.count(), c.pauses);
    EXPECT_EQ(restarted.count(), c.restarts);
    EXPECT_EQ(world->frozen(), c.restarts == 0);
    EXPECT_EQ(fight().stage_won(), c.left_to_spawn == 0);
  }
}

TEST_F(BattleWorldTest, FreezeStopsBodiesAndTicksUntilTheFightResumes) {
  place("金", 2, 100000);
  open_stage(1);
  fight().add_player_point({750, 1000});
  // One bullet leaves the queue every 100 ms, so a second launches 10 of the 30.
  for (int i = 0; i < 30; ++i) fight().all_bullet.push_back(kJin);
  fight().start_fight();
  clock.advance(std::chrono::milliseconds(1000));
  ASSERT_EQ(world->balls().size(), 10u);
  const double y = world->balls().front().y;
  fight().pause();
  clock.advance(std::chrono::milliseconds(2000));
  EXPECT_EQ(world->balls().size(), 10u);
  EXPECT_EQ(world->balls().front().y, y);
  EXPECT_EQ(fight().all_bullet.size(), 20u);
  EXPECT_FALSE(world->needs_time()) << "nothing shrinks or floats: the clock may sleep";
  fight().resume();
  clock.advance(std::chrono::milliseconds(1000));
  // Only 10 more have left. Had the two paused seconds been made up for, the queue would be empty.
  EXPECT_EQ(fight().all_bullet.size(), 10u);
  EXPECT_NE(world->balls().front().y, y);
}

TEST_F(BattleWorldTest, PlayerHpAtZeroPausesTheFight) {
  open_stage(1);
  fight().start_fight();
  QSignalSpy paused(&fight(), &FightInfo::pause_game);
  // The hurt of 25 is more than the 20 HP, so the HP has to stop at 0 while the floating text
  // still shows the full 25.
  BattleEnemy& e = enemy_at(750, 1700, 5, "火", 25);
  e.speed = 100;
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(fight().player_hp, 0);
  EXPECT_EQ(paused.count(), 1);
  EXPECT_TRUE(world->frozen());
  EXPECT_EQ(world->float_texts().back().text, QStringLiteral("-25"));
}

}  // namespace
}  // namespace lingfu

namespace lingfu {
namespace {

// The revive is the battle ad's reward: watched to its end it revives, skipped it does not.
TEST_F(BattleTest, BattleAdWatchedToTheEndRevives) {
  struct Case {
    const char* name;
    bool store;  // requests alternate between the providers, the store first
    std::vector<int> codes;
    bool revived;
  };
  // 203 reports the video watched to its end and 202 reports it closed, so 202 alone is a skip.
  // The order of the rows matters: both use the same game, whose requests alternate between the
  // providers.
  const Case cases[] = {{"watched", true, {200, 203, 202}, true}, {"skipped", false, {202}, false}};
  tg.random.push(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_stage(1);
    fight().start_fight();
    enemy_at(100, 100, 5);
    // Sets up the lost fight directly: HP at 0 and the field paused, as it stands when the ad is
    // asked for.
    fight().player_hp = 0;
    fight().pause();
    auto& q = c.store ? tg.store.ad_codes : tg.ad.ad_codes;
    q.insert(q.end(), c.codes.begin(), c.codes.end());
    game().ad.load_fight_ad();
    testing::deliver();
    EXPECT_EQ(fight().player_hp, c.revived ? 20 : 0);
    // The revive also clears the field, so the enemy count tells the two outcomes apart as well as
    // the HP does.
    EXPECT_EQ(fight().has_enemy_num, c.revived ? 0 : 1);
    EXPECT_EQ(world->frozen(), !c.revived);
  }
}

}  // namespace
}  // namespace lingfu
