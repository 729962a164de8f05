/*
 * Repeats a recorded talisman many times in one step. BatchPlan::of works out what one copy costs
 * from the record's strokes and its recipe, batch_copies_possible divides each stock by that cost
 * and keeps the smallest result, and make_batch multiplies the cost by that number and spends it.
 * A caller asks batch_refusal first, because make_batch does not look at the clock itself.
 */
#include "core/crafting/batch_making.h"

#include <algorithm>
#include <limits>

#include "core/data/fuzhuan_data.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/shop_info.h"
#include "core/state/player_info.h"
#include "core/tools/elements.h"
#include "core/tools/json_fields.h"

namespace lingfu {

namespace {

constexpr int64_t kMax = json_fields::kMaxExact;

int level_of_numeral(QChar c) {
  for (int l = 1; l <= 9; ++l)
    if (numeral(l) == QString(c)) return l;
  return 0;
}

// a × b held within [0, 2^53].
int64_t capped_mul(int64_t a, int64_t b) {
  if (a <= 0 || b <= 0) return 0;
  if (a > kMax / b) return kMax;
  return a * b;
}

// How many times `per` fits in `stock`; unbounded when a copy takes none.
int64_t fits(int64_t stock, int64_t per) {
  // The largest int64 drops out of the std::min chain in the caller, so a cost of nothing sets no
  // limit.
  if (per <= 0) return std::numeric_limits<int64_t>::max();
  return std::max<int64_t>(stock, 0) / per;
}

}  // namespace

std::optional<BatchPlan> BatchPlan::of(const MadeFuzhuanPtr& record) {
  if (!record) return std::nullopt;
  const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(record->fuzhuan_name);
  if (!recipe) return std::nullopt;
  BatchPlan plan;
  plan.record = record;
  plan.title = record->fuzhuan_name + QStringLiteral("·") + record->fuzhuan_level;
  plan.paper_level = recipe->need_fuzhi_level;
  plan.pen_level = recipe->need_fubi_level;
  // Strokes whose labels share the first six characters are added up as one liquid. Two strokes of
  // 50 and 70 points with the same label give one liquid of 120 points.
  for (const FuzhuanLine& line : record->fuzhuan_all_line_info) {
    const QString name = line.line_name.left(6);
    const auto points = static_cast<int64_t>(line.line_points.size());
    plan.total_num = json_fields::capped_add(plan.total_num, points);
    auto it = std::find_if(plan.liquids.begin(), plan.liquids.end(),
                           [&](const Liquid& l) { return l.name == name; });
    if (it == plan.liquids.end()) {
      Liquid liquid;
      liquid.name = name;
      if (const Element* e = name.isEmpty() ? nullptr : element_by_name(name.left(1))) {
        liquid.element_key = e->key;
        liquid.color = e->color;
      }
      // Only a whole label names a stock: element, "灵液：", numeral, "级".
      if (name.size() == 6 && name.mid(1, 3) == QStringLiteral("灵液：") && name.at(5) == u'级')
        liquid.level = level_of_numeral(name.at(4));
      // A level without an element could not be looked up in a stock, so it is cleared too. At
      // level 0 the liquid counts as out of stock, and no copy can be made if it has any points.
      if (liquid.element_key.isEmpty()) liquid.level = 0;
      plan.liquids.push_back(liquid);
      // push_back may move the vector's storage, so the iterator is taken again before the points
      // are added.
      it = plan.liquids.end() - 1;
    }
    it->points = json_fields::capped_add(it->points, points);
  }
  // One power of ten for each paper level above the first: 120 points on level 3 paper cost 120 ×
  // 100 = 12000 energy per copy.
  int64_t ratio = 1;
  for (int l = 1; l < plan.paper_level; ++l) ratio *= 10;
  plan.energy_per_copy = capped_mul(plan.total_num, ratio);
  return plan;
}

int64_t batch_copies_possible(const BatchPlan& plan, const BagInfo& bag, const PlayerInfo& player,
                              int64_t asked) {
  int64_t n = std::max<int64_t>(asked, 0);
  const int64_t room = player.xiulian_capacity() - player.player_used_lingqi;
  // Negative room is caught before fits, which would set no limit for a plan that costs no energy.
  // With 5000 of room and 1200 per copy, 4 copies fit.
  n = std::min(n, room < 0 ? 0 : fits(room, plan.energy_per_copy));
  const CountMap* paper = bag.zhiju_for_level(plan.paper_level);
  n = std::min(n, paper ? paper->value(QStringLiteral("paper")) : 0);
  n = std::min(n, fits(bag.pen_durability_total(plan.pen_level), plan.total_num));
  for (const BatchPlan::Liquid& liquid : plan.liquids) {
    // A level 0 liquid or a missing stock table counts as a stock of 0.
    const CountMap* stock = liquid.level ? bag.zhiju_for_level(liquid.level) : nullptr;
    n = std::min(n, fits(stock ? stock->value(liquid.element_key) : 0, liquid.points));
  }
  return n;
}

BatchResult make_batch(const BatchPlan& plan, int64_t asked, FuzhuanStore& store, BagInfo& bag,
                       PlayerInfo& player) {
  BatchResult result;
  result.asked = std::max<int64_t>(asked, 0);
  result.made = batch_copies_possible(plan, bag, player, result.asked);
  // When the stocks cover only part of the request, those copies are still made and paid for, but
  // the run ends with the failure text. A request for 0 copies counts as finished.
  result.finished = result.made == result.asked;
  result.info = result.finished ? kBatchDoneText : kBatchFailText;
  result.liquids.assign(plan.liquids.size(), 0);
  if (result.made == 0) return result;

  // Each count fits: the checks above held every product within a stock or the capacity.
  const int64_t k = result.made;
  result.energy = plan.energy_per_copy * k;
  result.sheets = k;
  result.pen = plan.total_num * k;
  BagInfo::ToolSpend spend;
  spend.paper_level = plan.paper_level;
  spend.sheets = k;
  spend.pen_level = plan.pen_level;
  spend.pen_durability = result.pen;
  for (std::size_t i = 0; i < plan.liquids.size(); ++i) {
    const BatchPlan::Liquid& liquid = plan.liquids[i];
    result.liquids[i] = liquid.points * k;
    // A liquid without points may have level 0 and so no stock to take from; it is left out of the
    // spending but keeps its place in result.liquids.
    if (liquid.points > 0) spend.inks.push_back({liquid.level, liquid.element_key, result.liquids[i]});
  }
  player.charge_lingqi(result.energy);
  bag.spend_tools(spend);
  store.change_fuzhuan_num(plan.record, k);
  player.save_player_info();
  return result;
}

std::optional<QString> batch_refusal(const Global& global) {
  if (!global.check_time) return ShopInfo::kTimeLimitedText;
  return std::nullopt;
}

}  // namespace lingfu
