/*
 * Prepares the cards and panels that show crafting tools, and carries out a purchase. Shop and bag
 * panels share one helper for the level, title and arrows, and differ only in where their level
 * and records come from. Cards add a price, a holding line or a use button according to the mode.
 * Only buy_zhiju acts on the bag; the other functions just read.
 */
#include "core/view/zhiju_view.h"

#include "core/state/bag_info.h"
#include "core/state/shop_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/color_tool.h"
#include "core/tools/elements.h"

namespace lingfu {

namespace {

// Leaves the records empty for the caller to fill. Callers must look them up with the clamped
// v.level, not the stored one, so that the title and the list agree.
ZhijuPanelView panel_view(int64_t stored_level) {
  ZhijuPanelView v;
  v.level = zhiju_data::clamp_level(stored_level);
  v.title = numeral(v.level) + QStringLiteral("级制具");
  v.can_lower = v.level > zhiju_data::kMinLevel;
  v.can_raise = v.level < zhiju_data::kMaxLevel;
  return v;
}

}  // namespace

QString zhiju_holding_text(const ZhijuRecord& record, const BagInfo& bag) {
  const QString head = QStringLiteral("当前拥有：");
  const int level = zhiju_data::clamp_level(record.cost_level);
  if (record.is_pen()) {
    // Pens are counted by the size of their collection, while paper and liquids are kept as
    // amounts in the level's stock.
    const auto pens = bag.zhiju_pen.value(BagInfo::level_key(level)).size();
    return head + QString::number(pens) + QStringLiteral("支");
  }
  // The stock pointer can be null, and that counts as nothing held.
  const CountMap* stock = bag.zhiju_for_level(level);
  if (record.is_paper())
    return head + QString::number(stock ? stock->value(QStringLiteral("paper")) : 0) + QStringLiteral("张");
  const Element* e = element_by_name(record.ye_name);
  // The record names the element, but the stock is keyed by the element's key, so the name is
  // looked up first. An unknown name shows 0.
  const int64_t units = (stock && e) ? stock->value(e->key) : 0;
  // Whole thousands only: 2999 units show as 2K and 999 as 0K.
  return head + QString::number(units / 1000) + QStringLiteral("K");
}

ZhijuCardView zhiju_card_view(const ZhijuRecord& record, ZhijuCardMode mode, const BagInfo& bag) {
  ZhijuCardView v;
  v.show_swatch = record.is_ye();
  if (v.show_swatch) v.swatch_color = color_tool::get_attr_color(record.ye_name);
  v.text = record.data_name + QLatin1Char('\n') + record.other_info;
  v.show_buy = v.show_holding = mode == ZhijuCardMode::Shop;
  v.show_use = mode == ZhijuCardMode::Draw;
  if (v.show_buy) {
    v.price = numeral(record.cost_level) + QStringLiteral("级灵石 × ") + QString::number(record.cost_num);
    v.holding = zhiju_holding_text(record, bag);
  }
  return v;
}

ZhijuPanelView shop_zhiju_panel_view(const ShopInfo& shop) {
  ZhijuPanelView v = panel_view(shop.zhiju_shop_level);
  v.records = zhiju_data::get_zhiju_data_by_level(v.level);
  return v;
}

ZhijuPanelView bag_zhiju_panel_view(const BagInfo& bag) {
  ZhijuPanelView v = panel_view(bag.zhiju_level);
  v.records = zhiju_data::get_zhiju_data_in_bag_by_level(bag.zhiju_stock(v.level));
  return v;
}

bool buy_zhiju(BagInfo& bag, SignalBus& bus, const ZhijuRecord& offer) {
  // The bag decides whether the purchase succeeds; both outcomes send a message through the bus.
  if (!bag.buy_zhiju(offer)) {
    bus.set_alert_info_func(kZhijuNoLingshiText);
    return false;
  }
  bus.set_alert_info_func(kZhijuBoughtText + offer.data_name);
  return true;
}

}  // namespace lingfu
