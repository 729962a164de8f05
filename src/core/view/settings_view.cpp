/*
 * Prepares the settings rows and the pages of the share window as plain values. Most functions
 * only read state; the feed button is the exception, as it opens the store and changes the bag.
 * The battle page goes in two steps, first copying figures out of the fight state and then wording
 * them, so the wording can work from any set of figures.
 */
#include "core/view/settings_view.h"

#include "core/model/gongfa.h"
#include "core/state/bag_info.h"
#include "core/state/fight_info.h"
#include "core/state/global.h"
#include "core/state/player_info.h"
#include "core/tools/color_tool.h"
#include "platform/store_sdk.h"

namespace lingfu {

SettingsView settings_view(const Global& global, const BagInfo& bag) {
  SettingsView v;
  // One reading drives all three texts: the state line tells what is, while hint and button tell
  // what a press will do, the opposite.
  const bool on = global.music_state;
  v.music_state = on ? QStringLiteral("背景音乐：当前开启") : QStringLiteral("背景音乐：当前关闭");
  v.music_hint = on ? QStringLiteral("点击按钮关闭背景音乐") : QStringLiteral("点击按钮开启背景音乐");
  v.music_button = on ? QStringLiteral("关闭") : QStringLiteral("开启");
  v.dongtai_available = bag.can_get_ad_coin_by_dongtai;
  if (v.dongtai_available) {
    v.dongtai = QStringLiteral("可获奖励广告币×1");
  } else {
    const Deadline& d = bag.next_load_lingshi_time;
    // Zero padding keeps the date at a fixed width, as in 2026-01-05.
    v.dongtai = QStringLiteral("%1-%2-%3")
                    .arg(d.year, 4, 10, QChar(u'0'))
                    .arg(d.month, 2, 10, QChar(u'0'))
                    .arg(d.day, 2, 10, QChar(u'0')) +
                QStringLiteral("后可再次获取奖励");
  }
  v.offline_stones = global.offline_credit(BagInfo::kOfflineSecondsPerStone);
  v.offline = QStringLiteral("可获得一级灵石*") + QString::number(v.offline_stones);
  // Less than one whole stone's worth of time leaves the exchange off.
  v.can_exchange = v.offline_stones > 0;
  return v;
}

bool open_dongtai(StoreSdk& sdk, BagInfo& bag) {
  sdk.open_moments();
  // The bag decides whether a coin is due, so a press can open the feed and still return false.
  return bag.take_dongtai_ad_coin();
}

std::vector<ShareXiulianRow> share_xiulian_page(const PlayerInfo& player) {
  std::vector<ShareXiulianRow> rows;
  for (const auto& [realm, gongfa] : player.all_xiulian_gongfa) {
    ShareXiulianRow row;
    // An empty slot still yields a row, which keeps the row positions in line with the realm
    // slots.
    if (!gongfa) {
      row.name = kNotXiulianText;
    } else {
      row.filled = true;
      row.name = gongfa->gongfa_name;
      row.value = gongfa->gongfa_curr_total_num;
      // The capacity is the base plus what was added: 200 and 100 with 120 filled read as 120/300.
      row.maximum = gongfa->added_total_num + gongfa->base_total_num;
      row.progress = QStringLiteral("修炼进度：%1/%2").arg(row.value).arg(row.maximum);
      row.color = color_tool::get_attr_color(gongfa->gongfa_attr);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<ShareFuzhuanEntry> share_fuzhuan_page(FuzhuanStore& store) {
  std::vector<ShareFuzhuanEntry> entries;
  for (const auto& [name, list] : store.get_all_maked_fuzhuan())
    for (const MadeFuzhuanPtr& r : list)
      entries.push_back({r, r->fuzhuan_name + QStringLiteral("·") + r->fuzhuan_level});
  return entries;
}

ShareFightFigures share_fight_figures(const FightInfo& fight) {
  // Filled by position, and the four fields share one type, so a changed order would compile and
  // silently swap figures.
  return {fight.player_level, fight.xianlu_level, fight.player_kill_enemy_num, fight.enemy_hurt_player_num};
}

std::vector<QString> share_fight_page(const ShareFightFigures& f) {
  return {QStringLiteral("玩家等级：LV") + QString::number(f.player_level),
          QStringLiteral("仙路关卡：") + QString::number(f.xianlu_level),
          QStringLiteral("已击杀敌人：") + QString::number(f.player_kill_enemy_num),
          QStringLiteral("受伤害次数：") + QString::number(f.enemy_hurt_player_num)};
}

}  // namespace lingfu
