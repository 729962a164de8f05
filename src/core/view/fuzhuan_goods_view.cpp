/*
 * Works out the texts and figures of the talisman sale card, the sale quote and the detail window,
 * and carries out a sale. Recipes are looked up by the record's name, and a name without a recipe
 * gives no price and no detail window. The sale takes its price from sale_quote(), so what is paid
 * and what is shown follow one calculation. The detail window starts from the part both modes
 * share; a made record then adds its drawn points and the effect of its grade.
 */
#include "core/view/fuzhuan_goods_view.h"

#include <algorithm>

#include "core/data/fuzhuan_data.h"
#include "core/data/fuzhuan_fight_data.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/shop_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/elements.h"
#include "core/tools/json_fields.h"

namespace lingfu {

namespace {

QString percent_text(int64_t num, int64_t total) {
  return QString::number(Fuzhuan_data::share_percent(num, total)) + QStringLiteral("%");
}

QString stone_name(int level) { return numeral(level) + QStringLiteral("级灵石"); }

// price × q × percentage, in hundredths of a stone. Counts stay within 2^53 and the table's
// prices within 5, so the product (below 2^63) fits.
int64_t sale_hundredths(const MadeFuzhuan& record, const FuzhuanRecord& recipe, int64_t q) {
  // A negative quantity counts as 0 here, so it is priced at nothing and can never be sold.
  return recipe.fuzhuan_price_num * std::clamp<int64_t>(q, 0, json_fields::kMaxExact) *
         fuzhuan_grade_percent(record.fuzhuan_level_num);
}

FuzhuanDetailView common_view(const FuzhuanRecord& recipe) {
  FuzhuanDetailView v;
  v.title = recipe.fuzhuan_name;
  v.info = (recipe.is_for_fight ? kFightMark : kOtherMark) + recipe.fuzhuan_info;
  v.price = QStringLiteral("出售价格：") + numeral(recipe.fuzhuan_price_level) +
            QStringLiteral("级灵石×") + QString::number(recipe.fuzhuan_price_num);
  v.pen_level = QStringLiteral(" 符笔等级：") + numeral(recipe.need_fubi_level) + QStringLiteral("级");
  v.paper_level = QStringLiteral("符纸等级：") + numeral(recipe.need_fuzhi_level) + QStringLiteral("级");
  v.ink_level = QStringLiteral("符墨等级：") + numeral(recipe.need_lingye_level) + QStringLiteral("级 ");
  // One total serves as the maximum for all the rows, so their bars can be compared with each
  // other.
  const int64_t total = recipe.total_amount();
  for (const FuzhuanInfoEntry& e : Fuzhuan_data::get_fuzhuan_info(recipe)) {
    DetailElementRow row;
    row.name = e.name;
    row.color = e.color;
    row.required = e.num;
    row.required_max = total;
    row.required_percent = percent_text(e.num, total);
    v.rows.push_back(row);
  }
  return v;
}

DetailFightBox fight_box(const FuzhuanRecord& recipe, const std::optional<FightFigures>& fight) {
  DetailFightBox box;
  // Both conditions are needed: figures handed in for a recipe that is not for fight are ignored,
  // and a fight recipe without figures keeps the empty box.
  if (!recipe.is_for_fight || !fight) return box;
  box.shown = true;
  box.info_base = fight->fight_info_base;
  box.buttle_num = fight->buttle_num;
  box.use_lingqi = fight->use_lingqi;
  box.hurt = fight->hurt;
  box.speed = fight->speed;
  box.size = fight->size;
  return box;
}

}  // namespace

int64_t fuzhuan_grade_percent(int64_t level_num) {
  // The result is dereferenced without a test, which relies on the clamp and on the table having
  // an entry for each grade from 1 to 4.
  return *FuzhuanFightData::grade_percent(std::clamp<int64_t>(level_num, 1, 4));
}

MadeFuzhuanList sale_records(FuzhuanStore& store) {
  MadeFuzhuanList all;
  for (const auto& [name, list] : store.get_all_maked_fuzhuan())
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

SaleCardView sale_card_view(const MadeFuzhuan& record) {
  SaleCardView v;
  v.title = record.fuzhuan_name + QStringLiteral("·") + record.fuzhuan_level;
  v.has_num = QStringLiteral("所有数量：") + QString::number(record.fuzhuan_has_num);
  // A negative count would give the slider a top below its start, so it is held at 0.
  v.max_quantity = std::max<int64_t>(record.fuzhuan_has_num, 0);
  // Without a recipe the price texts stay empty and the level keeps its default of 1; the grade
  // line below is filled either way.
  if (const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(record.fuzhuan_name)) {
    v.price_level_num = recipe->fuzhuan_price_level;
    v.price_level = QStringLiteral("兑换灵石：") + stone_name(recipe->fuzhuan_price_level);
    v.base_price = QStringLiteral("基础价格：") + QString::number(recipe->fuzhuan_price_num);
  }
  v.grade = QStringLiteral("品级售价：") + QString::number(fuzhuan_grade_percent(record.fuzhuan_level_num)) +
            QStringLiteral("%");
  return v;
}

SaleQuote sale_quote(const MadeFuzhuan& record, int64_t quantity) {
  SaleQuote q;
  q.quantity = QStringLiteral("出售数量：") + QString::number(quantity);
  const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(record.fuzhuan_name);
  const int64_t hundredths = recipe ? sale_hundredths(record, *recipe, quantity) : 0;
  // Truncated only here, after the whole product: 5 × 3 × 115 is 1725 hundredths, which pays 17.
  q.price = hundredths / 100;
  q.total = QStringLiteral("出售总价：") + QString::number(q.price);
  // Tested in hundredths, so a sale that would pay nothing is refused: one talisman priced 1 at
  // 95% comes to 95 and cannot be sold. This also rules out a quantity of 0 and a missing recipe.
  q.can_sell = hundredths >= 100 && quantity <= record.fuzhuan_has_num;
  return q;
}

QString sold_text(int price_level, int64_t price) {
  return QStringLiteral("出售成功!\n获得") + stone_name(price_level) + QStringLiteral(" * ") +
         QString::number(price);
}

bool sell_fuzhuan(FuzhuanStore& store, BagInfo& bag, const Global& global, SignalBus& bus,
                  const MadeFuzhuanPtr& record, int64_t quantity) {
  if (!record) return false;
  // Quoted afresh from the record, so a count that has fallen since the card was drawn is caught
  // before anything changes.
  const SaleQuote quote = sale_quote(*record, quantity);
  if (!quote.can_sell) return false;
  // Tested before the first change, so a refusal leaves both the record and the bag as they were.
  // Unlike the refusals above, this one tells the player why.
  if (!global.check_time) {
    bus.set_alert_info_func(ShopInfo::kTimeLimitedText);
    return false;
  }
  // The recipe pointer needs no test: without a recipe the quote is 0 hundredths, and can_sell has
  // already turned the sale away.
  const int level = Fuzhuan_data::get_fuzhuan_data_by_real_name(record->fuzhuan_name)->fuzhuan_price_level;
  store.change_fuzhuan_num(record, -quantity);
  int64_t& stones = bag.lingshi_not_open[BagInfo::level_key(level)];
  stones = json_fields::capped_add(stones, quote.price);
  bag.save_bag_info();
  bus.set_alert_info_func(sold_text(level, quote.price));
  return true;
}

std::optional<FightFigures> fight_figures_of(const QString& fnn) {
  const FuzhuanFightRow* row = FuzhuanFightData::get_row(fnn);
  if (!row) return std::nullopt;
  return FightFigures{row->fight_info_base, row->buttle_num, row->use_lingqi, row->hurt, row->speed, row->size};
}

FuzhuanDetailView fuzhuan_detail_view(const FuzhuanRecord& recipe,
                                      const std::optional<FightFigures>& fight) {
  FuzhuanDetailView v = common_view(recipe);
  v.fight = fight_box(recipe, fight);
  return v;
}

std::optional<FuzhuanDetailView> fuzhuan_detail_view(const MadeFuzhuan& made,
                                                     const std::optional<FightFigures>& fight) {
  const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(made.fuzhuan_name);
  if (!recipe) return std::nullopt;
  FuzhuanDetailView v = common_view(*recipe);
  v.made_mode = true;
  v.title = made.fuzhuan_name + QStringLiteral("·") + made.fuzhuan_level;

  // Drawn points per element, by the first character of each stroke's label.
  std::array<int64_t, kElementCount> drawn{};
  int64_t drawn_total = 0;
  for (const FuzhuanLine& line : made.fuzhuan_all_line_info) {
    const auto points = static_cast<int64_t>(line.line_points.size());
    // The total takes in every stroke, even one whose label is empty or names no element. Such
    // points join no element's sum and show up later as impurity.
    drawn_total = json_fields::capped_add(drawn_total, points);
    if (const Element* e = line.line_name.isEmpty() ? nullptr : element_by_name(line.line_name.left(1)))
      drawn[e->index] = json_fields::capped_add(drawn[e->index], points);
  }
  int64_t of_recipe = 0;
  for (DetailElementRow& row : v.rows) {
    // Matched by name, not by position, since rows follow the recipe while drawn is indexed by
    // element.
    const Element* e = element_by_name(row.name);
    row.drawn = e ? drawn[e->index] : 0;
    row.drawn_max = drawn_total;
    row.drawn_percent = percent_text(row.drawn, drawn_total);
    of_recipe = json_fields::capped_add(of_recipe, row.drawn);
  }
  // What is left over is impurity: points of elements the recipe does not use and points of no
  // known element. With 100 points drawn and 60 in the recipe's elements, the row shows 40 of 100.
  // An empty drawing gets no such row.
  if (of_recipe < drawn_total) {
    DetailElementRow row;
    row.name = kImpurityName;
    row.color = QColor(128, 128, 128);
    row.impurity = true;
    row.required = 0;
    row.required_max = 1;
    row.required_percent = QStringLiteral("0%");
    row.drawn = drawn_total - of_recipe;
    row.drawn_max = drawn_total;
    row.drawn_percent = percent_text(row.drawn, drawn_total);
    v.rows.push_back(row);
  }

  v.fight = fight_box(*recipe, fight);
  if (v.fight.shown) {
    // The percentage multiplies buttle_num but divides use_lingqi, so a better grade raises the
    // first and lowers the second. At 115, values of 10 and 10 become 11 and 8; at 85 they become
    // 8 and 11. Hurt, speed and size keep the figures handed in.
    const int64_t pct = fuzhuan_grade_percent(made.fuzhuan_level_num);
    v.fight.buttle_num = v.fight.buttle_num * pct / 100;
    v.fight.use_lingqi = v.fight.use_lingqi * 100 / pct;
    v.fight.note = made.fuzhuan_level + kBoostedNote;
  }
  return v;
}

}  // namespace lingfu
