#pragma once
// The rhythm of one cultivation second, written once over the live player (`XiulianTick`) and
// over the forecast's plain copy (core/flow/xiulian_forecast.h). `P` has the player's fatigue,
// realm, used energy and current technique fields, `xiulian_func()` (the step) and
// `set_load_lingshi()` (auto-fill); the live ones save, the copy's do not.
#include <cstdint>

#include "core/model/xiulian_rules.h"

namespace lingfu {

// The classification, first matching row first.
enum class XiulianPhase { NotStarted, Recovering, Tupo, Waiting, Xiulian };

template <class P>
XiulianPhase xiulian_phase(const P& p) {
  const auto& g = p.player_curr_gongfa;
  // Without a technique there is nothing to cultivate, whatever the realm index says.
  if (p.player_curr_level == 0 || !g) return XiulianPhase::NotStarted;
  if (p.player_used_lingqi > 0) return XiulianPhase::Recovering;
  if (g->gongfa_tupo_time > g->gongfa_tupo_time_used) return XiulianPhase::Tupo;
  if (g->gongfa_curr_total_num >= g->gongfa_main_total_num) return XiulianPhase::Waiting;
  return XiulianPhase::Xiulian;
}

// Active (the second cultivates or rests) or idle mode for a phase.
constexpr bool phase_active(XiulianPhase phase) {
  return phase != XiulianPhase::NotStarted && phase != XiulianPhase::Waiting;
}

// The fatigue bounds rule: at or past a bound, so that points can never run away from the switch.
template <class P>
void fatigue_bounds(P& p) {
  if (p.playe_curr_pl_num >= p.playe_max_pl_num)
    p.player_pl_state = 0;
  else if (p.playe_curr_pl_num <= 0)
    p.player_pl_state = 1;
}

// What follows every change: auto-fill, the fatigue bounds, the classification (which sets the
// mode and is given back for the state text).
template <class P>
XiulianPhase xiulian_settle(P& p, bool& in_xiulian) {
  // Auto-fill tops the slots up after every change: a stone ran dry, a realm was entered, the
  // switch was turned, the game was loaded.
  p.set_load_lingshi();
  fatigue_bounds(p);
  const XiulianPhase phase = xiulian_phase(p);
  in_xiulian = phase_active(phase);
  return phase;
}

// One timeout of the second. Idle: a pending charge wakes the next second, else fatigue
// climbs back (not saved; the next active second writes it); false. Active: fatigue moves, the
// step runs, the player is settled (its phase in `phase`); true.
template <class P>
bool xiulian_second(P& p, bool& in_xiulian, XiulianPhase& phase) {
  if (!in_xiulian) {
    if (p.player_used_lingqi > 0) {
      in_xiulian = true;
    } else if (p.playe_curr_pl_num != p.playe_max_pl_num) {
      p.player_pl_state = 1;
      p.playe_curr_pl_num += 1;
      fatigue_bounds(p);
    }
    return false;
  }
  if (p.player_pl_state != 0)
    p.playe_curr_pl_num += 1;
  else
    p.playe_curr_pl_num -= 1;
  p.xiulian_func();
  phase = xiulian_settle(p, in_xiulian);
  return true;
}

}  // namespace lingfu
