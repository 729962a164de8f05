#pragma once
// Techniques and stones made through the game's own generation, for the cultivation tests of
// both the core and the screens.
#include <gtest/gtest.h>

#include <memory>

#include "core/game.h"
#include "core/model/gongfa.h"
#include "core/model/lingshi.h"
#include "support/fakes.h"

namespace lingfu {

// Grade draws of a technique: the lowest value that gives each grade.
inline constexpr int64_t kHuang = 0;   // 3 slots, 110 breakthrough ticks
inline constexpr int64_t kXuan = 381;  // 4 slots
inline constexpr int64_t kDi = 451;    // 5 slots
inline constexpr int64_t kTian = 496;  // 6 slots, 140 breakthrough ticks

// A technique of `level` placed in its realm slot holding `total` energy, the player in that
// realm with it: what a screen needs to show a cultivating player or to hold energy to spend.
inline GongfaPtr place_gongfa(Game& game, int level, int64_t total, const QString& attr = QStringLiteral("木"),
                              const QString& name = QStringLiteral("青木诀")) {
  auto g = std::make_shared<Gongfa>(game.saves());
  g->gongfa_level = level;
  g->gongfa_name = name;
  g->gongfa_attr = attr;
  g->gongfa_curr_total_num = total;
  g->gongfa_main_total_num = total;
  game.player.all_xiulian_gongfa.at(size_t(level - 1)) = g;
  game.player.player_curr_level = level;
  game.player.player_curr_gongfa = g;
  return g;
}

class CultivationFixture : public ::testing::Test {
 protected:
  // `persist`: every technique and stone made is saved with the bag, as the shop and the
  // unsealing do; the screens' tests reopen games over those files.
  explicit CultivationFixture(bool persist) : persist_(persist) {}

  Game& game() { return *tg.game; }
  PlayerInfo& player() { return tg.game->player; }

  // A bought technique of a level and grade, in the bag. `element` indexes 金 ... 灭.
  GongfaPtr bought_gongfa(int64_t level, int64_t grade_draw, int64_t element = 0) {
    tg.random.push(grade_draw);
    tg.random.push(element);
    tg.random.push(1 + next_name_++);  // save-name draw
    auto g = std::make_shared<Gongfa>(game().saves());
    g->create_gongfa_by_level(level);
    g->gongfa_site = QStringLiteral("bag");
    if (persist_) g->save_gongfa_info();
    game().bag.has_gongfa_info.append(g->gongfa_save_name);
    if (persist_) game().bag.save_bag_info();
    return g;
  }
  // A bought technique placed for the next realm, as a realm advance places it.
  GongfaPtr placed_gongfa(int64_t level, int64_t grade_draw, int64_t element = 0) {
    GongfaPtr g = bought_gongfa(level, grade_draw, element);
    EXPECT_TRUE(player().select_xiulian_gongfa(g));
    return g;
  }
  // An unsealed stone in the bag; `r` picks tier and content (0: tier 1, p 80).
  LingshiPtr opened_stone(int64_t level, int64_t r = 0) {
    tg.random.push(r);
    tg.random.push(99 + next_name_++);  // save-name draw
    auto s = std::make_shared<Lingshi>(game().saves(), level);
    s->open_lingshi();
    game().bag.lingshi_has_open.push_back(s);
    if (persist_) game().bag.save_bag_info();
    return s;
  }
  // Past the breakthrough, still filling.
  static void past_tupo(Gongfa& g) {
    g.gongfa_tupo_time_used = g.gongfa_tupo_time;
    g.gongfa_main_total_num = g.base_total_num + g.added_total_num;
  }
  // Full, past its breakthrough.
  static void fill(Gongfa& g) {
    past_tupo(g);
    g.gongfa_curr_total_num = g.gongfa_main_total_num;
  }

  testing::TestGame tg;

 private:
  bool persist_;
  int next_name_ = 0;
};

}  // namespace lingfu
