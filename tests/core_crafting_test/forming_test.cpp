/*
 * Checks the way from an infused drawing to a stored talisman: tallies per ink are matched against
 * a recipe, the matched rows give a success value, and that value picks a grade or failure. The
 * FormingRules cases feed hand-made tallies and values to the Forming functions and need no game.
 * The FormingTest cases share the fixture's game; those that form stock tools, choose them, draw,
 * infuse and then build, since each step uses what the one before left. A build ends in one of
 * three ways: a stored record, a failure that clears the canvas, or a refusal that keeps the
 * drawing.
 */
#include <QFile>
#include <QFileInfo>

#include "core/crafting/forming.h"
#include "crafting_fixture.h"

namespace lingfu {
namespace {

// The last two numbers are the points drawn and the points infused; equal here, so the tally
// counts as fully infused.
DrawTally infused(const QString& element, int64_t n, int level = 1) {
  return DrawTally{zhiju_data::ye_name_of(element, level), color_tool::get_attr_color(element), n, n};
}

// The name has to exist in the recipe data, because the looked-up pointer is dereferenced for the
// caller.
const FuzhuanRecord& recipe(const char* name) {
  const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_real_name(QString::fromUtf8(name));
  EXPECT_NE(r, nullptr) << name;
  return *r;
}

// The text is the value as a share of 120, cut down and not rounded: 115 / 120 is 95.8 % and reads
// 95%, 72.5 / 120 is 60.4 % and reads 60%. Too much ink or a foreign ink only lowers the value,
// but a single point short (299 of 300) makes it 0. So does ink drawn but not infused, which shows
// that the infused count is the one that matters.
TEST(FormingRules, SuccessValueOfDrawings) {
  const QString jin = QStringLiteral("金"), tu = QStringLiteral("土"), shui = QStringLiteral("水");
  const struct {
    const char* name;
    const char* recipe;
    DrawTallies tallies;
    double s;
    const char* line;
  } cases[] = {
      {"600/300", "金气符", {infused(jin, 600), infused(tu, 300)}, 120, "制符成功率：100%"},
      {"610/300", "金气符", {infused(jin, 610), infused(tu, 300)}, 115, "制符成功率：95%"},
      {"700/300", "金气符", {infused(jin, 700), infused(tu, 300)}, 102.5, "制符成功率：85%"},
      {"600/300/100", "金气符", {infused(jin, 600), infused(tu, 300), infused(shui, 100)}, 72.5,
       "制符成功率：60%"},
      {"600/299", "金气符", {infused(jin, 600), infused(tu, 299)}, 0, "制符成功率：0%"},
      {"drawn, not infused",
       "金气符",
       {DrawTally{zhiju_data::ye_name_of(jin, 1), color_tool::get_attr_color(jin), 600, 0},
        DrawTally{zhiju_data::ye_name_of(tu, 1), color_tool::get_attr_color(tu), 300, 0}},
       0,
       "制符成功率：0%"},
      {"unsealing, five equal",
       "一级解灵符",
       {infused(QStringLiteral("火"), 40), infused(jin, 40), infused(QStringLiteral("木"), 40), infused(shui, 40),
        infused(tu, 40)},
       120,
       "制符成功率：100%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = Forming::get_fuzhuan_and_draw_info(recipe(c.recipe), c.tallies);
    const double s = Forming::success_value(entries);
    EXPECT_DOUBLE_EQ(s, c.s);
    EXPECT_EQ(Forming::success_text(s), QString::fromUtf8(c.line));
  }
}

TEST(FormingRules, MatchingRowsAndImpurity) {
  const DrawTallies t{infused(QStringLiteral("水"), 100), infused(QStringLiteral("土"), 300),
                      infused(QStringLiteral("金"), 600), infused(QStringLiteral("金"), 7, 2)};
  // The tallies come in as 水, 土, 金, 金, yet the rows come back in the recipe's order with the
  // impurity row last.
  const auto e = Forming::get_fuzhuan_and_draw_info(recipe("金气符"), t);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].name, QStringLiteral("金"));
  EXPECT_EQ(e[0].num, 600);
  EXPECT_EQ(e[0].d_num, 600);  // the first tally in its colour; the second is impurity
  EXPECT_EQ(e[1].name, QStringLiteral("土"));
  EXPECT_EQ(e[1].d_num, 300);
  EXPECT_EQ(e[2].name, QStringLiteral("杂质"));
  EXPECT_EQ(e[2].num, 0);
  // 100 of 水, which the recipe does not ask for, plus the 7 of the second 金 tally.
  EXPECT_EQ(e[2].d_num, 107);
}

// The lower bounds belong to the better grade: 115 is still 极品 and 112.5 is not, 95 is still 中品,
// and 80 is the lowest value here that forms at all.
TEST(FormingRules, GradesAtTheirBounds) {
  const struct {
    double s;
    const char* grade;  // nullptr: forming fails
    int64_t num;
  } cases[] = {{120, "极品", 1}, {115, "极品", 1}, {112.5, "上品", 2}, {105, "中品", 3},
               {95, "中品", 3},  {92.5, "下品", 4}, {80, "下品", 4},    {77.5, nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    const auto g = Forming::grade_for(c.s);
    ASSERT_EQ(g.has_value(), c.grade != nullptr);
    // The failing row has no grade to compare.
    if (!g) continue;
    EXPECT_EQ(g->text, QString::fromUtf8(c.grade));
    EXPECT_EQ(g->num, c.num);
  }
}

using FormingTest = CraftingFixture;

// No tools are stocked, so the list cannot depend on what could be drawn right now. Of the six
// known recipes three remain at level 2.
TEST_F(FormingTest, RecipeListFollowsThePaperLevelOnly) {
  bag().has_fuzhuan_info = {"jq", "jl", "jl2", "yj", "ml", "jl1"};
  QStringList names;
  for (const FuzhuanRecord* r : Forming::check_kechengxing_fuzhuan(bag(), 2)) names << r->fuzhuan_name;
  EXPECT_EQ(names, (QStringList{"金灵符", "二级解灵符", "木灵符"}));
}

// Three 金气符 in a row: the third gets 金气符2, its own picture, a count of 1.
TEST_F(FormingTest, ThirdFormedTalismanNamesItselfAfterTheTwoBefore) {
  energy(100000);
  // Three rounds use 3 x 600 = 1800 units of 金, more than the default 1000.
  stock(1, 1000, 50, 5000);
  // A round wears a pen by 600 + 300 = 900, so a pen of 1000 could not last for a second one.
  bag().zhiju_pen["l1"] = {1000, 1000, 1000};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Forming clears the selection, so all three tools are chosen anew in each round.
    choose_all(1);
    stroke(600, 100);
    choose_ink(1, QStringLiteral("土"));
    stroke(300, 300);
    infuse_all();
    const auto entries = Forming::get_fuzhuan_and_draw_info(recipe("金气符"), canvas->all_draw_info);
    const double s = Forming::success_value(entries);
    EXPECT_EQ(s, 120);
    const Forming::Result r = build(QStringLiteral("金气符"), s);
    ASSERT_TRUE(r.made);
    EXPECT_EQ(r.message, QStringLiteral("制符成功\n恭喜获得极品金气符！"));
    // The number is the count formed before: none, then 1, then 2.
    const QString expect = i == 0 ? QStringLiteral("金气符") : QStringLiteral("金气符") + QString::number(i);
    EXPECT_EQ(r.made->save_name, expect);
    EXPECT_EQ(r.made->fuzhuan_has_num, 1);
    EXPECT_EQ(r.made->fuzhuan_img_save_path, tg.dir + QStringLiteral("/fuzhuan/") + expect + QStringLiteral(".png"));
    EXPECT_TRUE(QFileInfo::exists(r.made->fuzhuan_img_save_path));
    ASSERT_EQ(r.made->fuzhuan_all_line_info.size(), 2u);
    // The second stroke, in 土, with one stored point for each point drawn.
    EXPECT_EQ(r.made->fuzhuan_all_line_info[1].line_points.size(), 300u);
    // The selection and the canvas are cleared.
    EXPECT_TRUE(global().select_pen_name.isEmpty());
    EXPECT_FALSE(canvas->has_paper());
    EXPECT_TRUE(canvas->all_draw_info.empty());
    EXPECT_TRUE(canvas->copy_line.empty());
  }
  // Counted by the talisman's own name, so the records saved under numbered names add up.
  EXPECT_EQ(game().fuzhuan_store.get_fuzhuan_num_by_name(QStringLiteral("金气符")), 3);
}

TEST_F(FormingTest, FailingSpendsAndStoresNothing) {
  energy(100000);
  stock(1);
  choose_all(1);
  stroke(600);
  infuse_all();
  // 77.5 lies just under the lowest value that forms.
  const Forming::Result r = build(QStringLiteral("金气符"), 77.5);
  EXPECT_EQ(r.message, QStringLiteral("制符失败\n材料已消耗！"));
  EXPECT_FALSE(r.made);
  EXPECT_FALSE(canvas->has_paper());
  // Infusion took one unit of energy per point, and failing does not give it back.
  EXPECT_EQ(player().player_used_lingqi, 600);
  // The sheet was spent when the paper was chosen, 50 - 1.
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 49);
  EXPECT_FALSE(game().fuzhuan_store.get_fuzhuan_num_by_name(QStringLiteral("金气符")).has_value());
}

// While the clock is unconfirmed the record could not be saved: forming waits, the drawing stays.
TEST_F(FormingTest, RefusedWhileTheClockIsUnconfirmed) {
  energy(100000);
  stock(1);
  choose_all(1);
  stroke(600);
  infuse_all();
  // Called only now, so that a complete infused drawing exists for the refusal to preserve.
  global().check_time_fail();
  // The value is passed in as 120 although no 土 was drawn, so a low value cannot be what stops the
  // forming.
  const Forming::Result r = build(QStringLiteral("金气符"), 120);
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(r.message, QStringLiteral("网络连接失败，功能受限"));
  EXPECT_TRUE(canvas->has_paper());
  EXPECT_EQ(canvas->all_draw_info[0].has_into_ling, 600);
  EXPECT_FALSE(global().select_paper_name.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tg.dir + QStringLiteral("/fuzhuan/金气符.png")));
}

// A picture that cannot be written (here a file stands where the picture folder belongs) keeps
// the drawing and stores no record, instead of saying 制符成功 over a missing picture.
TEST_F(FormingTest, RefusedWhenThePictureCannotBeWritten) {
  energy(100000);
  stock(1);
  choose_all(1);
  stroke(600);
  infuse_all();
  QFile blocker(tg.dir + QStringLiteral("/fuzhuan"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const Forming::Result r = build(QStringLiteral("金气符"), 120);
  EXPECT_TRUE(r.refused);
  EXPECT_FALSE(r.made);
  EXPECT_EQ(r.message, QStringLiteral("符篆图像保存失败\n请稍后再试"));
  EXPECT_TRUE(canvas->has_paper());
  EXPECT_FALSE(global().select_paper_name.isEmpty());
  // A missing count, not 0, means that no record was stored before the picture failed.
  EXPECT_FALSE(game().fuzhuan_store.get_fuzhuan_num_by_name(QStringLiteral("金气符")).has_value());
}

}  // namespace
}  // namespace lingfu
