/*
 * Works out the cultivation panel's contents from the player and the tick, without changing
 * either. The fatigue bar, the auto-fill switch and the stone totals are filled for every player.
 * The technique's part follows, and is cut short when there is no technique or absorption is
 * stopped. The stone totals must be summed before the end, because the absorption amount is
 * computed from them.
 */
#include "core/view/xiulian_view.h"

#include <cmath>

#include "core/state/player_info.h"
#include "core/flow/xiulian_tick.h"
#include "core/tools/color_tool.h"
#include "core/tools/json_fields.h"

namespace lingfu {

// The hue runs linearly from 360 degrees at 0 points down to 145 at the maximum. Half of the
// points gives 252.5 degrees, a fraction of about 0.70.
QColor XiulianView::fatigue_color(int64_t points, int64_t maximum) {
  const double m = maximum > 0 ? static_cast<double>(maximum) : 1.0;
  double hue = (360.0 + (145.0 - 360.0) / m * static_cast<double>(points)) / 360.0;
  // fromHsvF takes a hue from 0 to 1, so 360 degrees wraps to 0. Points far above the maximum make
  // the hue negative, and it is lifted by one turn: 200 of 100 gives -70 degrees, shown as 290.
  hue = std::fmod(hue, 1.0);
  if (hue < 0) hue += 1.0;
  return QColor::fromHsvF(static_cast<float>(hue), 1.0f, 0.79f);
}

XiulianView XiulianView::of(const PlayerInfo& p, const XiulianTick& tick) {
  XiulianView v;
  v.state_label = tick.state_label;

  // The fatigue bar.
  v.pl_max = p.playe_max_pl_num;
  v.pl_value = p.playe_curr_pl_num;
  v.pl_color = fatigue_color(p.playe_curr_pl_num, p.playe_max_pl_num);
  QString ending;
  // At either end of the range a dash replaces the arrow, whatever the rest state is.
  if (p.playe_curr_pl_num == p.playe_max_pl_num || p.playe_curr_pl_num == 0)
    ending = QStringLiteral("  -");
  else
    ending = p.player_pl_state != 0 ? QStringLiteral("  ↑") : QStringLiteral("  ↓");
  v.pl_text = QStringLiteral("疲劳值：%1/%2").arg(p.playe_curr_pl_num).arg(p.playe_max_pl_num) + ending;

  // The auto-fill switch and the stone totals.
  v.auto_fill_on = p.auto_use_lingshi;
  v.auto_fill_text =
      p.auto_use_lingshi ? QStringLiteral("灵石自动填充：开启") : QStringLiteral("灵石自动填充：关闭");
  v.ambient_text = QStringLiteral("环境灵气：%1/s").arg(XiulianTick::kAmbient);
  for (const LingshiPtr& s : p.used_open_lingshi) {
    v.lingshi_zongliang = json_fields::capped_add(v.lingshi_zongliang, s->lingshi_curr_lingqi);
    v.lingshi_zong_gongliang = json_fields::capped_add(v.lingshi_zong_gongliang, s->lingshi_give_lingqi);
  }
  v.stone_empty_shown = p.used_open_lingshi.empty();
  v.remain_text = QStringLiteral("余量：%1").arg(v.lingshi_zongliang);
  v.supply_text = QStringLiteral("供量：%1/s").arg(v.lingshi_zong_gongliang);

  v.realm_label = PlayerInfo::realm_name(p.player_curr_level);
  const GongfaPtr& g = p.player_curr_gongfa;
  // Leaving here keeps the progress bar at its defaults, 1 of 1 in white, and the technique's name
  // empty. It also guards the uses of g below.
  if (p.player_curr_level == 0 || !g) {
    v.progress_text = QStringLiteral("请在修炼之路中选择功法开始修炼");
    v.rate_text = QStringLiteral("吸收率：0%");
    v.amount_text = QStringLiteral("吸收量：0/s");
    return v;
  }
  v.gongfa_name = g->get_gongfa_main_name();
  v.progress_text = QStringLiteral("%1/%2").arg(g->gongfa_curr_total_num).arg(g->gongfa_main_total_num);
  v.attr_text = g->gongfa_attr + QStringLiteral("属性");
  v.progress_max = g->gongfa_main_total_num;
  v.progress_value = g->gongfa_curr_total_num;
  v.progress_color = color_tool::get_attr_color(g->gongfa_attr);

  // By the classification the tick made of this state.
  int64_t rate = 0;
  // The texts are compared with the tick's own constants. A state that matches none of them is
  // treated as ordinary cultivation.
  const QString& state = p.player_curr_state;
  if (state == XiulianTick::kStateRecovering) {
    rate = g->huifu_xishoulv;
    v.rate_text = QStringLiteral("恢复吸收率：%1%").arg(rate);
    // While recovering the bar shows the player's energy, not the technique.
    const int64_t total = p.get_max_lingqi();
    // These replace the technique's progress set above. The energy is stored as the amount used,
    // so 30 used of 100 shows as 70/100.
    v.progress_max = total;
    v.progress_value = total - p.player_used_lingqi;
    v.progress_color = Qt::white;
    v.progress_text = QStringLiteral("%1/%2").arg(total - p.player_used_lingqi).arg(total);
  } else if (state == XiulianTick::kStateTupo) {
    rate = g->tupo_xishoulv;
    v.rate_text = QStringLiteral("突破吸收率：%1%").arg(rate);
    v.tupo_time_text = QStringLiteral("剩余时间：%1").arg(g->gongfa_tupo_time - g->gongfa_tupo_time_used);
  } else if (state == XiulianTick::kStateWaiting) {
    // Returning here skips the amount computed below, so lingshi_xishouliang stays 0 while the
    // stone totals are still shown.
    v.rate_text = QStringLiteral("已停止吸收");
    v.amount_text = QStringLiteral("吸收量：0/s");
    return v;
  } else {
    rate = g->xiulian_xishoulv;
    v.rate_text = QStringLiteral("修炼吸收率：%1%").arg(rate);
  }
  // Nominal: the full supplies of the stones in use plus the ambient energy.
  v.lingshi_xishouliang = (v.lingshi_zong_gongliang + XiulianTick::kAmbient) * rate / 100;
  v.amount_text = QStringLiteral("吸收量：%1/s").arg(v.lingshi_xishouliang);
  return v;
}

}  // namespace lingfu
