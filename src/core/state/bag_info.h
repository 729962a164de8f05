#pragma once
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/lingshi.h"
#include "core/tools/json_fields.h"
#include "core/tools/ordered_map.h"
#include "core/tools/save_name.h"
#include "core/data/zhiju_data.h"
#include "core/tools/time_tool.h"

namespace lingfu {

class Fuzhuan;
class Global;
class MadeJielingfu;
class SignalBus;
struct FuzhuanRecord;
struct ZhijuRecord;

using CountMap = OrderedMap<int64_t>;
using PenMap = OrderedMap<std::vector<int64_t>>;

// The inventory: sealed and unsealed stones, unsealing talismans, crafting tools, technique
// books, unlocked recipes, ad coins and the daily ad state.
class BagInfo : public QObject, public LingshiKeeper {
  Q_OBJECT
 public:
  BagInfo(const SaveContext& ctx, Global& global, SignalBus& bus);

  // Saved fields, in the order the document is written.
  CountMap lingshi_not_open;
  LingshiList lingshi_has_open;
  QStringList has_gongfa_info;
  QJsonArray has_used_lingshi;  // nothing adds to it; kept as it was read
  CountMap has_jielingfu;
  QStringList has_fuzhuan_info;
  int64_t ad_icon = 5;
  int64_t open_new_fuzhuan_need_ad_num = 1;
  CountMap zhiju_l1, zhiju_l2, zhiju_l3, zhiju_l4, zhiju_l5, zhiju_l6, zhiju_l7, zhiju_l8, zhiju_l9;
  PenMap zhiju_pen;
  QJsonArray created_fuzhuan;  // nothing adds to it; kept as it was read
  CountMap fight_fuzhuan_info;
  int64_t ad_icon_to_lingshi_level = 1;
  int64_t watch_ad_give_lingshi = 1;
  Deadline next_load_lingshi_time;
  bool can_get_ad_coin_by_dongtai = true;
  int64_t can_watch_ad_times = 30;
  // Not saved: the tool level the tool panels show.
  int zhiju_level = 1;

  void save_bag_info();
  void load_bag_info();
  // Breaks one stone down (source above target) or combines ten (otherwise).
  void change_lingshi_to(int64_t from_level, int64_t to_level);
  bool buy_something_use_lingshi(int64_t level, int64_t count);
  bool buy_something_use_ad_coin(int64_t count);
  // Unseals sealed stones of a level with `use_fu_num` talismans of that level, bought ones
  // first, ten stones per talisman (the last may unseal fewer). Stops early when the stones
  // or the talismans run out, so none is spent for nothing. Returns the stones unsealed.
  int64_t jieling_lingshi(int64_t level, int64_t use_fu_num, MadeJielingfu& made);
  // A spent stone leaves the opened list; the inventory is saved. Returns the stone taken out
  // (nullptr when it was not listed), so the caller can keep it alive to the end of its draw.
  LingshiPtr remove_open_lingshi(const Lingshi* stone);
  // A stone joins the end of the opened list (not saved: the caller saves).
  void add_open_lingshi(LingshiPtr stone);
  // Buys one unsealing talisman for its price in stones; false (nothing changes) when short.
  bool buy_jielingfu(const Fuzhuan& jielingfu);
  // The key of the newly unlocked recipe, or kNotEnoughAdCoin / kAllFuzhuanOpen.
  QString open_new_fuzhuan();
  std::vector<const FuzhuanRecord*> get_has_fuzhuan_info() const;
  void duihuan_lixian_jiangli();
  void check_bag_time();

  // Buys one tool offer: pays its stones, adds the goods to the stock of its level and saves.
  // False (nothing changed) when the stones fall short.
  bool buy_zhiju(const ZhijuRecord& offer);
  // A pen of the level has drawn `points`: the first pen of that durability leaves its place
  // and goes to the end of the list, worn by that much. The new durability; nothing (and no
  // change) when the level holds no such pen.
  std::optional<int64_t> spend_pen(int level, int64_t durability, int64_t points);
  // Drawing spends: units of one element's ink of a level, one sheet of a level's paper (each
  // floored at 0 and saved); worn-out pens (durability 0) leave the level's list, saved.
  void spend_ink(int level, const QString& element_key, int64_t units);
  void spend_paper(int level);
  void drop_worn_pens(int level);
  // Batch making. The durability the pens of a level hold together (capped at 2^53).
  int64_t pen_durability_total(int level) const;
  // Spends what a run of copies took, saved once: sheets of the paper level, durability drawn
  // from the level's pens in list order (a pen used up leaves the list, the first with more keeps
  // the rest, pens left at 0 go), and units of each liquid (level, element key). The caller has
  // checked the stocks.
  struct ToolSpend {
    int paper_level = 1;
    int64_t sheets = 0;
    int pen_level = 1;
    int64_t pen_durability = 0;
    struct Ink {
      int level = 1;
      QString element_key;
      int64_t units = 0;
    };
    std::vector<Ink> inks;
  };
  void spend_tools(const ToolSpend& spend);
  // The moments-feed coin: one ad coin while the day's is still to be had, saved. No signal:
  // the settings window refills its own row. True when the coin was given.
  bool take_dongtai_ad_coin();
  // The tool level of the bag's and the crafting screen's panels, held within 1 to 9.
  void change_zhiju_level(int delta);

  // A bought technique joins the books (and is saved); a placed one leaves them.
  void add_gongfa(const QString& save_name);
  void take_gongfa(const QString& save_name);
  // A stone that ran dry leaves the opened stones; the list is saved when it held the stone.
  LingshiPtr lingshi_ran_dry(const Lingshi& stone) override;

  // Ad-coin rewards.
  void add_ad_icon();
  void ad_ico_duihuan_lingshi(int64_t n);
  void reset_ad_can_to_lingshi_level();

  // The tool stock of a level 1 to 9; nullptr outside.
  CountMap* zhiju_for_level(int64_t level);
  const CountMap* zhiju_for_level(int64_t level) const;
  // The stock of a level's tools (levels outside 1 to 9 read as the nearest), for the table.
  ZhijuStock zhiju_stock(int64_t level) const;
  // The opened stone with that save name, or nothing.
  LingshiPtr find_open_lingshi(const QString& save_name) const;
  QJsonObject to_json() const;

  // "l1" ... "l9".
  static QString level_key(int64_t level);
  static CountMap default_lingshi_not_open();
  static CountMap empty_level_counts();
  static CountMap empty_zhiju();

  static constexpr const char* kSavePath = "auto_load_gs/bag_info";
  static constexpr int64_t kDailyAdTimes = 30;
  static constexpr int64_t kOfflineSecondsPerStone = 180;
  static inline const QString kNotEnoughAdCoin = QStringLiteral("广告币不足，操作失败");
  static inline const QString kAllFuzhuanOpen = QStringLiteral("已解锁当前版本所有符篆。\n太棒了！");

 signals:
  void ad_num_changed();
  // Stones joined or left `lingshi_has_open`.
  void lingshi_has_open_changed();

 private:
  // The place of an opened stone in `lingshi_has_open`, -1 when it is not listed.
  qsizetype open_lingshi_at(const Lingshi* stone) const;
  void index_open_lingshi(const Lingshi* stone) const;
  void reindex_open_lingshi() const;

  const SaveContext& ctx_;  // the game's own, complete once the game is built
  // Finds an opened stone without a scan: the list keeps the order in which stones joined it,
  // so a stone's number in that order is found by halving; its save name gives the stone. A
  // lookup that does not land on its stone (the list was changed from outside) indexes the
  // list again.
  mutable QHash<const Lingshi*, quint64> open_order_;
  mutable QHash<QString, const Lingshi*> open_by_name_;
  mutable quint64 next_open_order_ = 0;
  Global& global_;
  SignalBus& bus_;
};

}  // namespace lingfu
