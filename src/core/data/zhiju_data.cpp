/*
 * Builds tool records for the shop and for the player's stock from the same makers. The per-kind
 * getters clamp the level and fill in an offer; the shop list joins their results, while the bag
 * list takes the same records and overwrites the amount held and the text line. Stock records
 * therefore keep the names, level and price of the matching offers.
 */
#include "core/data/zhiju_data.h"

#include <algorithm>

#include "core/tools/elements.h"

namespace lingfu {

namespace {

const QString kDurability = QStringLiteral("耐久：");
const QString kAmount = QStringLiteral("数量：");

// Leaves `ye_name` and `has_num` unset; an empty `has_num` marks an offer rather than stock.
ZhijuRecord offer(const QString& info, QString data_name, int level, QString other_info) {
  ZhijuRecord r;
  r.info = info;
  r.data_name = std::move(data_name);
  r.cost_level = level;
  r.cost_num = 1;
  r.other_info = std::move(other_info);
  return r;
}

// Expects a level already clamped, since neither this nor `ye_name_of` limits it.
ZhijuRecord ye_offer(const Element& e, int level) {
  ZhijuRecord r = offer(ZhijuRecord::kYe, zhiju_data::ye_name_of(e.name, level), level,
                        kAmount + QString::number(zhiju_data::kYeUnits));
  r.ye_name = e.name;
  return r;
}

}  // namespace

int zhiju_data::clamp_level(int64_t level) {
  // Clamped as 64-bit before narrowing, so a huge value becomes 9 instead of wrapping in the cast.
  return static_cast<int>(std::clamp<int64_t>(level, kMinLevel, kMaxLevel));
}

QString zhiju_data::ye_name_of(const QString& element_name, int level) {
  return element_name + QStringLiteral("灵液：") + numeral(level) + QStringLiteral("级");
}

ZhijuRecord zhiju_data::get_fubi_info_by_level(int level) {
  level = clamp_level(level);
  return offer(ZhijuRecord::kPen, numeral(level) + QStringLiteral("级符笔"), level,
               kDurability + QString::number(kPenDurability));
}

ZhijuRecord zhiju_data::get_fuzhi_info_by_level(int level) {
  level = clamp_level(level);
  return offer(ZhijuRecord::kPaper, numeral(level) + QStringLiteral("级符纸"), level,
               kAmount + QString::number(kPaperSheets));
}

std::vector<ZhijuRecord> zhiju_data::get_fuye_info_by_level(int level) {
  level = clamp_level(level);
  std::vector<ZhijuRecord> out;
  for (const Element& e : elements()) out.push_back(ye_offer(e, level));
  return out;
}

std::vector<ZhijuRecord> zhiju_data::get_zhiju_data_by_level(int level) {
  std::vector<ZhijuRecord> out{get_fubi_info_by_level(level), get_fuzhi_info_by_level(level)};
  for (ZhijuRecord& r : get_fuye_info_by_level(level)) out.push_back(std::move(r));
  return out;
}

std::vector<ZhijuRecord> zhiju_data::get_zhiju_data_in_bag_by_level(const ZhijuStock& stock) {
  // Level 12 with pens {300, 0} is read as level 9 and gives two pens, one paper and eleven
  // liquids: 14 records.
  const int level = clamp_level(stock.level);
  std::vector<ZhijuRecord> out;
  const ZhijuRecord pen = get_fubi_info_by_level(level);
  // A level without pens still shows one, worn out, so the crafting screen can report it.
  const std::vector<int64_t> shown = stock.pens.empty() ? std::vector<int64_t>{0} : stock.pens;
  for (int64_t durability : shown) {
    ZhijuRecord r = pen;
    r.has_num = durability;
    r.other_info = kDurability + QString::number(durability);
    out.push_back(std::move(r));
  }

  ZhijuRecord paper = get_fuzhi_info_by_level(level);
  paper.has_num = stock.paper;
  paper.other_info = kAmount + QString::number(*paper.has_num) + QStringLiteral("张");
  out.push_back(std::move(paper));

  for (ZhijuRecord& ye : get_fuye_info_by_level(level)) {
    // The name is turned back into an element because `liquids` is indexed by element; an unknown
    // name counts as 0 units.
    const Element* e = element_by_name(ye.ye_name);
    ye.has_num = e ? stock.liquids[e->index] : 0;
    ye.other_info = kAmount + QString::number(*ye.has_num);
    out.push_back(std::move(ye));
  }
  return out;
}

}  // namespace lingfu
