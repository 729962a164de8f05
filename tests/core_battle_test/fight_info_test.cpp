/*
 * Exercises the fight's state from a fresh player to a finished stage: level curves, experience,
 * talents, stage set-up, spawning, completion and the saved document. Lasting fields such as level
 * and talents go through to_json and come back in a reopened game, while HP is worked out anew
 * from the level. Stage figures are reset by set_level_info, so it is called before spawning or
 * completing.
 */
#include "core/state/fight_info.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include "battle_fixture.h"
#include "core/data/fuzhuan_data.h"

namespace lingfu {
namespace {

using FightInfoTest = BattleTest;

TEST_F(FightInfoTest, FreshPlayerAndTheCurvesByLevel) {
  game().load_services();
  EXPECT_EQ(fight().player_level, 1);
  // Free points are the level less the points used, here 1 - 0.
  EXPECT_EQ(fight().free_points(), 1);
  EXPECT_EQ(fight().max_exp, 1200);
  EXPECT_EQ(fight().player_hp, 20);
  EXPECT_EQ(fight().xianlu_level, 1);

  struct Case {
    int64_t level, hp, need;
  };
  // Requirement L * (L + 6 + ⌊L^1.1⌋) * 75 * (L + 1); HP jumps every ten levels.
  const Case cases[] = {{1, 20, 1200},   {2, 80, 4500},     {3, 125, 10800},   {4, 185, 21000},
                        {5, 230, 36000}, {9, 440, 175500},  {10, 980, 231000}, {20, 2000, 1638000}};
  // Level 3 by the formula: 3^1.1 is about 3.35, cut to 3, so 3 * (3 + 6 + 3) * 75 * 4 = 10800.
  // Both setters work from player_level and return what they set, so the level has to be assigned
  // first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    fight().player_level = c.level;
    EXPECT_EQ(fight().set_player_hp(), c.hp);
    EXPECT_EQ(fight().set_curr_level_need_exp(), c.need);
  }
}

TEST_F(FightInfoTest, CreditingClimbsLevelsAndKeepsTheRest) {
  game().load_services();
  // Level 1 takes 1200 and level 2 takes 4500 of the 5936, which leaves 236 towards the 10800 of
  // level 3. One call has to climb both levels.
  fight().geted_exp = 1200 + 4500 + 236;
  EXPECT_TRUE(fight().add_player_exp());
  EXPECT_EQ(fight().player_level, 3);
  EXPECT_EQ(fight().has_exp, 236);
  EXPECT_EQ(fight().max_exp, 10800);
  EXPECT_EQ(fight().geted_exp, 1200 + 4500 + 236);  // the screen credits once; it is not cleared

  // Added to the 236 already held this makes 10799, one short of the requirement, so the level
  // stays and the call returns false.
  fight().geted_exp = 10800 - 237;
  EXPECT_FALSE(fight().add_player_exp());
  EXPECT_EQ(fight().player_level, 3);
  EXPECT_EQ(fight().has_exp, 10799);
}

TEST_F(FightInfoTest, TalentsCostAtTheirBounds) {
  struct Case {
    const char* talent;
    int64_t free, cost;
    bool ok;
    // Pointer to the talent's own level field, so one loop can check them all; null for a name
    // that is no talent.
    int64_t FightInfo::*level;
  };
  // The dearer talents are tried one point short of their cost and then with exactly that cost.
  // "fly" is refused even with 10 points free, since the name is unknown.
  const Case cases[] = {
      {"speed", 0, 1, false, &FightInfo::speed_level},     {"speed", 1, 1, true, &FightInfo::speed_level},
      {"hurt", 1, 1, true, &FightInfo::hurt_level},        {"size", 1, 1, true, &FightInfo::size_level},
      {"point", 2, 3, false, &FightInfo::point_level},     {"point", 3, 3, true, &FightInfo::point_level},
      {"replay", 4, 5, false, &FightInfo::replay_level},   {"replay", 5, 5, true, &FightInfo::replay_level},
      {"chuantou", 7, 8, false, &FightInfo::chuantou_level}, {"chuantou", 8, 8, true, &FightInfo::chuantou_level},
      {"fly", 10, 0, false, nullptr},
  };
  const QString path = QString::fromLatin1(FightInfo::kSavePath);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.talent) + " with " + std::to_string(c.free));
    FightInfo& f = fight();
    for (int64_t FightInfo::*l : {&FightInfo::speed_level, &FightInfo::hurt_level, &FightInfo::size_level,
                                  &FightInfo::point_level, &FightInfo::replay_level, &FightInfo::chuantou_level})
      f.*l = 0;
    f.player_level = 20;
    // Leaves exactly c.free points at level 20: for "point" with 3 free, 17 are used before the
    // purchase and 20 after it.
    f.has_used_point = 20 - c.free;
    // An earlier case may have saved the document; without removing it, a refused purchase would
    // seem to have written one.
    game().io.remove_event(path);
    game().io.flush();
    EXPECT_EQ(f.can_add_point(QString::fromLatin1(c.talent)), c.ok);
    EXPECT_EQ(f.add_point(QString::fromLatin1(c.talent)), c.ok);
    EXPECT_EQ(f.has_used_point, 20 - c.free + (c.ok ? c.cost : 0));
    if (c.level) {
      EXPECT_EQ(f.*c.level, c.ok ? 1 : 0);
    }
    game().io.flush();
    // Only a bought point is saved.
    const auto saved = game().io.load_event(path);
    EXPECT_EQ(saved.has_value(), c.ok);
    if (saved) {
      EXPECT_EQ(saved->value("has_used_point").toInteger(), f.has_used_point);
    }
  }
}

TEST_F(FightInfoTest, StageSetUp) {
  place("金", 8, 5000, 0);  // affinity 6: resisted
  place("木", 7, 3000, 1);  // affinity 5: not
  fight().point_level = 1;
  struct Case {
    int64_t stage, enemies;
  };
  // The counts follow 35 + 5 * stage: 40, 85 and 50. Going from stage 10 back to 3 shows that a
  // set-up replaces the figures of the one before.
  for (const Case c : {Case{1, 40}, Case{10, 85}, Case{3, 50}}) {
    fight().set_level_info(c.stage);
    EXPECT_EQ(fight().level_num, c.stage);
    EXPECT_EQ(fight().total_enemy_num, c.enemies);
    EXPECT_EQ(fight().last_enemy_num, c.enemies);
  }
  // The sum of the two placed techniques, 5000 + 3000. Three set-ups have run by now, so the pool
  // is computed afresh each time and not added to.
  EXPECT_EQ(fight().player_all_lingqi, 8000);
  EXPECT_EQ(fight().yuansu_dikang, QStringList{QStringLiteral("金")});

  // The limit is 8 plus the point talent; presses beyond it change nothing.
  QSignalSpy added(&fight(), &FightInfo::player_set_point_changed);
  for (int i = 0; i < 12; ++i) fight().add_player_point({100.0 * i, 200});
  EXPECT_EQ(fight().player_set_point.size(), 9u);
  EXPECT_EQ(added.count(), 9);

  // A resisted element's hits do one less.
  QSignalSpy hp(&fight(), &FightInfo::player_hp_changed);
  fight().player_hp = 20;
  fight().less_player_hp(0, QStringLiteral("金"), 4);
  fight().less_player_hp(0, QStringLiteral("木"), 4);
  // 20 - (4 - 1) - 4 = 13. The signal carries the signed change first, here -3 after resistance,
  // and the element second.
  EXPECT_EQ(fight().player_hp, 13);
  ASSERT_EQ(hp.count(), 2);
  EXPECT_EQ(hp[0][0].toLongLong(), -3);
  EXPECT_EQ(hp[1][1].toString(), QStringLiteral("木"));
  fight().less_player_hp(0, QStringLiteral("木"), 100);
  EXPECT_EQ(fight().player_hp, 0);  // held at 0
}

TEST_F(FightInfoTest, SpawnTicksCountDownElevenTimesFirst) {
  fight().set_level_info(1);
  std::vector<double> shown;
  QObject::connect(&fight(), &FightInfo::wait_time_changed, [&] { shown.push_back(fight().wait_time); });
  for (int i = 0; i < 11; ++i) {
    tg.random.push(0);  // would spawn, were it not counting
    EXPECT_FALSE(fight().get_enemy_node());
  }
  // The first tick reports 5 before anything is taken off, and each later one is half a second
  // lower, so reaching 0 takes eleven ticks and not ten.
  EXPECT_EQ(shown, (std::vector<double>{5, 4.5, 4, 3.5, 3, 2.5, 2, 1.5, 1, 0.5, 0}));
  // A fresh script, so that none of the zeros pushed during the count-down can answer the next
  // draws.
  tg.random = testing::ScriptedRandom({1, 2, 0});
  EXPECT_FALSE(fight().get_enemy_node());  // draw 1
  EXPECT_FALSE(fight().get_enemy_node());  // draw 2
  QSignalSpy num(&fight(), &FightInfo::enemy_num_changed);
  EXPECT_TRUE(fight().get_enemy_node());  // draw 0: one in three
  // Both ends of the range are included: 0, 1 and 2 are possible and only 0 spawns.
  EXPECT_EQ(tg.random.asked.back(), (std::pair<int64_t, int64_t>{0, 2}));
  EXPECT_EQ(fight().last_enemy_num, 39);
  EXPECT_EQ(fight().has_enemy_num, 1);
  EXPECT_EQ(num.count(), 1);
  // The count-down does not start again or report anything once it has ended.
  EXPECT_EQ(shown.size(), 11u);

  // None beyond the stage's count.
  fight().last_enemy_num = 0;
  tg.random.push(0);
  EXPECT_FALSE(fight().get_enemy_node());
}

TEST_F(FightInfoTest, FrontierAndCreditOncePerStage) {
  game().load_services();
  struct Case {
    int64_t xianlu, stage, after;
  };
  // Only winning the stage at the frontier moves it: stage 1 at 1 gives 2 and stage 5 at 5 gives
  // 6, while replaying stage 3 leaves it at 5. Each round's set_level_info also allows a new
  // credit.
  for (const Case c : {Case{1, 1, 2}, Case{5, 3, 5}, Case{5, 5, 6}}) {
    SCOPED_TRACE(c.stage);
    fight().xianlu_level = c.xianlu;
    fight().set_level_info(c.stage);
    fight().geted_exp = 100;
    EXPECT_FALSE(fight().complete_stage().has_value()) << "enemies still to come";
    fight().last_enemy_num = 0;
    fight().player_hp = 0;
    EXPECT_FALSE(fight().complete_stage().has_value()) << "lost";
    // Refills the HP set to 0 above; with no enemies left either, the stage now counts as won.
    fight().set_player_hp();
    const int64_t exp_before = fight().has_exp;
    EXPECT_EQ(fight().complete_stage(), std::optional<bool>(false));
    EXPECT_EQ(fight().xianlu_level, c.after);
    // Three rounds credit 300 in all, short of the 1200 that level 1 needs, so has_exp grows by
    // the plain 100 and is not reduced by a climb.
    EXPECT_EQ(fight().has_exp, exp_before + 100);
    EXPECT_EQ(fight().complete_stage(), std::nullopt);  // shown again: nothing more
    EXPECT_EQ(fight().has_exp, exp_before + 100);
  }
}

TEST_F(FightInfoTest, DocumentRoundTripAndItsBounds) {
  FightInfo& f = fight();
  f.player_level = 7;
  f.has_used_point = 6;
  f.speed_level = 1;
  f.hurt_level = 2;
  f.size_level = 3;
  f.point_level = 0;
  f.replay_level = 0;
  f.chuantou_level = 0;
  f.has_exp = 1234;
  f.max_exp = 99;  // a requirement in the file is kept as it is
  f.xianlu_level = 9;
  f.player_kill_enemy_num = 321;
  f.enemy_hurt_player_num = 12;
  f.save_fight_info();
  const QJsonObject doc = f.to_json();
  const QStringList keys{"player_level", "has_used_point", "speed_level",  "hurt_level",  "size_level",
                         "point_level",  "replay_level",   "chuantou_level", "has_exp",   "max_exp",
                         "xianlu_level", "player_kill_enemy_num", "enemy_hurt_player_num"};
  // The equal size together with the contains checks below makes the key set exact: a field added
  // to the document fails here until it is listed.
  EXPECT_EQ(doc.size(), keys.size());
  for (const QString& k : keys) EXPECT_TRUE(doc.contains(k)) << k.toStdString();

  auto g = tg.reopen();
  g->load_services();
  EXPECT_EQ(g->fight.to_json(), doc);
  // HP is not among the saved keys, so loading has to derive it from the level.
  EXPECT_EQ(g->fight.player_hp, FightInfo::full_hp_of(7));

  // Reals with a fraction count by their whole part; a value outside its bounds is refused;
  // a requirement of 0 is computed.
  QJsonObject odd = doc;
  odd["player_level"] = 3.0;
  odd["has_exp"] = 17.9;
  odd["max_exp"] = 0;
  odd["xianlu_level"] = -4;
  odd["speed_level"] = "fast";
  game().io.save_event(odd, QString::fromLatin1(FightInfo::kSavePath));
  auto h = tg.reopen();
  h->load_services();
  // Each field is judged alone: 3.0 counts as 3, 17.9 as 17, and the 0 requirement becomes level
  // 3's 10800, while -4 and "fast" fall back to the defaults 1 and 0. HP follows the level just
  // read, 125 for level 3.
  EXPECT_EQ(h->fight.player_level, 3);
  EXPECT_EQ(h->fight.has_exp, 17);
  EXPECT_EQ(h->fight.max_exp, 10800);
  EXPECT_EQ(h->fight.xianlu_level, 1);
  EXPECT_EQ(h->fight.speed_level, 0);
  EXPECT_EQ(h->fight.player_hp, 125);
}

TEST_F(FightInfoTest, TalismansAtHand) {
  const QString jq = QStringLiteral("金气符"), mq = QStringLiteral("木气符"), sq = QStringLiteral("水气符");
  EXPECT_FALSE(fight().check_has_fight_fuzhuan());
  game().bag.fight_fuzhuan_info[jq] = 0;
  EXPECT_FALSE(fight().check_has_fight_fuzhuan());
  // The lists are refreshed by check_has_fight_fuzhuan, so they are read after it. Stock with a
  // count of 0 stays out of base, unlike a made record of count 0, which stays in created.
  EXPECT_TRUE(fight().has_all_fight_fuzhuan.base.empty());

  // A made record of count 0 is listed but puts nothing at hand.
  MadeFuzhuan spent = game().fuzhuan_store.make_maked_fuzhuan(mq, 2, {});
  spent.fuzhuan_has_num = 0;
  game().fuzhuan_store.save_new_maked_fuzhuan(spent);
  EXPECT_FALSE(fight().check_has_fight_fuzhuan());
  EXPECT_TRUE(fight().has_all_fight_fuzhuan.created.contains(mq));

  game().bag.fight_fuzhuan_info[sq] = 2;
  EXPECT_TRUE(fight().check_has_fight_fuzhuan());
  EXPECT_EQ(fight().has_all_fight_fuzhuan.base.value(sq), 2);
  EXPECT_FALSE(fight().has_all_fight_fuzhuan.base.contains(jq));
}

}  // namespace
}  // namespace lingfu

namespace lingfu {
namespace {

// The kills and hits of a stage lost and left are kept: every pause saves the lasting fields.
TEST_F(BattleTest, APauseKeepsTheLifetimeCounts) {
  fight().set_level_info(1);
  fight().add_kill_enemy_num();
  fight().add_hurt_player_num();
  fight().add_hurt_player_num();
  fight().player_hp = 0;
  // Nothing else here saves: the stage is lost and never completed, so the counts reach the
  // reopened game through pause alone.
  fight().pause();
  auto again = tg.reopen();
  again->load_services();
  EXPECT_EQ(again->fight.player_kill_enemy_num, 1);
  EXPECT_EQ(again->fight.enemy_hurt_player_num, 2);
}

}  // namespace
}  // namespace lingfu
