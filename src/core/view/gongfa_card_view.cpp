/*
 * Turns a technique, the place its card is shown and the player into ready texts and visibility
 * flags. Texts common to the modes are filled first, then three flags are switched on as defaults,
 * and the switch adds to them or takes some back. The player's state matters in Select mode alone,
 * where it picks between the select control and the waiting text.
 */
#include "core/view/gongfa_card_view.h"

#include <algorithm>

#include "core/model/gongfa.h"
#include "core/state/player_info.h"
#include "core/state/shop_info.h"
#include "core/tools/color_tool.h"

namespace lingfu {

bool player_can_take_next_gongfa(const PlayerInfo& player) {
  const GongfaPtr& curr = player.player_curr_gongfa;
  // The null test must come first, since the second half dereferences the pointer. An overfilled
  // technique, say 310 of 300, counts as full too.
  return !curr || curr->gongfa_curr_total_num >= curr->gongfa_main_total_num;
}

GongfaCardView gongfa_card_view(const Gongfa* g, GongfaCardMode mode, const PlayerInfo& player) {
  GongfaCardView v;
  // The untouched record has sold set and each show flag off, so a null or level 0 technique
  // yields a blank sold card.
  if (!g || g->gongfa_level == 0) return v;
  v.sold = false;
  v.name = g->get_gongfa_main_name();
  // Two slots or fewer give 0 stars, 5 give 3, and 6 or more stay at 4.
  v.stars = static_cast<int>(std::clamp<int64_t>(g->gongfa_xishou_weizhi_num - 2, 0, 4));
  v.attr = g->gongfa_attr;
  v.attr_color = color_tool::get_attr_color(g->gongfa_attr);
  v.base_total = QString::number(g->base_total_num);
  v.tupo_time = QString::number(g->gongfa_tupo_time) + QStringLiteral("s");
  v.slot_num = QString::number(g->gongfa_xishou_weizhi_num);
  v.tupo_rate = QString::number(g->tupo_xishoulv) + QStringLiteral("%");
  v.xiulian_rate = QString::number(g->xiulian_xishoulv) + QStringLiteral("%");
  v.huifu_rate = QString::number(g->huifu_xishoulv) + QStringLiteral("%");
  v.fight_info = g->fight_info;
  // Without a price for this level and slot count the text stays empty.
  if (const auto p = ShopInfo::gongfa_price(g->gongfa_level, g->gongfa_xishou_weizhi_num))
    v.price = QStringLiteral("售价：%1 × %2").arg(p->lingshi_name).arg(p->count);
  v.level_label = PlayerInfo::realm_name(g->gongfa_level) + QStringLiteral("功法");

  v.show_price = true;
  v.show_compact_stars = true;
  v.show_info_button = true;
  switch (mode) {
    case GongfaCardMode::Shop:
      v.show_buy = true;
      break;
    case GongfaCardMode::Bag:
      v.show_level_label = true;
      break;
    case GongfaCardMode::Xiulian:
      v.show_info_button = false;
      break;
    case GongfaCardMode::Select:
      v.show_select = player_can_take_next_gongfa(player);
      v.show_select_wait = !v.show_select;
      break;
    case GongfaCardMode::Detail:
      v.show_info_button = false;
      v.show_compact_stars = false;
      v.show_price = false;
      v.show_detail_box = true;
      break;
  }
  return v;
}

}  // namespace lingfu
