#include <gtest/gtest.h>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/game.h"
#include "platform/random.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

struct StageResult {
  bool over = false;
  bool won = false;
  int64_t geted_exp = 0, kills = 0, hits = 0, hp = 0, uses = 0, steps = 0;
  int64_t game_ms = 0;
  bool operator==(const StageResult&) const = default;
};

// A whole stage played headless: three points, one stock talisman used whenever the launch
// queue runs dry, the field's clock handed 50 ms at a time until the stage is over.
StageResult play_stage(uint64_t seed, int64_t player_level) {
  testing::TestGame tg;
  EngineRandom random(seed);
  Game game(Platform{tg.clock, random, tg.time, tg.store, tg.ad, tg.dir + "/seeded", testing::kTestPassphrase});
  auto g = std::make_shared<Gongfa>(game.saves());
  g->gongfa_level = 1;
  g->gongfa_attr = QStringLiteral("金");
  g->gongfa_curr_total_num = 1000000;
  game.player.all_xiulian_gongfa.at(0) = g;
  const QString jq = QStringLiteral("金气符");
  game.bag.fight_fuzhuan_info[jq] = 200;

  FightInfo& f = game.fight;
  f.player_level = player_level;
  f.set_level_info(1);
  GameClock clock;
  BattleWorld world(clock, f);
  for (QPointF p : {QPointF(750, 1250), QPointF(1100, 1600), QPointF(750, 1950)}) f.add_player_point(p);
  FightFuzhuanEntry entry = *FightFuzhuanEntry::base(jq, 200);
  f.has_selected_fuzhuan.base = {jq};
  f.start_fight();

  StageResult r;
  QObject::connect(&f, &FightInfo::pause_game, [&] { r.over = true; });
  while (!r.over && clock.now() < std::chrono::minutes(30)) {
    if (f.all_bullet.empty() && use_fight_fuzhuan(f, entry) == FightUse::Used) ++r.uses;
    clock.advance(std::chrono::milliseconds(50));
  }
  r.won = f.stage_won();
  r.geted_exp = f.geted_exp;
  r.kills = f.player_kill_enemy_num_curr;
  r.hits = f.enemy_hurt_player_num_curr;
  r.hp = f.player_hp.value_or(-1);
  r.steps = world.steps();
  r.game_ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now()).count();
  if (r.won) {
    EXPECT_EQ(r.kills + r.hits, f.total_enemy_num) << "every enemy left the field once";
  }
  return r;
}

TEST(BattleReplay, SameSeedAndInputsGiveTheSameStage) {
  const StageResult a = play_stage(2026, 20);
  const StageResult b = play_stage(2026, 20);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.over);
  EXPECT_TRUE(a.won) << "2000 HP outlasts stage 1";
  EXPECT_GT(a.kills, 0);
  EXPECT_GT(a.geted_exp, 0);

  // A fresh player's 20 HP: the stage ends one way or the other, the same way twice.
  const StageResult c = play_stage(7, 1);
  EXPECT_TRUE(c.over);
  EXPECT_EQ(c, play_stage(7, 1));
}

}  // namespace
}  // namespace lingfu
