/*
 * Plays whole stages without a screen and compares the outcomes, so that anything not fixed by the
 * seed and the player's level shows up as a difference between two runs.
 */
#include <gtest/gtest.h>

#include "support/headless_stage.h"

namespace lingfu {
namespace {

// The defaulted comparison covers each field, including steps and game time, so a field added here
// becomes part of the replay check.
struct StageResult {
  bool over = false;
  bool won = false;
  int64_t geted_exp = 0, kills = 0, hits = 0, hp = 0, uses = 0, steps = 0;
  int64_t game_ms = 0;
  bool operator==(const StageResult&) const = default;
};

// A whole stage played headless (support/headless_stage.h).
StageResult play_stage(uint64_t seed, int64_t player_level) {
  testing::HeadlessStage stage(seed, player_level);
  const FightInfo& f = stage.game.fight;
  StageResult r;
  r.uses = stage.play();
  r.over = stage.over;
  r.won = f.stage_won();
  r.geted_exp = f.geted_exp;
  r.kills = f.player_kill_enemy_num_curr;
  r.hits = f.enemy_hurt_player_num_curr;
  r.hp = f.player_hp.value_or(-1);
  r.steps = stage.world->steps();
  r.game_ms = std::chrono::duration_cast<std::chrono::milliseconds>(stage.clock.now()).count();
  // In a won stage an enemy leaves either by being killed or by hitting the player, so the two
  // counts add up to the total.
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
