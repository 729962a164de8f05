#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/model/gongfa.h"
#include "core/model/lingshi.h"
#include "core/model/xiulian_rules.h"
#include "core/tools/ordered_map.h"

namespace lingfu {

class BagInfo;
class Global;

// Realm name to the technique placed for it, "练气" to "圣人" in realm order; the entry at
// position L - 1 belongs to technique level L.
using XiulianGongfaMap = OrderedMap<GongfaPtr>;

// The player's cultivation: realm, the technique of each realm, fatigue, the stones in the
// stone slots, auto-fill and the spirit energy spent and waiting for recovery.
class PlayerInfo : public QObject {
  Q_OBJECT
 public:
  PlayerInfo(const SaveContext& ctx, const Global& global, BagInfo& bag);

  // 凡人 (0) to 圣人 (13). A technique of level L serves realm L; there is none for 圣人.
  static inline const QStringList all_xiulian_level{
      QStringLiteral("凡人"), QStringLiteral("练气"), QStringLiteral("筑基"), QStringLiteral("金丹"),
      QStringLiteral("元婴"), QStringLiteral("化神"), QStringLiteral("炼虚"), QStringLiteral("大乘"),
      QStringLiteral("渡劫"), QStringLiteral("地仙"), QStringLiteral("天仙"), QStringLiteral("太乙"),
      QStringLiteral("大罗"), QStringLiteral("圣人")};
  static constexpr int64_t kMaxRealm = 12;  // 大罗: the level-12 technique is the last

  XiulianGongfaMap all_xiulian_gongfa = empty_xiulian_gongfa();
  int64_t player_curr_level = 0;
  GongfaPtr player_curr_gongfa;
  QString player_curr_state = QStringLiteral("正在修炼");
  int64_t player_pl_state = 0;  // 0 usable, 1 resting
  int64_t playe_max_pl_num = 100;
  int64_t playe_curr_pl_num = 100;
  int64_t player_has_lingshi_xishou_num = 0;
  LingshiList used_open_lingshi;
  bool auto_use_lingshi = false;
  int64_t player_used_lingqi = 0;

  void save_player_info();
  // Start of play, after the inventory: the stones in use are found among its opened stones.
  void load_player_info();
  // One cultivation step of an active tick: recovery while used energy is pending, else the
  // current technique's tick. Saved, not told: the tick raises `player_info_changed` once its
  // whole second is done.
  void xiulian_func();
  // Auto-fill: tops the stone slots up from the opened stones that are not in use.
  void set_load_lingshi();
  // What auto-fill chooses from (the opened stones not in use, in its order) and whether it
  // takes the last of them (the highest levels) rather than the first.
  LingshiList auto_fill_candidates() const;
  bool auto_fill_from_top() const;
  // Everything the placed techniques have absorbed.
  int64_t get_max_lingqi() const;
  // The capacities of the placed techniques together: the ceiling batch making may spend up to.
  int64_t xiulian_capacity() const;
  // Spends energy (infusion, batch making, battle): used energy rises, may pass the total.
  // Not saved here: a run of infusion charges a point every few milliseconds, and the next
  // cultivation tick (every second, beneath the crafting screen) saves it.
  void charge_lingqi(int64_t amount);
  int64_t available_lingqi() const { return get_max_lingqi() - player_used_lingqi; }
  // The crafting screen and the path of immortals open only with this much available.
  static constexpr int64_t kOpenLingqi = 1000;
  bool can_open_zhifu() const { return available_lingqi() >= kOpenLingqi; }
  bool can_open_xiantu() const { return available_lingqi() >= kOpenLingqi; }
  // Turns realm-slot save names into techniques; the current technique's name gives the
  // current technique itself.
  void reset_all_gongfa_in_xiulian(const OrderedMap<QString>& names);

  // Whether a technique may be chosen for the next realm: its level is the realm index + 1 and
  // the current technique, if any, is full.
  bool can_select_gongfa(const Gongfa& gongfa) const;
  // The realm advance. False (and nothing changes) when the technique may not be chosen or
  // its realm slot is taken.
  bool select_xiulian_gongfa(const GongfaPtr& gongfa);

  // The realm name of an index, empty outside the list.
  static QString realm_name(int64_t index);
  // The state text the screens show: "休息中" while resting, else `player_curr_state`.
  QString shown_state() const;
  // Stone slots of the current technique plus the player's own.
  int64_t lingshi_slot_num() const;

  QJsonObject to_json() const;
  static XiulianGongfaMap empty_xiulian_gongfa();

  static constexpr const char* kSavePath = "auto_load_gs/player_info";
  static inline const QString kRestingText = QStringLiteral("休息中");

 signals:
  void player_info_changed();
  void player_xiulian_gongfa_changed();

 private:
  const SaveContext& ctx_;  // the game's own, complete once the game is built
  const Global& global_;
  BagInfo& bag_;
};

}  // namespace lingfu
