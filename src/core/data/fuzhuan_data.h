#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

#include "core/data/fuzhuan.h"
#include "core/tools/elements.h"

namespace lingfu {

// One talisman recipe. Records live in the table for the whole run; lookups hand out pointers to
// them, which never dangle and never change.
struct FuzhuanRecord {
  // How many infused points of each element a drawing must hold, by element position (the save
  // keys `jin` ... `mie` in element order); 0 means the element is not part of the recipe.
  std::array<int64_t, kElementCount> amounts{};
  QString max_attr_info;  // key of the element with the largest amount
  int64_t max_attr_num = 0;
  int need_fuzhi_level = 0;   // paper level
  int need_fubi_level = 0;    // pen level
  int need_lingye_level = 0;  // ink level
  int fuzhuan_level = 0;
  int fuzhuan_price_level = 0;  // stone level of the price
  int64_t fuzhuan_price_num = 0;
  QString fuzhuan_info;  // description shown to the player
  bool fuzhuan_is_open = false;
  QString fuzhuan_name;  // display name; key of made talismans and of stock fight talismans
  QString fnn;           // short key; what the inventory records for an unlocked recipe
  bool is_for_fight = false;

  // Amount of an element by its save key; 0 for an unknown key.
  int64_t amount(QStringView key) const;
  // The sum of all amounts: the base of every share shown for this recipe.
  int64_t total_amount() const;
};

// One line of a recipe's composition.
struct FuzhuanInfoEntry {
  QString name;  // element display name, "金" ... "灭"
  QColor color;
  int64_t num = 0;
};

// The fixed table of the 42 talismans the game knows, built once on first use. Nothing here
// changes at run time or is saved; which recipes the player has unlocked lives in BagInfo.
class Fuzhuan_data {
 public:
  static constexpr int kRecipeCount = 42;

  // --- Lists, in table order: unsealing 1..9, then the breath, spirit and command families,
  // each in element order.
  static const std::vector<FuzhuanRecord>& all_fuzhuan();
  // The 42 keys in the same order. Unlocking a recipe draws from the keys not yet unlocked.
  static const QStringList& all_fuzhuan_fnn();
  // "jl1" ... "jl9".
  static const QStringList& all_jl_fuzhuan_fnn();
  // The 33 display names of the combat talismans, breath, spirit, command.
  static const QStringList& all_fight_fuzhuan();

  // --- Lookups. Keys and names are compared whole ("jl" is 金灵符, "jl1" the first unsealing
  // talisman). nullptr when nothing has the key or name.
  //
  // By short key `fnn`: how the inventory turns its `has_fuzhuan_info` keys into records
  // (get_has_fuzhuan_info) and how the fight talisman table is reached.
  static const FuzhuanRecord* get_fuzhuan_data_by_name(const QString& fnn);
  // By display name `fuzhuan_name`: how made talismans, batch making, selling and the detail
  // window find their recipe.
  static const FuzhuanRecord* get_fuzhuan_data_by_real_name(const QString& fuzhuan_name);

  // A new list of the nine unsealing talismans, "jl1" ... "jl9" in order (the shop offers them
  // for stones).
  static std::vector<Fuzhuan> get_all_fuzhuan();

  // The composition of a recipe: one entry per element whose amount is not 0, in element order
  // (not in amount order).
  static std::vector<FuzhuanInfoEntry> get_fuzhuan_info(const FuzhuanRecord& record);

  // A share as shown next to a composition entry: the whole part of num * 100 / total; 0 when
  // the total is not positive.
  static int64_t share_percent(int64_t num, int64_t total);

  // --- The made-talisman store (the talismans the player formed by hand, their grades,
  // pictures and counts) is the other half: unlike the table above it has state and a save
  // document, so it is FuzhuanStore (core/data/fuzhuan_store.h), owned by the Game.
};

}  // namespace lingfu
