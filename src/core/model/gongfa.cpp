/*
 * Makes techniques from random draws, lets them cultivate, and keeps each in a JSON document of
 * its own. create_gongfa_by_level sets the level first, since name and capacity derive from it,
 * then draws and saves. The first save claims the file name and later ones reuse it. start_xiulian
 * leaves the arithmetic of a tick to gongfa_tick and saves only when the tick did something.
 */
#include "core/model/gongfa.h"

#include <QJsonValue>
#include <cmath>

#include "core/tools/elements.h"
#include "core/tools/save_name.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace lingfu {

using json_fields::capped_add;
using json_fields::kMaxExact;
using json_fields::read_text;
using json_fields::read_whole;

namespace {
// What a technique's document may hold; the game writes far less (rates up to 96, slots 3 to
// 6, breakthroughs of 110 to 140 ticks, capacities below 10^14).
constexpr int64_t kMaxRate = 100;
constexpr int64_t kMinSlots = 3;
constexpr int64_t kMaxSlots = 6;
constexpr int64_t kMaxTupoTime = 1'000'000;
}  // namespace

// The rows must stay in rising order of max_draw, since grade_for_draw takes the first that fits.
// Draws 0 to 380 give 黄, 381 to 450 玄, 451 to 495 地 and 496 to 500 天.
const std::array<GongfaGrade, 4> Gongfa::kGrades{{
    {"黄", 380, 53, 63, 55, 0.5, 3, 10},
    {"玄", 450, 64, 74, 67, 0.7, 4, 20},
    {"地", 495, 75, 85, 79, 1.0, 5, 30},
    {"天", 500, 86, 96, 90, 1.5, 6, 40},
}};

// Indexed by level minus one, so the table needs one entry for each level up to kMaxLevel.
const std::array<const char*, 12> Gongfa::kLevelSuffix{
    {"咒", "书", "术", "法", "决", "经", "功", "录", "典", "变", "印", "道"}};

Gongfa::Gongfa(const SaveContext& ctx) : file_(ctx, kSaveDir) {}

const GongfaGrade& Gongfa::grade_for_draw(int64_t n) {
  for (const GongfaGrade& g : kGrades)
    if (n <= g.max_draw) return g;
  // Reached only by a draw above the last row's maximum; a negative draw gets the first row.
  return kGrades.back();
}

// The power term grows twelvefold with each level, while the square term dominates the low ones.
// Level 1 with factor 0.5 gives about 7.7 + 1600, cut to 1607.
int64_t Gongfa::base_capacity(int64_t level, double capacity_factor) {
  const auto l = static_cast<double>(level);
  const double a = std::pow(12.0, l + 0.1) * capacity_factor;
  const double b = 100.0 * (l + 3) * (l + 3);
  // Levels stop at 12; past the bound of every amount the figure would not even convert.
  const double sum = a + b;
  // Written as a negated comparison so that NaN, which compares false with everything, is caught
  // along with infinity and large sums.
  if (!(sum < static_cast<double>(kMaxExact))) return kMaxExact;
  return sum > 0 ? static_cast<int64_t>(sum) : 0;
}

void Gongfa::create_gongfa_by_level(int64_t level) {
  gongfa_level = level;
  gongfa_site = QStringLiteral("shop");
  create_gongfa_name_and_attr();
  save_gongfa_info();
}

void Gongfa::create_gongfa_name_and_attr() {
  const GongfaGrade& g = grade_for_draw(file_.context().random.range(0, kGradeDrawMax));
  xiulian_xishoulv = g.xiulian_xishoulv;
  huifu_xishoulv = g.huifu_xishoulv;
  tupo_xishoulv = g.tupo_xishoulv;
  gongfa_xishou_weizhi_num = g.slot_count;
  // Added, not assigned: a fresh record goes from 100 to between 110 and 140, and a second call on
  // the same record would add again.
  gongfa_tupo_time += g.tupo_bonus;

  const auto& all = elements();
  const Element& e = all[static_cast<std::size_t>(file_.context().random.range(0, kElementCount - 1))];
  gongfa_attr = e.name;
  // The number of layers is two less than the slots: 1 for 黄 with 3 slots, 4 for 天 with 6.
  fight_info = QStringLiteral("获得%1层%2属性亲和").arg(g.slot_count - 2).arg(e.name);

  // Levels outside 1..12 get no suffix rather than reading past the table.
  const QString suffix = (gongfa_level >= 1 && gongfa_level <= kMaxLevel)
                             ? QString::fromUtf8(kLevelSuffix[static_cast<std::size_t>(gongfa_level - 1)])
                             : QString();
  // Grade, element, suffix: a 黄 technique of 金 at level 3 is named 黄金术.
  gongfa_name = QString::fromUtf8(g.name) + e.name + suffix;
  base_total_num = base_capacity(gongfa_level, g.capacity_factor);
}

// The keys must match those in load_gongfa_info. The save name is written too, but loading takes
// it from its argument instead.
QJsonObject Gongfa::to_json() const {
  QJsonObject o;
  o.insert("gongfa_level", static_cast<double>(gongfa_level));
  o.insert("gongfa_name", gongfa_name);
  o.insert("gongfa_name_changed", gongfa_name_changed);
  o.insert("gongfa_attr", gongfa_attr);
  o.insert("base_total_num", static_cast<double>(base_total_num));
  o.insert("added_total_num", static_cast<double>(added_total_num));
  o.insert("xiulian_xishoulv", static_cast<double>(xiulian_xishoulv));
  o.insert("huifu_xishoulv", static_cast<double>(huifu_xishoulv));
  o.insert("tupo_xishoulv", static_cast<double>(tupo_xishoulv));
  o.insert("gongfa_site", gongfa_site);
  o.insert("gongfa_xishou_weizhi_num", static_cast<double>(gongfa_xishou_weizhi_num));
  o.insert("gongfa_tupo_time", static_cast<double>(gongfa_tupo_time));
  o.insert("gongfa_tupo_time_used", static_cast<double>(gongfa_tupo_time_used));
  o.insert("gongfa_main_total_num", static_cast<double>(gongfa_main_total_num));
  o.insert("gongfa_curr_total_num", static_cast<double>(gongfa_curr_total_num));
  o.insert("gongfa_save_name", gongfa_save_name);
  o.insert("fight_info", fight_info);
  return o;
}

void Gongfa::save_gongfa_info() {
  // The name is claimed before the check whether saving is open, so the record has one even when
  // nothing is written.
  if (gongfa_save_name.isEmpty()) {
    const SaveContext& ctx = file_.context();
    const auto ms = static_cast<int64_t>(ctx.clock.now_unix() * 1000.0);
    file_.claim_name(gongfa_save_name, ms + gongfa_level + ctx.random.range(1, 10000));
  }
  if (!file_.saving_open()) return;
  file_.save(gongfa_save_name, to_json());
}

void Gongfa::load_gongfa_info(const QString& save_name) {
  // A refused name leaves the whole record untouched. With a valid name but no document, only the
  // save name is set and the level stays as it was.
  if (!is_game_save_name(save_name)) return;
  gongfa_save_name = save_name;
  const auto doc = file_.load(save_name);
  if (!doc) return;
  read_whole(*doc, "gongfa_level", gongfa_level, 0, kMaxLevel);
  read_text(*doc, "gongfa_name", gongfa_name);
  read_text(*doc, "gongfa_name_changed", gongfa_name_changed);
  read_text(*doc, "gongfa_attr", gongfa_attr);
  read_whole(*doc, "base_total_num", base_total_num, 0, kMaxExact);
  read_whole(*doc, "added_total_num", added_total_num, 0, kMaxExact);
  read_whole(*doc, "xiulian_xishoulv", xiulian_xishoulv, 0, kMaxRate);
  read_whole(*doc, "huifu_xishoulv", huifu_xishoulv, 0, kMaxRate);
  read_whole(*doc, "tupo_xishoulv", tupo_xishoulv, 0, kMaxRate);
  read_text(*doc, "gongfa_site", gongfa_site);
  read_whole(*doc, "gongfa_xishou_weizhi_num", gongfa_xishou_weizhi_num, kMinSlots, kMaxSlots);
  read_whole(*doc, "gongfa_tupo_time", gongfa_tupo_time, 0, kMaxTupoTime);
  read_whole(*doc, "gongfa_tupo_time_used", gongfa_tupo_time_used, 0, kMaxTupoTime);
  read_whole(*doc, "gongfa_main_total_num", gongfa_main_total_num, 0, kMaxExact);
  read_whole(*doc, "gongfa_curr_total_num", gongfa_curr_total_num, 0, kMaxExact);
  read_text(*doc, "fight_info", fight_info);
  // A newly created technique is saved with 0 here, so its first load fills in base plus added,
  // such as 1607 + 0.
  if (gongfa_main_total_num == 0) gongfa_main_total_num = capped_add(base_total_num, added_total_num);
}

void Gongfa::remove_gongfa_file(const QString& save_name) { file_.remove(save_name); }

QString Gongfa::get_gongfa_main_name() const {
  // A changed name takes the place of the generated one, which is kept.
  return gongfa_name_changed.isEmpty() ? gongfa_name : gongfa_name_changed;
}

bool Gongfa::start_xiulian(LingshiList& in_use) {
  // The stones are drawn through a callback, so a full technique can be turned away before any of
  // them is touched.
  if (!gongfa_tick(*this, [&in_use] { return gather_tick_lingqi(in_use); })) return false;
  save_gongfa_info();
  return true;
}

}  // namespace lingfu
