#include "core/flow/xiulian_tick.h"

#include "core/state/player_info.h"

namespace lingfu {

XiulianTick::XiulianTick(PlayerInfo& player) : player_(player) {
  connect(&player, &PlayerInfo::player_info_changed, this, &XiulianTick::on_player_changed);
  connect(&player, &PlayerInfo::player_xiulian_gongfa_changed, this, &XiulianTick::on_player_changed);
  settle();
}

void XiulianTick::settle() {
  // Auto-fill tops the slots up after every change: a stone ran dry, a realm was entered, the
  // switch was turned, the game was loaded.
  player_.set_load_lingshi();
  apply_bounds();
  classify();
}

void XiulianTick::on_player_changed() {
  settle();
  // Auto-fill may have changed the stones in use.
  if (player_.auto_use_lingshi && player_.player_curr_gongfa) emit lingshi_strip_changed();
  emit changed();
}

void XiulianTick::tick() {
  PlayerInfo& p = player_;
  step_state_label();
  if (!in_xiulian) {
    if (p.player_used_lingqi > 0) {
      // Spent energy waits for recovery: the next tick is an active one.
      in_xiulian = true;
    } else if (p.playe_curr_pl_num != p.playe_max_pl_num) {
      // Idle rest is not saved; the next active tick writes it.
      p.player_pl_state = 1;
      p.playe_curr_pl_num += 1;
      apply_bounds();
    }
    emit changed();
    return;
  }
  if (p.player_pl_state != 0)
    p.playe_curr_pl_num += 1;
  else
    p.playe_curr_pl_num -= 1;
  // The whole second first (the step, the slots filled again, the mode), then its one signal.
  p.xiulian_func();
  settle();
  emit p.player_info_changed();
}

void XiulianTick::apply_bounds() {
  PlayerInfo& p = player_;
  // At or past a bound, so that points can never run away from the switch.
  if (p.playe_curr_pl_num >= p.playe_max_pl_num)
    p.player_pl_state = 0;
  else if (p.playe_curr_pl_num <= 0)
    p.player_pl_state = 1;
}

void XiulianTick::step_state_label() {
  const QString text = player_.shown_state();
  const qsizetype len = state_label.size();
  if (len == text.size())
    state_label = text + QStringLiteral(".");
  else if (len == text.size() + 1)
    state_label = text + QStringLiteral("..");
  else if (len == text.size() + 2)
    state_label = text + QStringLiteral("...");
  else
    state_label = text;
}

void XiulianTick::_on_auto_add_lingshi_pressed() {
  PlayerInfo& p = player_;
  p.auto_use_lingshi = !p.auto_use_lingshi;
  settle();
  p.save_player_info();
  emit p.player_info_changed();
}

void XiulianTick::classify() {
  PlayerInfo& p = player_;
  const auto& g = p.player_curr_gongfa;
  // Without a technique there is nothing to cultivate, whatever the realm index says.
  if (p.player_curr_level == 0 || !g) {
    p.player_curr_state = kStateNotStarted;
    in_xiulian = false;
  } else if (p.player_used_lingqi > 0) {
    p.player_curr_state = kStateRecovering;
    in_xiulian = true;
  } else if (g->gongfa_tupo_time > g->gongfa_tupo_time_used) {
    p.player_curr_state = kStateTupo;
    in_xiulian = true;
  } else if (g->gongfa_curr_total_num >= g->gongfa_main_total_num) {
    p.player_curr_state = kStateWaiting;
    in_xiulian = false;
  } else {
    p.player_curr_state = kStateXiulian;
    in_xiulian = true;
  }
}

}  // namespace lingfu
