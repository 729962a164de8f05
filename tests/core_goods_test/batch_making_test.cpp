/*
 * Checks the making of many copies of a talisman in one step. A recorded drawing is turned into a
 * plan of costs per copy, and `make_batch` then spends energy, paper, pens and liquids for as many
 * copies as the stocks allow and adds them to the record. A small model that makes one copy at a
 * time supplies the expected stocks, so the batch result is compared with a loop and not with
 * hand-written totals. Other tests cover saving, the change signal, the refusal and very large
 * numbers.
 */
#include <QSignalSpy>

#include "core/state/shop_info.h"
#include "goods_fixture.h"

namespace lingfu {
namespace {

using BatchMakingTest = GoodsFixture;

// The drawing has strokes of 200 and 100 points in the 金 liquid and 150 in the 土 one, so the
// liquids cost 300 and 150 and the pen wears by their sum, 450.
TEST_F(BatchMakingTest, PlanReadsTheCostsPerCopyFromTheStrokes) {
  const auto plan = BatchPlan::of(jinqi());
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->title, QStringLiteral("金气符·极品"));
  EXPECT_EQ(plan->total_num, 450);
  EXPECT_EQ(plan->energy_per_copy, 450);
  EXPECT_EQ(plan->paper_level, 1);
  EXPECT_EQ(plan->pen_level, 1);
  // The suffixed label counts toward its liquid.
  ASSERT_EQ(plan->liquids.size(), 2u);
  EXPECT_EQ(plan->liquids[0].name, QStringLiteral("金灵液：一级"));
  EXPECT_EQ(plan->liquids[0].points, 300);
  EXPECT_EQ(plan->liquids[0].element_key, QStringLiteral("jin"));
  EXPECT_EQ(plan->liquids[0].level, 1);
  EXPECT_EQ(plan->liquids[1].name, QStringLiteral("土灵液：一级"));
  EXPECT_EQ(plan->liquids[1].points, 150);
}

// Energy is the point count times ten for each paper level above the first: 10 points cost 10, 100
// and 1000 here. The ink is level three in all three rows, so its level has no part in it.
TEST_F(BatchMakingTest, EnergyPerCopyFollowsThePaperLevel) {
  struct Case {
    const char* name;
    int64_t per_copy;
  };
  for (const Case c : {Case{"金气符", 10}, Case{"金灵符", 100}, Case{"御金符", 1000}}) {
    SCOPED_TRACE(c.name);
    const auto plan = BatchPlan::of(made(QString::fromUtf8(c.name), 2, {line(QStringLiteral("金灵液：三级"), 10)}));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->energy_per_copy, c.per_copy);
  }
}

// A pen that is used up leaves the list, even when it ends exactly at zero. With 300, 500, 200 and
// a need of 400, the first pen goes, the second gives 100 and keeps 400, and the third is
// untouched. A pen already at 0 is dropped on the way.
TEST_F(BatchMakingTest, PensAreDrawnDownInListOrder) {
  struct Case {
    std::vector<int64_t> pens;
    int64_t need;
    std::vector<int64_t> left;
  };
  for (const Case& c : {Case{{300, 500, 200}, 400, {400, 200}}, Case{{300, 100, 50}, 400, {50}},
                        Case{{400, 0, 7}, 400, {7}}, Case{{900}, 400, {500}}}) {
    bag().zhiju_pen["l1"] = c.pens;
    BagInfo::ToolSpend spend;
    spend.pen_durability = c.need;
    bag().spend_tools(spend);
    EXPECT_EQ(bag().zhiju_pen["l1"], c.left);
  }
}

// Copy by copy as the making describes it, on copies of the stocks: what `make_batch` must equal.
struct Stocks {
  int64_t used;
  std::vector<int64_t> pens;
  int64_t sheets, jin, tu;
};
// Returns the number made and leaves the remaining stocks in `s`. The 300 and 150 are the liquid
// costs of `jinqi`, so this model fits that drawing alone.
int64_t copy_by_copy(const BatchPlan& plan, int64_t asked, int64_t capacity, Stocks& s) {
  int64_t made = 0;
  for (; made < asked; ++made) {
    int64_t pen_sum = 0;
    for (int64_t d : s.pens) pen_sum += d;
    // All limits are tested before anything is spent, so a copy that cannot be finished costs
    // nothing. Pens count by their sum, since one copy may use several.
    if (plan.energy_per_copy + s.used > capacity || s.sheets < 1 || pen_sum < plan.total_num ||
        s.jin < 300 || s.tu < 150)
      break;
    s.used += plan.energy_per_copy;
    s.sheets -= 1;
    int64_t need = plan.total_num;
    std::vector<int64_t> kept;
    for (int64_t d : s.pens) {
      // Once `need` is 0 this still drops pens at 0, while a pen with wear left is kept whole.
      if (d <= need) {
        need -= d;
        continue;
      }
      kept.push_back(d - need);
      need = 0;
    }
    s.pens = kept;
    s.jin -= 300;
    s.tu -= 150;
  }
  return made;
}

TEST_F(BatchMakingTest, AllAtOnceGivesWhatCopyByCopyGives) {
  struct Case {
    const char* limit;
    int64_t capacity;
    Stocks stocks;
    int64_t asked;
  };
  // Each row is named after what runs out first. For energy, 100 used plus two copies gives 1000,
  // and a third would reach 1450, over 1400. For pens, the sum of 1400 covers three copies and
  // leaves 50.
  const Case cases[] = {
      {"paper", 100000, {0, {2000}, 3, 3000, 3000}, 5},
      {"energy", 1400, {100, {5000}, 9, 3000, 3000}, 5},
      {"pens", 100000, {0, {300, 500, 200, 400}, 9, 3000, 3000}, 5},
      {"金", 100000, {0, {5000}, 9, 899, 3000}, 5},
      {"土", 100000, {0, {5000}, 9, 3000, 450}, 5},
      {"none", 100000, {0, {450, 450, 1000}, 9, 3000, 3000}, 4},
      {"nothing at all", 100000, {0, {449}, 9, 3000, 3000}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    const MadeFuzhuanPtr r = jinqi(1, 2);
    const auto plan = BatchPlan::of(r);
    ASSERT_TRUE(plan);
    capacity(c.capacity);
    // Set after `capacity`, which puts the used energy back to 0.
    player().player_used_lingqi = c.stocks.used;
    stock(1, c.stocks.pens, c.stocks.sheets, c.stocks.jin, c.stocks.tu);

    Stocks expect = c.stocks;
    const int64_t expect_made = copy_by_copy(*plan, c.asked, c.capacity, expect);
    const BatchResult res = make_batch(*plan, c.asked, store(), bag(), player());

    EXPECT_EQ(res.made, expect_made);
    EXPECT_EQ(res.finished, expect_made == c.asked);
    EXPECT_EQ(res.info, expect_made == c.asked ? kBatchDoneText : kBatchFailText);
    EXPECT_EQ(player().player_used_lingqi, expect.used);
    EXPECT_EQ(bag().zhiju_l1.value("paper"), expect.sheets);
    EXPECT_EQ(bag().zhiju_pen["l1"], expect.pens);
    EXPECT_EQ(bag().zhiju_l1.value("jin"), expect.jin);
    EXPECT_EQ(bag().zhiju_l1.value("tu"), expect.tu);
    EXPECT_EQ(r->fuzhuan_has_num, 2 + expect_made);
  }
}

// The record starts with one copy, so three more make 4. Energy and pen wear are both 3 × 450 =
// 1350, and the signal fires once for the whole batch, not once per copy.
TEST_F(BatchMakingTest, FiveAskedWithPaperForThreeMakesThreeAndSavesThem) {
  capacity(100000);
  stock(1, {5000}, 3, 3000, 3000);
  const MadeFuzhuanPtr r = jinqi();
  QSignalSpy changed(&player(), &PlayerInfo::player_info_changed);
  const BatchResult res = make_batch(*BatchPlan::of(r), 5, store(), bag(), player());
  EXPECT_EQ(res.made, 3);
  EXPECT_EQ(res.info, kBatchFailText);
  EXPECT_EQ(res.energy, 1350);
  EXPECT_EQ(res.pen, 1350);
  EXPECT_EQ(res.liquids, (std::vector<int64_t>{900, 450}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(r->fuzhuan_has_num, 4);
  // The record moved to the end of its list and everything was saved.
  game().io.flush();
  auto again = tg.reopen();
  again->bag.load_bag_info();
  again->player.load_player_info();
  EXPECT_EQ(again->fuzhuan_store.get_fuzhuan_total_has_num_by_name(QStringLiteral("金气符")), 4);
  EXPECT_EQ(again->bag.zhiju_l1.value("paper"), 0);
  EXPECT_EQ(again->bag.zhiju_pen.value("l1"), std::vector<int64_t>{3650});
  EXPECT_EQ(again->player.player_used_lingqi, 1350);
}

TEST_F(BatchMakingTest, NothingMadeChangesNothing) {
  capacity(100000);
  stock(1, {5000}, 0, 3000, 3000);
  const MadeFuzhuanPtr r = jinqi();
  QSignalSpy changed(&player(), &PlayerInfo::player_info_changed);
  const BatchResult res = make_batch(*BatchPlan::of(r), 5, store(), bag(), player());
  EXPECT_EQ(res.made, 0);
  EXPECT_EQ(res.info, kBatchFailText);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(r->fuzhuan_has_num, 1);
  EXPECT_EQ(bag().zhiju_pen["l1"], std::vector<int64_t>{5000});
}

// `make_batch` is not handed the `Global`, so the clock is asked about separately through
// `batch_refusal`, where an empty result means that making may go on.
TEST_F(BatchMakingTest, RefusedWhileTheClockIsUnconfirmed) {
  EXPECT_EQ(batch_refusal(game().global), std::nullopt);
  game().global.check_time_fail();
  EXPECT_EQ(batch_refusal(game().global), ShopInfo::kTimeLimitedText);
}

// One copy costs 100 × 10^8 energy, which no longer fits in 32 bits. The other stocks cover the
// full million, so 2^50 / 10^10 = 112589 copies are made and the rest of the energy stays unused.
TEST_F(BatchMakingTest, AMillionCopiesAtPaperLevelNineStopAtTheEnergy) {
  const MadeFuzhuanPtr r = made(QStringLiteral("九级解灵符"), 4, {line(QStringLiteral("金灵液：九级"), 100)});
  const auto plan = BatchPlan::of(r);
  EXPECT_EQ(plan->energy_per_copy, 10'000'000'000);
  capacity(int64_t{1} << 50);
  bag().zhiju_pen["l9"] = {int64_t{1} << 52};
  bag().zhiju_l9["paper"] = 2'000'000;
  bag().zhiju_l9["jin"] = int64_t{1} << 52;
  const BatchResult res = make_batch(*plan, 1'000'000, store(), bag(), player());
  EXPECT_EQ(res.made, (int64_t{1} << 50) / 10'000'000'000);
  EXPECT_EQ(player().player_used_lingqi, res.made * 10'000'000'000);
}

}  // namespace
}  // namespace lingfu
