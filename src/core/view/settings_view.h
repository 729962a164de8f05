#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/data/fuzhuan_store.h"

namespace lingfu {

class BagInfo;
class FightInfo;
class Global;
class PlayerInfo;
class StoreSdk;

// --- The settings window's rows.

struct SettingsView {
  QString music_state;   // "背景音乐：当前开启"
  QString music_hint;    // "点击按钮关闭背景音乐"
  QString music_button;  // "关闭"
  QString dongtai;       // "可获奖励广告币×1", or "2026-12-31后可再次获取奖励"
  bool dongtai_available = false;
  QString offline;  // "可获得一级灵石*1"
  int64_t offline_stones = 0;
  bool can_exchange = false;
};
SettingsView settings_view(const Global& global, const BagInfo& bag);

// The moments-feed button: opens the store's feed, and gives the day's coin on pressing
// (whatever the player does in the feed). True when a coin was given.
bool open_dongtai(StoreSdk& sdk, BagInfo& bag);

// --- The share window's pages.

struct ShareXiulianRow {
  QString name;  // the technique's name, or "未修炼"
  bool filled = false;
  QString progress;  // "修炼进度：120/300"
  int64_t value = 0;
  int64_t maximum = 0;
  QColor color;
};
// One row per realm slot, in slot order.
std::vector<ShareXiulianRow> share_xiulian_page(const PlayerInfo& player);

struct ShareFuzhuanEntry {
  MadeFuzhuanPtr record;
  QString caption;  // "金气符·极品"
};
// Every made record, names in the store's order, records in list order.
std::vector<ShareFuzhuanEntry> share_fuzhuan_page(FuzhuanStore& store);

// The battle page's four lines. The figures are the battle's (FightInfo); until it keeps them
// they read as a fresh player's.
struct ShareFightFigures {
  int64_t player_level = 1;
  int64_t xianlu_level = 1;
  int64_t player_kill_enemy_num = 0;
  int64_t enemy_hurt_player_num = 0;
};
// The one place that reads FightInfo for the share window: its lasting figures.
ShareFightFigures share_fight_figures(const FightInfo& fight);
std::vector<QString> share_fight_page(const ShareFightFigures& figures);

inline const QString kNotXiulianText = QStringLiteral("未修炼");

}  // namespace lingfu
