/*
 * Checks the selling of made talismans and the detail box of a talisman. A sale goes from record
 * to quote to payment: the quote applies the grade's percentage and decides whether a sale is
 * possible, and selling then lowers the record's count and adds stones to the bag. The detail box
 * has two forms, one built from a recipe and one from a made record, which adds the drawn amounts
 * and scales the battle figures by grade.
 */
#include "core/state/signal_bus.h"
#include "core/view/fuzhuan_goods_view.h"
#include "goods_fixture.h"

namespace lingfu {
namespace {

using SaleTest = GoodsFixture;

// The percentage is applied to the whole quantity and the fraction is cut once at the end. One
// 一级解灵符 of grade 4 is worth 0.85 and quotes 0, while two are worth 1.7 and quote 1. A quote is
// refused at price 0 or above the number held, yet its texts still show the quantity and price
// asked for.
TEST_F(SaleTest, QuotesTruncateTheGradedTotal) {
  struct Case {
    const char* name;
    int64_t level_num, has, q;
    int64_t price;
    bool can_sell;
  };
  const Case cases[] = {
      {"金气符", 1, 3, 3, 17, true},      // 5 × 3 × 115 / 100 = 17.25
      {"一级解灵符", 4, 2, 1, 0, false},  // 0.85
      {"一级解灵符", 4, 2, 2, 1, true},   // 1.7
      {"御金符", 3, 4, 4, 19, true},      // 5 × 4 × 95 / 100
      {"金气符", 1, 3, 0, 0, false},
      {"金气符", 1, 3, 4, 23, false},  // more than held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " q " + std::to_string(c.q));
    const MadeFuzhuanPtr r = made(QString::fromUtf8(c.name), c.level_num, {}, c.has);
    const SaleQuote q = sale_quote(*r, c.q);
    EXPECT_EQ(q.price, c.price);
    EXPECT_EQ(q.can_sell, c.can_sell);
    EXPECT_EQ(q.quantity, QStringLiteral("出售数量：") + QString::number(c.q));
    EXPECT_EQ(q.total, QStringLiteral("出售总价：") + QString::number(c.price));
  }
}

TEST_F(SaleTest, CardShowsPriceAndGrade) {
  const SaleCardView v = sale_card_view(*made(QStringLiteral("御金符"), 3, {}, 4));
  EXPECT_EQ(v.title, QStringLiteral("御金符·中品"));
  EXPECT_EQ(v.has_num, QStringLiteral("所有数量：4"));
  EXPECT_EQ(v.price_level, QStringLiteral("兑换灵石：三级灵石"));
  EXPECT_EQ(v.base_price, QStringLiteral("基础价格：5"));
  EXPECT_EQ(v.grade, QStringLiteral("品级售价：95%"));
  EXPECT_EQ(v.max_quantity, 4);
}

// Three of grade 1 pay 17, the cut value of 17.25. The record stays in the list with a count of 0,
// and a further sale from it is refused.
TEST_F(SaleTest, SellingPaysTheStonesAndKeepsTheCardAtZero) {
  const MadeFuzhuanPtr a = made(QStringLiteral("金气符"), 1, {}, 3);
  const MadeFuzhuanPtr b = made(QStringLiteral("金气符"), 2, {}, 1);
  const MadeFuzhuanPtr c = made(QStringLiteral("一级解灵符"), 4, {}, 2);
  const int64_t before = bag().lingshi_not_open.value("l1");
  ASSERT_TRUE(sell_fuzhuan(store(), bag(), game().global, game().bus, a, 3));
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), before + 17);
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("出售成功!\n获得一级灵石 * 17"));
  EXPECT_EQ(a->fuzhuan_has_num, 0);
  // Names in the store's order, the sold record at the end of its list, still listed.
  EXPECT_EQ(sale_records(store()), (MadeFuzhuanList{c, b, a}));
  EXPECT_FALSE(sell_fuzhuan(store(), bag(), game().global, game().bus, a, 1));
  // Selling one would take a talisman and pay no stones, so it is refused and the count stays at
  // 2.
  EXPECT_FALSE(sell_fuzhuan(store(), bag(), game().global, game().bus, c, 1));  // 0.85
  EXPECT_EQ(c->fuzhuan_has_num, 2);
}

// The refusal has to leave both sides alone, the record's count and the stones, and tells the
// player why through the alert text.
TEST_F(SaleTest, RefusedWhileTheClockIsUnconfirmed) {
  const MadeFuzhuanPtr a = made(QStringLiteral("金气符"), 1, {}, 3);
  game().global.check_time_fail();
  ASSERT_FALSE(game().global.check_time);
  const int64_t before = bag().lingshi_not_open.value("l1");
  EXPECT_FALSE(sell_fuzhuan(store(), bag(), game().global, game().bus, a, 3));
  EXPECT_EQ(a->fuzhuan_has_num, 3);
  EXPECT_EQ(bag().lingshi_not_open.value("l1"), before);
  EXPECT_EQ(game().bus.show_alert_info, ShopInfo::kTimeLimitedText);
}

using DetailTest = GoodsFixture;

// The 金气符 row of the fight table, as the battle gives it.
const FightFigures kJinqiFight{QStringLiteral("金气符\n花费 X 点灵气使用后发射 X 枚金元素球。"), 15, 200, 15, 0, 0};

TEST_F(DetailTest, RecipeModeShowsTheCompositionAndTheRow) {
  const FuzhuanDetailView v =
      fuzhuan_detail_view(*Fuzhuan_data::get_fuzhuan_data_by_real_name(QStringLiteral("金气符")), kJinqiFight);
  EXPECT_FALSE(v.made_mode);
  EXPECT_EQ(v.title, QStringLiteral("金气符"));
  EXPECT_TRUE(v.info.startsWith(kFightMark));
  EXPECT_EQ(v.price, QStringLiteral("出售价格：一级灵石×5"));
  EXPECT_EQ(v.pen_level, QStringLiteral(" 符笔等级：一级"));
  EXPECT_EQ(v.paper_level, QStringLiteral("符纸等级：一级"));
  EXPECT_EQ(v.ink_level, QStringLiteral("符墨等级：一级 "));
  ASSERT_EQ(v.rows.size(), 2u);
  EXPECT_EQ(v.rows[0].name, QStringLiteral("金"));
  // Shares are cut, not rounded, so two thirds and one third read 66% and 33% and do not add up to
  // 100%.
  EXPECT_EQ(v.rows[0].required_percent, QStringLiteral("66%"));
  EXPECT_EQ(v.rows[1].name, QStringLiteral("土"));
  EXPECT_EQ(v.rows[1].required_percent, QStringLiteral("33%"));
  EXPECT_EQ(v.rows[1].required_max, 900);
  ASSERT_TRUE(v.fight.shown);
  EXPECT_EQ(v.fight.buttle_num, 15);
  EXPECT_EQ(v.fight.use_lingqi, 200);
  EXPECT_TRUE(v.fight.note.isEmpty());
}

// A better grade gives more balls for less energy: the ball count is multiplied by the grade's
// factor and the energy divided by it, both cut to whole numbers. Grade 1 gives 15 × 1.15 = 17.25,
// so 17, and 200 / 1.15 = 173.9, so 173. Grade 4 gives 12.75, so 12, and 235.3, so 235.
TEST_F(DetailTest, MadeModeScalesTheBattleFiguresByGrade) {
  struct Case {
    int64_t level_num;
    int64_t balls, energy;
    const char* note;
  };
  for (const Case c : {Case{1, 17, 173, "极品:已加成"}, Case{2, 15, 190, "上品:已加成"},
                       Case{4, 12, 235, "下品:已加成"}}) {
    SCOPED_TRACE(c.note);
    const auto v = fuzhuan_detail_view(*jinqi(c.level_num), kJinqiFight);
    // Unlike the recipe form, the made form returns a value that may be empty, so it is checked
    // before use.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->fight.buttle_num, c.balls);
    EXPECT_EQ(v->fight.use_lingqi, c.energy);
    EXPECT_EQ(v->fight.note, QString::fromUtf8(c.note));
    EXPECT_EQ(v->fight.hurt, 15);  // unscaled
  }
}

// The strokes add up to 1000 points, which is the base of the drawn percentages. The 水 liquid's 60
// and the level-two 木 liquid's 40 are not in the recipe and are joined into one impurity row of
// 100, placed after the recipe's rows.
TEST_F(DetailTest, MadeModeRowsAndTheImpurity) {
  const auto v = fuzhuan_detail_view(
      *made(QStringLiteral("金气符"), 2,
            {line(QStringLiteral("金灵液：一级"), 600), line(QStringLiteral("土灵液：一级1"), 300),
             line(QStringLiteral("水灵液：一级"), 60), line(QStringLiteral("木灵液：二级"), 40)}),
      std::nullopt);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->made_mode);
  EXPECT_EQ(v->title, QStringLiteral("金气符·上品"));
  ASSERT_EQ(v->rows.size(), 3u);
  EXPECT_EQ(v->rows[0].drawn, 600);
  EXPECT_EQ(v->rows[0].drawn_percent, QStringLiteral("60%"));
  EXPECT_EQ(v->rows[1].drawn, 300);
  EXPECT_EQ(v->rows[1].drawn_percent, QStringLiteral("30%"));
  const DetailElementRow& imp = v->rows[2];
  EXPECT_TRUE(imp.impurity);
  EXPECT_EQ(imp.name, QStringLiteral("杂质"));
  EXPECT_EQ(imp.required, 0);
  // The impurity has no required amount, so its maximum is 1 with a requirement of 0.
  EXPECT_EQ(imp.required_max, 1);
  EXPECT_EQ(imp.required_percent, QStringLiteral("0%"));
  EXPECT_EQ(imp.drawn, 100);
  EXPECT_EQ(imp.drawn_max, 1000);
  EXPECT_EQ(imp.drawn_percent, QStringLiteral("10%"));
  // No row of the table: the box without battle information.
  EXPECT_FALSE(v->fight.shown);
}

TEST_F(DetailTest, MissingElementAndNonFightRecipe) {
  const auto v = fuzhuan_detail_view(*made(QStringLiteral("金气符"), 4, {line(QStringLiteral("金灵液：一级"), 90)}),
                                     kJinqiFight);
  ASSERT_TRUE(v);
  ASSERT_EQ(v->rows.size(), 2u);  // no impurity: every point is of the recipe
  // An element of the recipe that was not drawn keeps its row, at 0.
  EXPECT_EQ(v->rows[1].drawn, 0);
  EXPECT_EQ(v->rows[1].drawn_percent, QStringLiteral("0%"));

  // Battle figures are passed in here too, but this kind of talisman does not show them. Its five
  // elements share the recipe equally, at 20% each.
  const FuzhuanDetailView jl =
      fuzhuan_detail_view(*Fuzhuan_data::get_fuzhuan_data_by_real_name(QStringLiteral("三级解灵符")), kJinqiFight);
  EXPECT_TRUE(jl.info.startsWith(kOtherMark));
  EXPECT_FALSE(jl.fight.shown);
  EXPECT_EQ(jl.rows.size(), 5u);
  EXPECT_EQ(jl.rows[4].required_percent, QStringLiteral("20%"));
}

}  // namespace
}  // namespace lingfu
