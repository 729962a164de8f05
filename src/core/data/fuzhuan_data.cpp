/*
 * Builds one fixed table of talisman recipes and answers lookups from it. The first call that
 * reaches table() fills it: nine unsealing recipes, then one combat recipe for each pairing of the
 * three families with the eleven elements, 9 + 3 * 11 = 42. A second pass over the finished
 * records fills the key and name lists and two hashes whose values point into the record vector.
 * After that the table is only read, so the public functions may be called in any order.
 */
#include "core/data/fuzhuan_data.h"

#include <QHash>
#include <numeric>

namespace lingfu {

namespace {

// Combat recipes pair their element with a partner at half the amount.
constexpr std::array<int, kElementCount> kPartner{4, 2, 0, 1, 3, 6, 5, 8, 7, 10, 9};

constexpr int64_t kJlAmount = 20;  // of each of 金木水火土
constexpr int64_t kMainAmount = 600;
constexpr int64_t kPartnerAmount = 300;
constexpr int64_t kFightPrice = 5;

enum class Family { Breath = 1, Spirit = 2, Command = 3 };  // value = the family's level

struct FamilyKeys {
  Family family;
  // Indexed by element position, so the keys must stand in the order of elements(); two swapped
  // entries would give two recipes each other's key.
  std::array<const char*, kElementCount> fnn;
};

const std::array<FamilyKeys, 3> kFamilies{{
    {Family::Breath, {"jq", "mq", "sq", "hq", "tq", "feq", "leq", "yiq", "yaq", "shq", "miq"}},
    {Family::Spirit, {"jl", "ml", "sl", "hl", "tl", "fel", "lel", "yil", "yal", "shl", "mil"}},
    {Family::Command, {"yj", "ym", "ys", "yh", "yt", "yf", "yl", "yyi", "yya", "ysh", "ymi"}},
}};

void set_levels(FuzhuanRecord& r, int level) {
  r.need_fuzhi_level = r.need_fubi_level = r.need_lingye_level = level;
  r.fuzhuan_level = r.fuzhuan_price_level = level;
}

FuzhuanRecord unsealing_record(int n) {
  FuzhuanRecord r;
  // Five equal amounts of 20 total 100, so each element shows a share of 20 percent.
  for (int i = 0; i < 5; ++i) r.amounts[i] = kJlAmount;
  // All five amounts tie, so the first element stands in as the largest.
  r.max_attr_info = elements()[0].key;
  r.max_attr_num = kJlAmount;
  set_levels(r, n);
  r.fuzhuan_price_num = 1;
  r.fuzhuan_name = numeral(n) + QStringLiteral("级解灵符");
  // The number keeps these keys apart from the Spirit family's bare "jl": n = 1 gives "jl1".
  r.fnn = QStringLiteral("jl") + QString::number(n);
  r.fuzhuan_info = r.fuzhuan_name + QStringLiteral("，可用于") + numeral(n) +
                   QStringLiteral("级灵石的解封，每张解灵符可用以同时解封10个目标灵石。");
  return r;
}

FuzhuanRecord combat_record(Family family, const char* fnn, const Element& e) {
  FuzhuanRecord r;
  r.amounts[e.index] = kMainAmount;
  // No element is its own partner in kPartner, so this cannot overwrite the main amount. For
  // position 0 the partner is 4: amounts[0] is 600, amounts[4] is 300 and the total is 900.
  r.amounts[kPartner[e.index]] = kPartnerAmount;
  r.max_attr_info = e.key;
  r.max_attr_num = kMainAmount;
  // The enumerator's value doubles as the level, so renumbering Family changes the recipes:
  // Command needs level 3 paper, pen and ink and costs five level 3 stones.
  const int level = static_cast<int>(family);
  set_levels(r, level);
  r.fuzhuan_price_num = kFightPrice;
  switch (family) {
    case Family::Breath:
      r.fuzhuan_name = e.name + QStringLiteral("气符");
      break;
    case Family::Spirit:
      r.fuzhuan_name = e.name + QStringLiteral("灵符");
      break;
    case Family::Command:
      r.fuzhuan_name = QStringLiteral("御") + e.name + QStringLiteral("符");
      break;
  }
  r.fnn = QString::fromLatin1(fnn);
  r.is_for_fight = true;
  r.fuzhuan_info =
      r.fuzhuan_name + QStringLiteral("，在战斗中使用可以产生") + e.name + QStringLiteral("元素球。");
  return r;
}

// The hashes point into this object's own `all`, so a Table must not be copied, nor `all` changed
// once it is built; a copy's hashes would still point at the first object's records.
struct Table {
  std::vector<FuzhuanRecord> all;
  QStringList fnn, jl_fnn, fight_names;
  QHash<QString, const FuzhuanRecord*> by_fnn, by_name;

  Table() {
    all.reserve(Fuzhuan_data::kRecipeCount);
    for (int n = 1; n <= 9; ++n) all.push_back(unsealing_record(n));
    for (const FamilyKeys& f : kFamilies)
      for (const Element& e : elements()) all.push_back(combat_record(f.family, f.fnn[e.index], e));
    // `all` is complete: pointers into it stay valid from here on.
    for (const FuzhuanRecord& r : all) {
      fnn << r.fnn;
      if (r.is_for_fight)
        fight_names << r.fuzhuan_name;
      else
        jl_fnn << r.fnn;
      // The first record wins, as a walk from the start would find it.
      if (!by_fnn.contains(r.fnn)) by_fnn.insert(r.fnn, &r);
      if (!by_name.contains(r.fuzhuan_name)) by_name.insert(r.fuzhuan_name, &r);
    }
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

int64_t FuzhuanRecord::amount(QStringView key) const {
  const Element* e = element_by_key(key);
  return e ? amounts[e->index] : 0;
}

int64_t FuzhuanRecord::total_amount() const {
  return std::accumulate(amounts.begin(), amounts.end(), int64_t{0});
}

const std::vector<FuzhuanRecord>& Fuzhuan_data::all_fuzhuan() { return table().all; }
const QStringList& Fuzhuan_data::all_fuzhuan_fnn() { return table().fnn; }
const QStringList& Fuzhuan_data::all_jl_fuzhuan_fnn() { return table().jl_fnn; }
const QStringList& Fuzhuan_data::all_fight_fuzhuan() { return table().fight_names; }

const FuzhuanRecord* Fuzhuan_data::get_fuzhuan_data_by_name(const QString& fnn) {
  return table().by_fnn.value(fnn, nullptr);
}

const FuzhuanRecord* Fuzhuan_data::get_fuzhuan_data_by_real_name(const QString& fuzhuan_name) {
  return table().by_name.value(fuzhuan_name, nullptr);
}

std::vector<Fuzhuan> Fuzhuan_data::get_all_fuzhuan() {
  std::vector<Fuzhuan> out;
  out.reserve(all_jl_fuzhuan_fnn().size());
  for (const QString& k : all_jl_fuzhuan_fnn()) out.emplace_back(k);
  return out;
}

std::vector<FuzhuanInfoEntry> Fuzhuan_data::get_fuzhuan_info(const FuzhuanRecord& record) {
  std::vector<FuzhuanInfoEntry> out;
  for (const Element& e : elements())
    if (record.amounts[e.index] != 0) out.push_back({e.name, e.color, record.amounts[e.index]});
  return out;
}

int64_t Fuzhuan_data::share_percent(int64_t num, int64_t total) {
  if (total <= 0) return 0;
  // Multiplies before dividing, as num / total alone would give 0 for every part smaller than the
  // total. The fraction is dropped, so shares need not add up to 100: 600 and 300 of 900 give 66
  // and 33.
  return num * 100 / total;
}

}  // namespace lingfu
