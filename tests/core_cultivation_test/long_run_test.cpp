#include <QJsonArray>

#include "cultivation_fixture.h"

namespace lingfu {
namespace {

using LongRunTest = CultivationTest;

int64_t content_of(const std::vector<LingshiPtr>& stones) {
  int64_t sum = 0;
  for (const LingshiPtr& s : stones) sum += s->lingshi_curr_lingqi;
  return sum;
}

QStringList names_of(const LingshiList& l) {
  QStringList out;
  for (const LingshiPtr& s : l) out.append(s->lingshi_save_name);
  return out;
}

// Ten thousand ticks of a level-1 technique with six stones in use, topped up by auto-fill.
// Every tick's energy is accounted for, and a fresh game over the same files reloads the state.
TEST_F(LongRunTest, TenThousandTicksAccountForEveryStoneAndReloadIdentically) {
  tg.confirm_clock();
  GongfaPtr g = placed_gongfa(1, kTian, 2);
  std::vector<LingshiPtr> stones;
  const int64_t levels[] = {3, 1, 3, 2, 3, 3, 1, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  const int64_t draws[] = {0, 50, 75, 90, 100, 49};
  for (int i = 0; i < 20; ++i) stones.push_back(opened_stone(levels[i], draws[i % 6]));
  const int64_t initial_content = content_of(stones);
  player().auto_use_lingshi = true;
  XiulianTick t(game().player);
  ASSERT_EQ(player().used_open_lingshi.size(), 6u);

  int64_t fed = 0, absorbed = 0, truncated = 0, overflow = 0, drawn_total = 0;
  int tupo_steps = 0, xiulian_steps = 0;
  int64_t saved_pl = 0, saved_pl_state = 0;
  for (int tick = 1; tick <= 10000; ++tick) {
    SCOPED_TRACE(tick);
    const int64_t s0 = content_of(stones);
    int64_t due = 0;  // what the stones in use owe this tick if a step draws
    for (const LingshiPtr& s : player().used_open_lingshi)
      due += std::min(s->lingshi_curr_lingqi, s->lingshi_give_lingqi);
    const int64_t a0 = g->added_total_num, c0 = g->gongfa_curr_total_num, k0 = g->gongfa_main_total_num;
    const int64_t u0 = g->gongfa_tupo_time_used;
    const bool active = t.in_xiulian;

    t.tick();

    const int64_t drawn = s0 - content_of(stones);
    drawn_total += drawn;
    if (active) {
      saved_pl = player().playe_curr_pl_num;
      saved_pl_state = player().player_pl_state;
    }
    const int64_t e = kAmbientLingqi + drawn;
    if (g->gongfa_tupo_time_used == u0 + 1) {
      ++tupo_steps;
      ASSERT_EQ(drawn, due);
      ASSERT_EQ(g->added_total_num - a0, e * 90 / 100);
      ASSERT_EQ(g->gongfa_curr_total_num, c0);
      fed += e;
      absorbed += e * 90 / 100;
      truncated += e - e * 90 / 100;
    } else if (g->gongfa_curr_total_num > c0) {
      ++xiulian_steps;
      ASSERT_EQ(drawn, due);
      ASSERT_EQ(g->gongfa_curr_total_num - c0, std::min(e * 86 / 100, k0 - c0));
      fed += e;
      absorbed += g->gongfa_curr_total_num - c0;
      truncated += e - e * 86 / 100;
      overflow += e * 86 / 100 - (g->gongfa_curr_total_num - c0);
    } else {
      // Resting, idle or full: the stones keep their energy.
      ASSERT_EQ(drawn, 0);
      ASSERT_EQ(g->added_total_num, a0);
    }
  }

  EXPECT_EQ(tupo_steps, 140);
  EXPECT_GT(xiulian_steps, 0);
  EXPECT_EQ(g->gongfa_curr_total_num, g->gongfa_main_total_num);
  EXPECT_EQ(player().player_curr_state, QStringLiteral("等待突破"));
  EXPECT_EQ(drawn_total, initial_content - content_of(stones));
  EXPECT_EQ(fed, kAmbientLingqi * (tupo_steps + xiulian_steps) + drawn_total);
  EXPECT_EQ(fed, absorbed + truncated + overflow);
  EXPECT_EQ(absorbed, g->added_total_num + g->gongfa_curr_total_num);

  // Spent stones are gone from both lists and from disk; the rest stay where they were.
  int spent = 0;
  for (const LingshiPtr& s : stones) {
    if (s->lingshi_curr_lingqi > 0) continue;
    ++spent;
    EXPECT_FALSE(game().bag.find_open_lingshi(s->lingshi_save_name));
    EXPECT_FALSE(saved(stone_path(s)));
  }
  EXPECT_GT(spent, 6);
  EXPECT_EQ(player().used_open_lingshi.size(), 6u);  // still in the slots, no longer drawn
  EXPECT_GT(content_of(player().used_open_lingshi), 0);
  EXPECT_EQ(game().bag.lingshi_has_open.size(), stones.size() - static_cast<std::size_t>(spent));

  // A restart: confirm the clock, then the start-of-play load, then the panel's first refresh.
  std::unique_ptr<Game> g2 = tg.reopen();
  g2->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
  g2->global.load_game_info();
  XiulianTick t2(g2->player);
  const PlayerInfo& p2 = g2->player;

  QJsonObject before = player().to_json(), after = p2.to_json();
  for (const char* k : {"playe_curr_pl_num", "player_pl_state"}) {
    before.remove(k);
    after.remove(k);
  }
  EXPECT_EQ(after, before);
  // Rest regained while idle is not written; what the last active tick wrote comes back.
  EXPECT_EQ(p2.playe_curr_pl_num, saved_pl);
  EXPECT_EQ(p2.player_pl_state, saved_pl_state);
  ASSERT_TRUE(p2.player_curr_gongfa);
  EXPECT_EQ(p2.player_curr_gongfa->to_json(), g->to_json());
  EXPECT_EQ(p2.all_xiulian_gongfa.at(0), p2.player_curr_gongfa);
  EXPECT_EQ(names_of(p2.used_open_lingshi), names_of(player().used_open_lingshi));
  ASSERT_EQ(names_of(g2->bag.lingshi_has_open), names_of(game().bag.lingshi_has_open));
  for (std::size_t i = 0; i < g2->bag.lingshi_has_open.size(); ++i)
    EXPECT_EQ(g2->bag.lingshi_has_open[i]->to_json(), game().bag.lingshi_has_open[i]->to_json());
  EXPECT_FALSE(t2.in_xiulian);
  EXPECT_EQ(p2.get_max_lingqi(), player().get_max_lingqi());
}

}  // namespace
}  // namespace lingfu
