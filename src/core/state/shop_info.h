#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/gongfa.h"
#include "core/tools/time_tool.h"

namespace lingfu {

class BagInfo;
class Global;
class SignalBus;

// What every shelf operation hands the shop tab.
struct ShopGongfaDetail {
  int64_t curr_gongfa_level = 1;
  QString curr_gongfa_level_name;
  // In shelf order; a bought place is an empty record (level 0).
  std::vector<GongfaPtr> gongfa_all;
  std::optional<Deadline> next_load_gongfa_time;
};

// What a technique costs, in sealed stones of one level.
struct GongfaPrice {
  int64_t lingshi_level = 0;
  int64_t count = 0;
  QString lingshi_name;  // "二级灵石"
};

// The technique shop: a shelf of 1 to 9 places of techniques of one level (1 to 12), renewed
// at the next local noon or midnight; also the level of the tool shop.
class ShopInfo : public QObject {
  Q_OBJECT
 public:
  ShopInfo(const SaveContext& ctx, Global& global, SignalBus& bus, BagInfo& bag);

  int64_t curr_icon_duihuan_lingshi = 1;  // kept in the document; nothing reads it
  int64_t curr_gongfa_level = 1;
  int64_t curr_has_book_size = 1;
  // Save names in shelf order; a bought entry carries kBoughtMark and names no file.
  QStringList books_in_shop;
  std::optional<Deadline> next_load_gongfa_time;
  int64_t zhiju_shop_level = 1;

  void save_shop_info();
  void load_shop_info();

  // First setup when the shelf is empty, else renewal when the deadline has passed, else the
  // shelf as it is. Nothing when the first setup is refused (time not confirmed).
  std::optional<ShopGongfaDetail> get_shop_gongfa_detail();
  std::optional<ShopGongfaDetail> set_shop_gongfa_base_info();
  ShopGongfaDetail set_shop_gongfa_has_info();
  ShopGongfaDetail reload_shop_gongfa_has_info();
  ShopGongfaDetail load_shop_gongfa_has_info();
  // "add" one level up, "less" one down, anything else keeps the level; then renewal.
  ShopGongfaDetail reset_shop_gongfa_level_info(const QString& op);
  ShopGongfaDetail add_curr_has_book_size();
  void buy_book_from_shop_to_bag(const QString& save_name);
  void add_shop_zhiju_level_info(const QString& op);

  // Buying from a shop card: pays the price, marks the place, moves the technique into the
  // inventory and tells the player. False (nothing changed) when the stones fall short, the
  // technique is not for sale on the shelf, or the clock is unconfirmed (nothing could be saved).
  bool buy_gongfa(Gongfa& gongfa);

  // The shop tab's paid actions: level down ("less"), level up ("add"), renew ("reload") and
  // a new place. Each spends its ad coins first and tells the player how it went; the new
  // shelf when it went through.
  std::optional<ShopGongfaDetail> pay_reset_level(const QString& op);
  std::optional<ShopGongfaDetail> pay_add_book_place();

  // The shop tab's texts and states.
  bool can_add_book_place() const { return curr_has_book_size < kMaxBookSize; }
  int64_t add_book_place_cost() const { return curr_has_book_size + 2; }
  QString add_book_place_text() const;
  bool can_level_down() const { return curr_gongfa_level > 1; }
  bool can_level_up() const { return curr_gongfa_level < Gongfa::kMaxLevel; }
  static QString level_name(int64_t level);
  static QString next_load_text(const std::optional<Deadline>& deadline);
  QString ad_icon_text() const;
  // The price of a technique of that level and slot count; nothing for an empty record.
  static std::optional<GongfaPrice> gongfa_price(int64_t level, int64_t slot_num);

  static constexpr const char* kSavePath = "auto_load_gs/shop_info";
  static constexpr int64_t kMaxBookSize = 9;
  static constexpr int64_t kLevelChangeCost = 1;
  static inline const QString kBoughtMark = QStringLiteral("d");
  static inline const QString kFirstLevelName = QStringLiteral("炼气期");
  static inline const QString kTimeLimitedText = QStringLiteral("网络连接失败，功能受限");
  static inline const QString kNoLingshiText = QStringLiteral("灵石不足，无法购买");
  static inline const QString kNoAdCoinText = QStringLiteral("广告币不足，操作失败");
  static inline const QString kDoneText = QStringLiteral("操作成功");
  static inline const QString kBoughtText = QStringLiteral("已购买：");

 private:
  // One new technique per open place, appended to the shelf.
  std::vector<GongfaPtr> fill_shelf();
  ShopGongfaDetail detail(QString level_name_text) const;
  ShopGongfaDetail loaded_detail() const;

  const SaveContext& ctx_;  // the game's own, complete once the game is built
  Global& global_;
  SignalBus& bus_;
  BagInfo& bag_;
};

}  // namespace lingfu
