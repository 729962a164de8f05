/*
 * Prepares what the path of cultivation, its realm cards and the affinity window draw. The path
 * view gathers the techniques already placed and those in the bag that fit the next realm, and
 * xiulian_info_view describes a single technique as a card. yuansu_rows stands apart and turns
 * affinity levels into rows of effects. All of them build fresh values and leave the player and
 * the bag unchanged.
 */
#include "core/view/xiulian_zhilu_view.h"

#include "core/game.h"
#include "core/tools/color_tool.h"
#include "core/view/xiulian_view.h"
#include "core/view/gongfa_card_view.h"

namespace lingfu {

// The upper part of the card depends on the technique alone. The status part is chosen by the
// first case that holds: finished, resting, breaking through, then cultivating.
XiulianInfoView xiulian_info_view(const PlayerInfo& player, const Gongfa& g) {
  XiulianInfoView v;
  v.realm_text = PlayerInfo::realm_name(g.gongfa_level);
  v.attr_name = g.gongfa_attr;
  v.attr_color = color_tool::get_attr_color(g.gongfa_attr);
  // The bar's maximum is put together from the same two parts that the card lists separately
  // below, so the three numbers add up on screen.
  const int64_t capacity = g.base_total_num + g.added_total_num;
  v.progress_max = capacity;
  v.progress_value = g.gongfa_curr_total_num;
  v.progress_text = QStringLiteral("修炼进度：%1/%2").arg(g.gongfa_curr_total_num).arg(capacity);
  v.tupo_suode_text = QStringLiteral("突破所得：%1").arg(g.added_total_num);
  v.base_text = QStringLiteral("功法基础：%1").arg(g.base_total_num);
  v.tupo_rate_text = QStringLiteral("突破：%1%").arg(g.tupo_xishoulv);
  v.xiulian_rate_text = QStringLiteral("修炼：%1%").arg(g.xiulian_xishoulv);
  v.huifu_rate_text = QStringLiteral("恢复：%1%").arg(g.huifu_xishoulv);
  v.slot_text = QStringLiteral("灵石栏位：%1").arg(g.gongfa_xishou_weizhi_num);
  v.fight_text = g.fight_info;

  // Tested before the player's state, so a finished technique reads as finished even while the
  // player rests. This test uses gongfa_main_total_num, not the capacity summed above.
  if (g.gongfa_curr_total_num >= g.gongfa_main_total_num) {
    v.status_text = QStringLiteral("已完成修炼");
    v.status_bar_shown = false;
    v.fight_text_shown = true;
    return v;
  }
  // The status bar and the fight text exclude each other: each branch that shows one hides the
  // other.
  v.status_bar_shown = true;
  v.fight_text_shown = false;
  // Rest belongs to the player, not to this technique, and it hides a breakthrough that still has
  // time left.
  if (player.player_pl_state != 0) {
    v.status_text = QStringLiteral("当前状态：休息中");
    v.status_max = player.playe_max_pl_num;
    v.status_value = player.playe_curr_pl_num;
    v.status_color = XiulianView::fatigue_color(player.playe_curr_pl_num, player.playe_max_pl_num);
    v.status_bar_text =
        QStringLiteral("疲劳值：%1/%2 ↑").arg(player.playe_curr_pl_num).arg(player.playe_max_pl_num);
  } else if (g.gongfa_tupo_time > g.gongfa_tupo_time_used) {
    v.status_text = QStringLiteral("当前状态：突破中");
    v.status_max = g.gongfa_tupo_time;
    v.status_value = g.gongfa_tupo_time_used;
    v.status_color = XiulianInfoView::kTupoColor;
    v.status_bar_text =
        QStringLiteral("突破时间：%1/%2").arg(g.gongfa_tupo_time_used).arg(g.gongfa_tupo_time);
  } else {
    // Reached when the player is not resting and no breakthrough time is left, so there is no
    // second quantity to put in a bar.
    v.status_text = QStringLiteral("当前状态：修炼中");
    v.status_bar_shown = false;
    v.fight_text_shown = true;
  }
  return v;
}

XiulianZhiluView xiulian_zhilu_view(Game& game) {
  return xiulian_zhilu_view(game.player, game.bag, game.saves());
}

XiulianZhiluView xiulian_zhilu_view(const PlayerInfo& player, const BagInfo& bag, const SaveContext& saves) {
  XiulianZhiluView v;
  v.heading = QStringLiteral("当前境界：") + PlayerInfo::realm_name(player.player_curr_level);
  for (int64_t realm = 1; realm <= player.player_curr_level; ++realm) {
    // Realms count from 1 and the list from 0. A list shorter than the player's level ends the
    // loop: at level 3 with two entries, the third realm is skipped.
    const auto pos = static_cast<std::size_t>(realm - 1);
    if (pos >= player.all_xiulian_gongfa.size()) break;
    // A realm whose technique file was lost has nothing to show.
    if (const GongfaPtr& g = player.all_xiulian_gongfa.at(pos)) v.realm_gongfa.push_back(g);
  }
  const QString next = PlayerInfo::realm_name(player.player_curr_level + 1);
  v.select_title = next + QStringLiteral("功法");
  for (const QString& name : bag.has_gongfa_info) {
    // Each name gets its own object, because the kept ones are handed out in the view. Those that
    // do not fit are released at the end of their turn.
    auto g = std::make_shared<Gongfa>(saves);
    g->load_gongfa_info(name);
    // Only the very next realm matches: a player at level 2 is offered level 3 techniques, not
    // level 4.
    if (g->gongfa_level != 0 && g->gongfa_level == player.player_curr_level + 1) v.candidates.push_back(g);
  }
  v.empty_shown = v.candidates.empty();
  v.empty_text = QStringLiteral("无") + next + QStringLiteral("功法\n购买后显示");
  // Decided from the player alone, so it can be true even when there are no candidates.
  v.select_shown = player_can_take_next_gongfa(player);
  return v;
}

std::vector<YuansuRowView> yuansu_rows(const YuansuInfo& info) {
  // The letter x marks the places where the element's name goes.
  static const std::array<QString, 3> kEffects{
      QStringLiteral("x元素球造成伤害时，会为没有x元素侵袭的敌人赋予一层x元素侵袭。"),
      QStringLiteral("获得一层x元素抵抗。"),
      QStringLiteral("x元素球造成伤害时，会为当前敌人增加一层x元素侵袭。")};
  std::vector<YuansuRowView> rows;
  for (const auto& [name, level] : info) {
    YuansuRowView r;
    r.name = name;
    r.color = color_tool::get_attr_color(name);
    r.level = level;
    r.level_text = QStringLiteral("LEVEL:%1").arg(level);
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
      // The replacement works on a copy, since the templates are shared by all rows and calls.
      // Every x in the text is replaced.
      r.effects[i] = QString(kEffects[i]).replace(QLatin1Char('x'), name);
      // The thresholds are inclusive and checked one by one: level 6 reaches the first two
      // effects, but not the third.
      r.reached[i] = level >= kYuansuThresholds[i];
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace lingfu
