/*
 * Turns timer ticks, the auto-fill switch and the player's change signals into an updated player
 * and a redraw. An active second emits `player_info_changed`, which comes back through
 * `on_player_changed`, where the player is settled again and `changed` is emitted. An idle second
 * emits `changed` itself.
 */
#include "core/flow/xiulian_tick.h"

#include "core/flow/xiulian_second.h"
#include "core/state/player_info.h"

namespace lingfu {

XiulianTick::XiulianTick(PlayerInfo& player) : player_(player) {
  connect(&player, &PlayerInfo::player_info_changed, this, &XiulianTick::on_player_changed);
  connect(&player, &PlayerInfo::player_xiulian_gongfa_changed, this, &XiulianTick::on_player_changed);
  settle();
}

void XiulianTick::settle() { show_phase(xiulian_settle(player_, in_xiulian)); }

void XiulianTick::on_player_changed() {
  settle();
  // Auto-fill may have changed the stones in use.
  if (player_.auto_use_lingshi && player_.player_curr_gongfa) emit lingshi_strip_changed();
  emit changed();
}

void XiulianTick::tick() {
  step_state_label();
  XiulianPhase phase{};
  if (!xiulian_second(player_, in_xiulian, phase)) {
    // `phase` was not filled in on this path, so the state text is left as it was.
    emit changed();
    return;
  }
  // The whole second first (the step, the slots filled again, the mode), then its one signal.
  show_phase(phase);
  emit player_.player_info_changed();
}

void XiulianTick::step_state_label() {
  const QString text = player_.shown_state();
  const qsizetype len = state_label.size();
  // Only lengths are compared, but each branch rebuilds from the current text, so a changed state
  // never keeps old wording. With three characters the label's length runs 3, 4, 5, 6, then back
  // to 3.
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
  // Settled before saving, so stones taken by auto-fill are in place when the player is saved.
  settle();
  p.save_player_info();
  emit p.player_info_changed();
}

void XiulianTick::show_phase(XiulianPhase phase) {
  switch (phase) {
    case XiulianPhase::NotStarted:
      player_.player_curr_state = kStateNotStarted;
      break;
    case XiulianPhase::Recovering:
      player_.player_curr_state = kStateRecovering;
      break;
    case XiulianPhase::Tupo:
      player_.player_curr_state = kStateTupo;
      break;
    case XiulianPhase::Waiting:
      player_.player_curr_state = kStateWaiting;
      break;
    case XiulianPhase::Xiulian:
      player_.player_curr_state = kStateXiulian;
      break;
  }
}

}  // namespace lingfu
