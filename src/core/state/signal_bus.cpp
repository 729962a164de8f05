/*
 * Stores what is to be shown before it emits, because the alert and panel signals carry no
 * arguments and a directly connected slot reads the members.
 */
#include "core/state/signal_bus.h"

#include "core/state/player_info.h"

namespace lingfu {

void SignalBus::set_alert_info_func(const QString& text) {
  show_alert_info = text;
  emit alert_show_info();
}

void SignalBus::show_book_info(const GongfaPtr& gongfa) {
  show_type = kShowTypeBook;
  show_info_main = gongfa;
  emit open_info_panel();
}

void SignalBus::reset_open_info() {
  show_type.clear();
  show_info_main.reset();
}

YuansuInfo SignalBus::get_player_yuansu_info(const PlayerInfo& player) const {
  YuansuInfo info;
  for (const auto& [realm, gongfa] : player.all_xiulian_gongfa) {
    if (!gongfa) continue;
    // Two slots add 0 yet still create the entry; five add 3.
    info[gongfa->gongfa_attr] += gongfa->gongfa_xishou_weizhi_num - 2;
  }
  return info;
}

}  // namespace lingfu
