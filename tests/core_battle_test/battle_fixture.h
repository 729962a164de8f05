#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "core/battle/battle_world.h"
#include "core/game.h"
#include "support/fakes.h"

namespace lingfu {

// A confirmed game whose player holds energy, and a field on a clock of its own.
class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tg.clock.set_local({2026, 3, 14, 8, 30, 0});
    tg.confirm_clock();
  }
  Game& game() { return *tg.game; }
  FightInfo& fight() { return game().fight; }
  // A technique in realm slot `pos`: `slot_num` stone slots give slot_num - 2 affinity to `attr`.
  void place(const char* attr, int64_t slot_num, int64_t energy = 0, int pos = 0) {
    auto g = std::make_shared<Gongfa>(game().saves());
    g->gongfa_level = pos + 1;
    g->gongfa_attr = QString::fromUtf8(attr);
    g->gongfa_xishou_weizhi_num = slot_num;
    g->gongfa_curr_total_num = energy;
    game().player.all_xiulian_gongfa.at(static_cast<std::size_t>(pos)) = g;
  }
  // Stage `level` set up and its field opened (the spawn points drawn from the script, or the
  // script's fallback).
  BattleWorld& open_stage(int64_t level = 1) {
    fight().set_level_info(level);
    world = std::make_unique<BattleWorld>(clock, fight());
    return *world;
  }
  // An enemy standing still at (x, y) with the given HP.
  BattleEnemy& enemy_at(double x, double y, int64_t hp, const char* attr = "金", int64_t hurt = 3) {
    BattleEnemy e;
    e.x = x;
    e.y = y;
    e.HP = hp;
    e.hurt = hurt;
    e.speed = 0;
    e.enemy_attr = QString::fromUtf8(attr);
    e.element = element_by_name(e.enemy_attr)->index;
    e.exp = 10;
    ++fight().has_enemy_num;
    return world->add_enemy(e);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->step();
  }

  testing::TestGame tg;
  GameClock clock;
  std::unique_ptr<BattleWorld> world;
};

}  // namespace lingfu
