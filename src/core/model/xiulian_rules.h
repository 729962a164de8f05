#pragma once
// The arithmetic of a cultivation second, written once over any record that has the fields of
// the game's own (`Gongfa`, `PlayerInfo`) or a plain copy of them (core/flow/xiulian_forecast.h):
// the live objects save and tell around these steps, the forecast runs them bare. A change of a
// rule here moves both, so the forecast cannot drift from the tick.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/tools/json_fields.h"

namespace lingfu {

inline constexpr int64_t kAmbientLingqi = 5;

// One stone's draw of a tick: its supply, or all that is left when that is no more than the
// supply, which spends the stone.
struct LingshiDraw {
  int64_t given = 0;
  bool dry = false;
};
inline LingshiDraw lingshi_draw(int64_t& curr, int64_t give) {
  if (curr > give) {
    curr -= give;
    return {give, false};
  }
  const int64_t given = std::max<int64_t>(curr, 0);
  curr = 0;
  return {given, true};
}

// The energy of one active tick: the surroundings' 5 and one draw of every stone, in list
// order (`draw_all` calls `give(amount)` once per stone). However many stones give, the sum
// stays within the bound of an amount, so a rate times it fits.
template <class DrawAll>
int64_t tick_lingqi(DrawAll&& draw_all) {
  int64_t energy = kAmbientLingqi;
  draw_all([&energy](int64_t given) { energy = json_fields::capped_add(energy, given); });
  return energy;
}

// One cultivation tick of a technique (`G` has the technique's numbers): false, and nothing
// drawn, when it is already full; `gather()` draws the tick's energy from the stones.
template <class G, class Gather>
bool gongfa_tick(G& g, Gather&& gather) {
  if (g.gongfa_curr_total_num >= g.gongfa_main_total_num) {
    g.gongfa_curr_total_num = g.gongfa_main_total_num;
    return false;
  }
  const int64_t energy = gather();
  using json_fields::capped_add;
  if (g.gongfa_tupo_time_used < g.gongfa_tupo_time) {
    // The tick's energy is at most kMaxExact and a rate at most 100: the product fits.
    g.added_total_num = capped_add(g.added_total_num, energy * g.tupo_xishoulv / 100);
    g.gongfa_tupo_time_used += 1;
    g.gongfa_main_total_num = capped_add(g.base_total_num, g.added_total_num);
  } else {
    g.gongfa_curr_total_num = capped_add(g.gongfa_curr_total_num, energy * g.xiulian_xishoulv / 100);
    if (g.gongfa_curr_total_num > g.gongfa_main_total_num) g.gongfa_curr_total_num = g.gongfa_main_total_num;
  }
  return true;
}

// Full: past its breakthrough and filled to its capacity.
template <class G>
bool gongfa_full(const G& g) {
  return g.gongfa_tupo_time_used >= g.gongfa_tupo_time && g.gongfa_curr_total_num >= g.gongfa_main_total_num;
}

// The player's cultivation step, without its save: nothing while resting or without a
// technique; recovery while used energy is pending (`gather()` as for the technique), else
// the current technique's tick (`P::player_curr_gongfa->start_xiulian(stones)`).
template <class P, class Gather>
void player_step(P& p, Gather&& gather) {
  if (p.player_pl_state != 0 || !p.player_curr_gongfa) return;
  if (p.player_used_lingqi > 0) {
    // At most kMaxExact of energy times a rate of at most 100: the product fits.
    const int64_t energy = gather();
    p.player_used_lingqi -= energy * p.player_curr_gongfa->huifu_xishoulv / 100;
    if (p.player_used_lingqi < 0) p.player_used_lingqi = 0;
  } else {
    p.player_curr_gongfa->start_xiulian(p.used_open_lingshi);
  }
}

// Auto-fill: which of the candidates (opened stones not in use, in their order) fill the free
// slots. The first ones (lowest levels) unless `from_top`, then the last ones, in their order.
struct AutoFillTake {
  std::size_t first = 0;
  std::size_t count = 0;
};
// Stone slots: the current technique's plus the player's own.
template <class P>
int64_t lingshi_slots(const P& p) {
  return p.player_has_lingshi_xishou_num + (p.player_curr_gongfa ? p.player_curr_gongfa->gongfa_xishou_weizhi_num : 0);
}
// The free slots auto-fill would fill now; 0 while it is off or there is no technique.
template <class P>
int64_t auto_fill_missing(const P& p) {
  // The slots come with the technique: without one there is nothing to fill.
  if (!p.auto_use_lingshi || !p.player_curr_gongfa) return 0;
  return std::max<int64_t>(lingshi_slots(p) - static_cast<int64_t>(p.used_open_lingshi.size()), 0);
}
inline AutoFillTake auto_fill_take(int64_t missing, std::size_t candidates, bool from_top) {
  if (missing <= 0 || candidates == 0) return {};
  const auto n = static_cast<std::size_t>(std::min<int64_t>(missing, static_cast<int64_t>(candidates)));
  return {from_top ? candidates - n : 0, n};
}

}  // namespace lingfu
