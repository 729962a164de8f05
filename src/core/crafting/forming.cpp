/*
 * Judges a finished drawing against a recipe and turns it into a stored talisman. The infused
 * points are matched to the recipe's elements by ink colour, the rows become a success value, and
 * the value picks a grade or failure. build then stores the result and clears the selection and
 * the canvas, unless it refuses.
 */
#include "core/crafting/forming.h"

#include <cmath>
#include <cstdlib>

#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/state/shop_info.h"
#include "core/tools/elements.h"

namespace lingfu {

// Each tally matched to an element leaves rest, so what remains is impurity: ink of an element the
// recipe does not use, and a second tally in a colour already taken.
std::vector<FuzhuanCompareEntry> Forming::get_fuzhuan_and_draw_info(const FuzhuanRecord& recipe,
                                                                    const DrawTallies& tallies) {
  std::vector<const DrawTally*> rest;
  for (const DrawTally& t : tallies) rest.push_back(&t);
  std::vector<FuzhuanCompareEntry> out;
  for (const Element& e : elements()) {
    const int64_t num = recipe.amounts[static_cast<std::size_t>(e.index)];
    if (num == 0) continue;
    FuzhuanCompareEntry entry{e.name, e.color, num, 0};
    for (auto it = rest.begin(); it != rest.end(); ++it) {
      if ((*it)->ink_color == e.color) {
        entry.d_num = (*it)->has_into_ling;
        rest.erase(it);
        break;
      }
    }
    out.push_back(entry);
  }
  if (!rest.empty()) {
    FuzhuanCompareEntry impurity{kImpurityName, kImpurityColor, 0, 0};
    for (const DrawTally* t : rest) impurity.d_num += t->has_into_ling;
    out.push_back(impurity);
  }
  return out;
}

// Shares are whole percents. A recipe of 60 and 40 drawn as 62 and 40 compares 60 with 60 and 40
// with 39, one point apart, so the value is 117.5.
double Forming::success_value(const std::vector<FuzhuanCompareEntry>& entries) {
  int64_t total = 0, drawn = 0;
  for (const FuzhuanCompareEntry& e : entries) {
    total += e.num;
    drawn += e.d_num;
  }
  // Keeps the division below valid when nothing was infused.
  if (drawn == 0) drawn = 1;
  double s = kFullSuccess;
  for (const FuzhuanCompareEntry& e : entries) {
    const int64_t p = total > 0 ? e.num * 100 / total : 0;
    const int64_t q = e.d_num * 100 / drawn;
    s -= static_cast<double>(std::llabs(p - q)) * kPenaltyPerPoint;
    // Later rows only subtract further, so the value cannot recover and the final clamp returns 0.
    if (e.d_num < e.num) s = 0;
  }
  return s < 0 ? 0 : s;
}

QString Forming::success_text(double s) {
  return QStringLiteral("制符成功率：") + QString::number(static_cast<int64_t>(s * 100 / kFullSuccess)) +
         QStringLiteral("%");
}

// Values fall from 120 in steps of 2.5, and the bounds differ in kind: 115 is still grade 1, while
// exactly 105 drops to grade 3.
std::optional<FuzhuanGrade> Forming::grade_for(double s) {
  if (s >= 115) return FuzhuanGrade{QStringLiteral("极品"), 1};
  if (s > 105) return FuzhuanGrade{QStringLiteral("上品"), 2};
  if (s > 94) return FuzhuanGrade{QStringLiteral("中品"), 3};
  if (s >= 80) return FuzhuanGrade{QStringLiteral("下品"), 4};
  return std::nullopt;
}

std::vector<const FuzhuanRecord*> Forming::check_kechengxing_fuzhuan(const BagInfo& bag, int paper_level) {
  std::vector<const FuzhuanRecord*> out;
  for (const FuzhuanRecord* r : bag.get_has_fuzhuan_info()) {
    if (r->need_fubi_level == paper_level && r->need_fuzhi_level == paper_level &&
        r->need_lingye_level == paper_level)
      out.push_back(r);
  }
  return out;
}

Forming::Result Forming::build(const IoTool& io, FuzhuanStore& store, Global& global, DrawCanvas& canvas,
                               const QString& fuzhuan_name, double s) {
  if (!io.saving_open()) return Result{ShopInfo::kTimeLimitedText, nullptr, true};
  Result result;
  if (const std::optional<FuzhuanGrade> grade = grade_for(s)) {
    MadeFuzhuan record = store.make_maked_fuzhuan(fuzhuan_name, grade->num, canvas.copy_line);
    // A record whose picture was never written would show a missing picture for good: the
    // drawing stays, so the player can form again once the disk takes it.
    if (!store.save_picture(record.save_name, canvas.paper())) return Result{kPictureFailText, nullptr, true};
    // The record is moved away here, so save_name has to be read for the picture first.
    result.made = store.save_new_maked_fuzhuan(std::move(record));
    result.message = QStringLiteral("制符成功\n恭喜获得") + grade->text + fuzhuan_name + QStringLiteral("！");
  } else {
    result.message = kFailText;
  }
  // Reached on success and on failure, but not when refused. The selection goes first because the
  // canvas copies it again while clearing.
  global.reset_all_select_info();
  canvas.clear_all_select_info();
  return result;
}

}  // namespace lingfu
