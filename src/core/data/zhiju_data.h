#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/tools/elements.h"

namespace lingfu {

// One crafting tool: an offer of the shop or a piece of the player's stock.
struct ZhijuRecord {
  QString info;        // "bi" pen, "zhi" paper, "ye" spirit liquid (an ink)
  QString data_name;   // "一级符笔", "一级符纸", "金灵液：一级"
  int cost_level = 1;  // the tool's level, also the stone level of its price
  int64_t cost_num = 1;
  QString other_info;              // the card's second line
  QString ye_name;                 // spirit liquids only: "金" ... "灭"
  std::optional<int64_t> has_num;  // stock only: durability, sheets or units

  bool is_pen() const { return info == kPen; }
  bool is_paper() const { return info == kPaper; }
  bool is_ye() const { return info == kYe; }

  bool operator==(const ZhijuRecord&) const = default;

  static inline const QString kPen = QStringLiteral("bi");
  static inline const QString kPaper = QStringLiteral("zhi");
  static inline const QString kYe = QStringLiteral("ye");
};

// What the player holds of one level's tools (BagInfo::zhiju_stock gives it).
struct ZhijuStock {
  int level = 1;
  std::vector<int64_t> pens;  // durability of each pen, in list order
  int64_t paper = 0;          // sheets
  std::array<int64_t, kElementCount> liquids{};  // units of each spirit liquid, in element order
};

// The tools on offer, nine levels of each, and the player's stock as tool records. Levels
// outside 1 to 9 are read as the nearest of them.
class zhiju_data {
 public:
  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 9;
  // What one offer holds.
  static constexpr int64_t kPenDurability = 1000;
  static constexpr int64_t kPaperSheets = 50;
  static constexpr int64_t kYeUnits = 1000;

  static ZhijuRecord get_fubi_info_by_level(int level);
  static ZhijuRecord get_fuzhi_info_by_level(int level);
  // Eleven, in element order.
  static std::vector<ZhijuRecord> get_fuye_info_by_level(int level);
  // Pen, paper, then the eleven spirit liquids.
  static std::vector<ZhijuRecord> get_zhiju_data_by_level(int level);
  // One pen record per pen of the level in list order (one at durability 0 when there is
  // none), the paper, then the eleven spirit liquids.
  static std::vector<ZhijuRecord> get_zhiju_data_in_bag_by_level(const ZhijuStock& stock);

  // "金灵液：一级": six characters, the label strokes and tallies are keyed by.
  static QString ye_name_of(const QString& element_name, int level);
  static int clamp_level(int64_t level);
};

}  // namespace lingfu
