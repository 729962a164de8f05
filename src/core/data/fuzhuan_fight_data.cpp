/*
 * Joins fixed battle figures to the combat recipes and scales them by grade. On first use the
 * table walks three families of eleven rows, takes each display name from Fuzhuan_data by short
 * key, and then indexes the finished rows by that key. A lookup by display name goes through the
 * recipe table to the key and from there to the row. The per-use functions take a row and an
 * optional grade and work out the scaled figure without storing it.
 */
#include "core/data/fuzhuan_fight_data.h"

#include <QHash>
#include <array>

#include "core/data/fuzhuan_data.h"
#include "core/tools/elements.h"

namespace lingfu {

namespace {

struct Stats {
  const char* fnn;
  int64_t speed, hurt, size;
};

struct Family {
  int64_t buttle_num;
  int64_t use_lingqi;
  // The position picks the element whose name goes into the row's text and fight_attr, while `fnn`
  // picks the recipe; both must mean the same element, or a row would describe balls of the wrong
  // one.
  std::array<Stats, kElementCount> rows;  // element order
};

// clang-format off
const std::array<Family, 3> kFamilies{{
    {15, 200, {{{"jq", 0, 15, 0}, {"mq", 4, 5, 6}, {"sq", 5, 5, 5}, {"hq", 0, 14, 1},
                {"tq", 3, 5, 7}, {"feq", 10, 5, 0}, {"leq", 7, 7, 1}, {"yiq", 6, 5, 4},
                {"yaq", 4, 5, 6}, {"shq", 4, 4, 7}, {"miq", 4, 7, 4}}}},
    {30, 2000, {{{"jl", 0, 30, 0}, {"ml", 8, 10, 12}, {"sl", 10, 10, 10}, {"hl", 0, 28, 2},
                 {"tl", 6, 10, 14}, {"fel", 20, 10, 0}, {"lel", 14, 14, 2}, {"yil", 12, 10, 8},
                 {"yal", 8, 10, 12}, {"shl", 8, 8, 14}, {"mil", 8, 14, 8}}}},
    {45, 20000, {{{"yj", 0, 45, 0}, {"ym", 12, 15, 18}, {"ys", 15, 15, 15}, {"yh", 0, 42, 3},
                  {"yt", 9, 15, 21}, {"yf", 40, 5, 0}, {"yl", 20, 20, 0}, {"yyi", 18, 15, 12},
                  {"yya", 12, 15, 18}, {"ysh", 12, 12, 21}, {"ymi", 12, 21, 12}}}},
}};
// clang-format on

constexpr std::array<int64_t, 4> kGradePercent{115, 105, 95, 85};

struct Table {
  std::vector<FuzhuanFightRow> rows;
  QHash<QString, const FuzhuanFightRow*> by_fnn;

  Table() {
    rows.reserve(FuzhuanFightData::kRowCount);
    for (const Family& f : kFamilies) {
      for (const Element& e : elements()) {
        const Stats& s = f.rows[static_cast<std::size_t>(e.index)];
        FuzhuanFightRow r;
        r.fnn = QString::fromLatin1(s.fnn);
        // This builds the recipe table first if nothing has used it yet. The recipe table never
        // calls back here, so the two first-use initialisations cannot wait on each other.
        const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_name(r.fnn);
        const QString name = recipe ? recipe->fuzhuan_name : QString();
        r.fight_info_base = name + QStringLiteral("\n花费 X 点灵气使用后发射 X 枚") + e.name +
                            QStringLiteral("元素球。");
        r.fight_attr = e.name;
        r.buttle_num = f.buttle_num;
        r.use_lingqi = f.use_lingqi;
        r.speed = s.speed;
        r.hurt = s.hurt;
        r.size = s.size;
        rows.push_back(r);
      }
    }
    // Runs only after the last push_back, because the hash keeps addresses of vector elements and
    // a growing vector could move them.
    for (const FuzhuanFightRow& r : rows) by_fnn.insert(r.fnn, &r);
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

const std::vector<FuzhuanFightRow>& FuzhuanFightData::all_rows() { return table().rows; }

const FuzhuanFightRow* FuzhuanFightData::get_row(const QString& fnn) { return table().by_fnn.value(fnn, nullptr); }

const FuzhuanFightRow* FuzhuanFightData::get_row_by_real_name(const QString& fuzhuan_name) {
  const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(fuzhuan_name);
  // Unsealing talismans are known recipes but have no battle row, so they stop here along with
  // unknown names.
  if (!recipe || !recipe->is_for_fight) return nullptr;
  return get_row(recipe->fnn);
}

std::optional<int64_t> FuzhuanFightData::grade_percent(int64_t fuzhuan_level_num) {
  // The range check must come before the index: grade 1 reads entry 0 and grade 4 reads entry 3.
  if (fuzhuan_level_num < 1 || fuzhuan_level_num > 4) return std::nullopt;
  return kGradePercent[static_cast<std::size_t>(fuzhuan_level_num - 1)];
}

int64_t FuzhuanFightData::balls_per_use(const FuzhuanFightRow& row, std::optional<int64_t> grade) {
  const auto pct = grade ? grade_percent(*grade) : std::nullopt;
  // Whole-number division drops the fraction: 15 balls at grade 1 give 15 * 115 / 100 = 17, at
  // grade 4 they give 12.
  return pct ? row.buttle_num * *pct / 100 : row.buttle_num;
}

int64_t FuzhuanFightData::lingqi_per_use(const FuzhuanFightRow& row, std::optional<int64_t> grade) {
  const auto pct = grade ? grade_percent(*grade) : std::nullopt;
  // Here the percentage divides, so a better grade costs less: 200 at grade 1 gives 200 * 100 /
  // 115 = 173, at grade 4 it gives 235.
  return pct ? row.use_lingqi * 100 / *pct : row.use_lingqi;
}

}  // namespace lingfu
