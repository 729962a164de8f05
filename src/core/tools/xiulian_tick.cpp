/*
 * Advances cultivation tick by tick and rebuilds the panel's view from the player's state. A tick
 * steps the state label, then either rests or moves fatigue by one point and runs the player's own
 * step. A refresh goes through fatigue, stones, realm and classification in that order, because
 * the absorption figure needs the stone totals summed just before it. Classification also sets
 * in_xiulian, which picks the branch the next tick takes.
 */
#include "core/tools/xiulian_tick.h"

#include <cmath>

#include "core/state/player_info.h"
#include "core/tools/color_tool.h"
#include "core/tools/json_fields.h"

namespace lingfu {

XiulianTick::XiulianTick(PlayerInfo& player) : player_(player) {
  connect(&player, &PlayerInfo::player_info_changed, this, &XiulianTick::on_player_changed);
  connect(&player, &PlayerInfo::player_xiulian_gongfa_changed, this, &XiulianTick::on_player_changed);
  set_xiulian_info_in_node();
}

void XiulianTick::on_player_changed() {
  // During a tick the player's signals are ignored here, because the state is still half changed
  // and tick() refreshes once itself afterwards.
  if (!ticking_) set_xiulian_info_in_node();
}

void XiulianTick::tick() {
  PlayerInfo& p = player_;
  set_xiulian_label_text();
  if (!in_xiulian) {
    if (p.player_used_lingqi > 0) {
      // Spent energy waits for recovery: the next tick is an active one.
      in_xiulian = true;
    } else if (p.playe_curr_pl_num != p.playe_max_pl_num) {
      // Idle rest is not saved; the next active tick writes it.
      p.player_pl_state = 1;
      p.playe_curr_pl_num += 1;
      // Applies the bounds rule to the rested point: on reaching the maximum the state turns to 0,
      // so the next active tick starts spending.
      set_pl_info();
    }
    emit changed();
    return;
  }
  // State 0 spends a point and any other value regains one. As set_pl_info() turns the state at
  // both bounds, a maximum of 100 runs down to 0, climbs back to 100 and starts down again.
  if (p.player_pl_state != 0)
    p.playe_curr_pl_num += 1;
  else
    p.playe_curr_pl_num -= 1;
  ticking_ = true;
  p.xiulian_func();
  ticking_ = false;
  // The whole state first, then each signal once.
  const bool strip = refresh();
  set_pl_info();
  if (strip) emit lingshi_strip_changed();
  emit changed();
}

QColor XiulianTick::fatigue_color(int64_t points, int64_t maximum) {
  const double m = maximum > 0 ? static_cast<double>(maximum) : 1.0;
  // The hue runs in a straight line from 360 degrees at 0 points to 145 at the maximum; 50 of 100
  // gives 252.5 degrees, or about 0.70. A maximum of 0 or less counts as 1, so nothing divides by
  // zero. Points outside the range are wrapped back into 0 to 1 below, as fromHsvF needs.
  double hue = (360.0 + (145.0 - 360.0) / m * static_cast<double>(points)) / 360.0;
  hue = std::fmod(hue, 1.0);
  if (hue < 0) hue += 1.0;
  return QColor::fromHsvF(static_cast<float>(hue), 1.0f, 0.79f);
}

void XiulianTick::set_pl_info() {
  PlayerInfo& p = player_;
  // At or past a bound, so that points can never run away from the switch.
  if (p.playe_curr_pl_num >= p.playe_max_pl_num)
    p.player_pl_state = 0;
  else if (p.playe_curr_pl_num <= 0)
    p.player_pl_state = 1;

  view.pl_max = p.playe_max_pl_num;
  view.pl_value = p.playe_curr_pl_num;
  view.pl_color = fatigue_color(p.playe_curr_pl_num, p.playe_max_pl_num);
  QString ending;
  // At exactly 0 or the maximum a dash replaces the arrow; elsewhere the arrow follows the state
  // settled above.
  if (p.playe_curr_pl_num == p.playe_max_pl_num || p.playe_curr_pl_num == 0)
    ending = QStringLiteral("  -");
  else
    ending = p.player_pl_state != 0 ? QStringLiteral("  ↑") : QStringLiteral("  ↓");
  view.pl_text = QStringLiteral("疲劳值：%1/%2").arg(p.playe_curr_pl_num).arg(p.playe_max_pl_num) + ending;
}

void XiulianTick::set_auto_load_lingshi() {
  if (fill_auto()) emit lingshi_strip_changed();
}

bool XiulianTick::fill_auto() {
  PlayerInfo& p = player_;
  view.auto_fill_on = p.auto_use_lingshi;
  view.auto_fill_text =
      p.auto_use_lingshi ? QStringLiteral("灵石自动填充：开启") : QStringLiteral("灵石自动填充：关闭");
  if (p.auto_use_lingshi && !p.player_curr_gongfa) return false;
  if (p.auto_use_lingshi) p.set_load_lingshi();
  // Summed after the fill, so the totals count stones that were just loaded. With the switch off
  // they are still summed, but the strip is not reported as changed.
  get_can_xishou_num_total();
  return p.auto_use_lingshi;
}

void XiulianTick::get_can_xishou_num_total() {
  const LingshiList& stones = player_.used_open_lingshi;
  view.ambient_text = QStringLiteral("环境灵气：%1/s").arg(kAmbient);
  lingshi_zongliang = 0;
  lingshi_zong_gongliang = 0;
  for (const LingshiPtr& s : stones) {
    lingshi_zongliang = json_fields::capped_add(lingshi_zongliang, s->lingshi_curr_lingqi);
    lingshi_zong_gongliang = json_fields::capped_add(lingshi_zong_gongliang, s->lingshi_give_lingqi);
  }
  view.stone_empty_shown = stones.empty();
  view.remain_text = QStringLiteral("余量：%1").arg(lingshi_zongliang);
  view.supply_text = QStringLiteral("供量：%1/s").arg(lingshi_zong_gongliang);
}

// No step counter is kept: the number of dots is read from the old label's length. A
// three-character state goes through lengths 3, 4, 5, 6 and back to 3. When the state text changes
// length, the cycle may carry on from a different number of dots.
void XiulianTick::set_xiulian_label_text() {
  const QString text = player_.shown_state();
  const qsizetype len = view.state_label.size();
  if (len == text.size())
    view.state_label = text + QStringLiteral(".");
  else if (len == text.size() + 1)
    view.state_label = text + QStringLiteral("..");
  else if (len == text.size() + 2)
    view.state_label = text + QStringLiteral("...");
  else
    view.state_label = text;
}

void XiulianTick::_on_auto_add_lingshi_pressed() {
  PlayerInfo& p = player_;
  p.auto_use_lingshi = !p.auto_use_lingshi;
  const bool strip = fill_auto();
  // The stones just taken change the nominal absorption; show it now, not a second later.
  classify_and_show();
  p.save_player_info();
  if (strip) emit lingshi_strip_changed();
  emit changed();
}

void XiulianTick::set_xiulian_info_in_node() {
  const bool strip = refresh();
  if (strip) emit lingshi_strip_changed();
  emit changed();
}

bool XiulianTick::refresh() {
  set_pl_info();
  bool strip = fill_auto();
  view.realm_label = PlayerInfo::realm_name(player_.player_curr_level);
  classify_and_show();
  PlayerInfo& p = player_;
  if (p.player_curr_gongfa && p.auto_use_lingshi) {
    p.set_load_lingshi();
    strip = true;
  }
  return strip;
}

void XiulianTick::classify_and_show() {
  PlayerInfo& p = player_;
  const GongfaPtr& g = p.player_curr_gongfa;
  // Only the breakthrough branch fills this text, so it is cleared first; otherwise an old
  // remaining time would stay on show in the other states.
  view.tupo_time_text.clear();
  // Without a technique there is nothing to cultivate, whatever the realm index says.
  if (p.player_curr_level == 0 || !g) {
    p.player_curr_state = kStateNotStarted;
    in_xiulian = false;
    view.progress_max = 1;
    view.progress_value = 1;
    view.progress_color = Qt::white;
    view.gongfa_name.clear();
    view.attr_text.clear();
    view.progress_text = QStringLiteral("请在修炼之路中选择功法开始修炼");
    view.rate_text = QStringLiteral("吸收率：0%");
    view.amount_text = QStringLiteral("吸收量：0/s");
    lingshi_xishouliang = 0;
    return;
  }

  view.gongfa_name = g->get_gongfa_main_name();
  view.progress_text = QStringLiteral("%1/%2").arg(g->gongfa_curr_total_num).arg(g->gongfa_main_total_num);
  view.attr_text = g->gongfa_attr + QStringLiteral("属性");
  view.progress_max = g->gongfa_main_total_num;
  view.progress_value = g->gongfa_curr_total_num;
  view.progress_color = color_tool::get_attr_color(g->gongfa_attr);

  int64_t rate = 0;
  // The order of these tests ranks the states. Spent energy comes first, so recovery holds back
  // everything else. Breakthrough time is tested before a full technique, because a full technique
  // with time left is breaking through, not waiting.
  if (p.player_used_lingqi > 0) {
    p.player_curr_state = kStateRecovering;
    in_xiulian = true;
    rate = g->huifu_xishoulv;
    view.rate_text = QStringLiteral("恢复吸收率：%1%").arg(rate);
    // While recovering the bar shows the player's energy, not the technique.
    const int64_t total = p.get_max_lingqi();
    // Replaces the technique's figures set above: with a maximum of 100 and 30 spent, the bar
    // stands at 70 of 100.
    view.progress_max = total;
    view.progress_value = total - p.player_used_lingqi;
    view.progress_color = Qt::white;
    view.progress_text = QStringLiteral("%1/%2").arg(total - p.player_used_lingqi).arg(total);
  } else if (g->gongfa_tupo_time > g->gongfa_tupo_time_used) {
    p.player_curr_state = kStateTupo;
    in_xiulian = true;
    rate = g->tupo_xishoulv;
    view.rate_text = QStringLiteral("突破吸收率：%1%").arg(rate);
    view.tupo_time_text = QStringLiteral("剩余时间：%1").arg(g->gongfa_tupo_time - g->gongfa_tupo_time_used);
  } else if (g->gongfa_curr_total_num >= g->gongfa_main_total_num) {
    p.player_curr_state = kStateWaiting;
    in_xiulian = false;
    view.rate_text = QStringLiteral("已停止吸收");
    view.amount_text = QStringLiteral("吸收量：0/s");
    lingshi_xishouliang = 0;
    return;
  } else {
    p.player_curr_state = kStateXiulian;
    in_xiulian = true;
    rate = g->xiulian_xishoulv;
    view.rate_text = QStringLiteral("修炼吸收率：%1%").arg(rate);
  }
  // Nominal: the full supplies of the stones in use plus the ambient energy.
  lingshi_xishouliang = (lingshi_zong_gongliang + kAmbient) * rate / 100;
  // Whole-number division has dropped the remainder: a supply of 20 plus the ambient 5 at a rate
  // of 50 shows 12/s, not 12.5.
  view.amount_text = QStringLiteral("吸收量：%1/s").arg(lingshi_xishouliang);
}

}  // namespace lingfu
