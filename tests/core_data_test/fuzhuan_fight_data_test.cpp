/*
 * Ties each combat recipe to its row of fight figures and checks how a talisman's grade scales
 * those figures. Rows are found by the recipe's key or display name and must stand in the same
 * order as the combat recipes. A better grade fires more balls for less energy; the other figures
 * stay as the row has them.
 */
#include "core/data/fuzhuan_fight_data.h"

#include <gtest/gtest.h>

#include "core/data/fuzhuan_data.h"

namespace lingfu {
namespace {

TEST(FuzhuanFightData, OneRowPerFightRecipeWithItsFamilysCountAndCost) {
  ASSERT_EQ(FuzhuanFightData::all_rows().size(), 33u);
  int i = 0;
  for (const FuzhuanRecord& recipe : Fuzhuan_data::all_fuzhuan()) {
    const FuzhuanFightRow* row = FuzhuanFightData::get_row(recipe.fnn);
    if (!recipe.is_for_fight) {
      EXPECT_EQ(row, nullptr) << recipe.fnn.toStdString();
      continue;
    }
    ASSERT_NE(row, nullptr) << recipe.fnn.toStdString();
    // The counter moves only on combat recipes, so the row order must be the recipe order with the
    // unsealing ones skipped.
    EXPECT_EQ(row, &FuzhuanFightData::all_rows()[static_cast<std::size_t>(i++)]);
    const int64_t level = recipe.fuzhuan_level;
    const int64_t balls[] = {15, 30, 45}, cost[] = {200, 2000, 20000};
    // Indexing by level - 1 relies on combat recipes having levels 1 to 3.
    EXPECT_EQ(row->buttle_num, balls[level - 1]);
    EXPECT_EQ(row->use_lingqi, cost[level - 1]);
    // The three figures add up to the family's 15 per level, 御雷符 alone to 40.
    EXPECT_EQ(row->speed + row->hurt + row->size, recipe.fnn == "yl" ? 40 : 15 * level) << recipe.fnn.toStdString();
    EXPECT_EQ(row->fight_info_base, recipe.fuzhuan_name + QStringLiteral("\n花费 X 点灵气使用后发射 X 枚") +
                                        row->fight_attr + QStringLiteral("元素球。"));
    EXPECT_EQ(FuzhuanFightData::get_row_by_real_name(recipe.fuzhuan_name), row);
  }
  EXPECT_EQ(FuzhuanFightData::get_row("jl")->fight_info_base,
            QStringLiteral("金灵符\n花费 X 点灵气使用后发射 X 枚金元素球。"));
  EXPECT_EQ(FuzhuanFightData::get_row("jl1"), nullptr);
  EXPECT_EQ(FuzhuanFightData::get_row_by_real_name(QStringLiteral("一级解灵符")), nullptr);
}

TEST(FuzhuanFightData, FiguresByGrade) {
  struct Case {
    const char* fnn;
    // No value means a talisman without a grade, which uses the row's figures unscaled.
    std::optional<int64_t> grade;
    int64_t balls, lingqi, speed, hurt, size;
  };
  const Case cases[] = {
      {"yl", std::nullopt, 45, 20000, 20, 20, 0},
      {"jq", 1, 17, 173, 0, 15, 0},
      {"jq", 2, 15, 190, 0, 15, 0},
      {"jq", 3, 14, 210, 0, 15, 0},
      {"jq", 4, 12, 235, 0, 15, 0},
      {"jq", std::nullopt, 15, 200, 0, 15, 0},
      {"mq", 1, 17, 173, 4, 5, 6},
      {"jl", 1, 34, 1739, 0, 30, 0},
      {"yj", 4, 38, 23529, 0, 45, 0},
      {"jq", 0, 15, 200, 0, 15, 0},  // no grade of ours: unscaled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fnn) + " grade " + (c.grade ? std::to_string(*c.grade) : "stock"));
    const FuzhuanFightRow& row = *FuzhuanFightData::get_row(QString::fromLatin1(c.fnn));
    // Balls are multiplied by the grade's percent and energy is divided by it, both rounded down.
    // Grade 1 is 115 percent: 15 * 115 / 100 gives 17 balls, and 200 * 100 / 115 gives 173 energy.
    EXPECT_EQ(FuzhuanFightData::balls_per_use(row, c.grade), c.balls);
    EXPECT_EQ(FuzhuanFightData::lingqi_per_use(row, c.grade), c.lingqi);
    EXPECT_EQ(row.speed, c.speed);
    EXPECT_EQ(row.hurt, c.hurt);
    EXPECT_EQ(row.size, c.size);
  }
  EXPECT_EQ(FuzhuanFightData::grade_percent(1), 115);
  EXPECT_EQ(FuzhuanFightData::grade_percent(4), 85);
  // Grades outside 1 to 4 have no percent, which is why grade 0 above leaves the figures unscaled.
  EXPECT_EQ(FuzhuanFightData::grade_percent(5), std::nullopt);
}

}  // namespace
}  // namespace lingfu
