/*
 * Builds the shop's stone panels, its ad-coin page and its talisman cards from the bag, and
 * carries out the purchase of a talisman. Each view is a snapshot, so it must be built again after
 * the bag changes. Stone names come from one helper, which keeps the wording alike across rows,
 * prices and titles.
 */
#include "core/view/shop_lingshi_view.h"

#include "core/game.h"
#include "core/data/fuzhuan.h"
#include "core/tools/elements.h"

namespace lingfu {

namespace {

// Reads sealed stones only; opened ones do not count towards the stock or the exchange.
int64_t sealed(const BagInfo& bag, int64_t level) {
  return bag.lingshi_not_open.value(BagInfo::level_key(level));
}

}  // namespace

QString lingshi_name(int64_t level) { return numeral(static_cast<int>(level)) + QStringLiteral("级灵石"); }

std::vector<ExchangeRow> exchange_rows(const BagInfo& bag, int64_t level) {
  std::vector<ExchangeRow> rows;
  // A level outside 1 to 9 gets no rows. Level 1 gets only the breaking row and level 9 only the
  // combining one, as they lack a neighbour on one side.
  if (level < 1 || level > 9) return rows;
  if (level <= 8) {
    ExchangeRow r;
    r.breaking = true;
    r.from_level = level + 1;
    r.to_level = level;
    r.from_count = sealed(bag, r.from_level);
    r.to_count = sealed(bag, level);
    // One stone is enough to break. For level 3 this row turns level 4 into level 3, and the next
    // turns ten of level 2 into one.
    r.enabled = r.from_count > 0;
    r.button_text = ShopLingshiView::kBreakText;
    rows.push_back(r);
  }
  if (level >= 2) {
    ExchangeRow r;
    r.from_level = level - 1;
    r.to_level = level;
    r.from_count = sealed(bag, r.from_level);
    r.to_count = sealed(bag, level);
    // Nine stones of the level below still leave the button off, since combining takes ten.
    r.enabled = r.from_count >= 10;
    r.button_text = ShopLingshiView::kCombineText;
    rows.push_back(r);
  }
  return rows;
}

QString ShopLingshiView::stock_line(int64_t level, int64_t count) {
  return lingshi_name(level) + QStringLiteral("：%1").arg(count);
}

QStringList ShopLingshiView::lines(const BagInfo& bag) {
  QStringList out;
  for (int64_t l = 1; l <= 9; ++l) out.append(stock_line(l, sealed(bag, l)));
  out.append(QStringLiteral("广告币：%1").arg(bag.ad_icon));
  out.append(QStringLiteral("今日广告币可兑换：") + lingshi_name(bag.ad_icon_to_lingshi_level));
  return out;
}

SystemPageView system_page_view(const BagInfo& bag) {
  SystemPageView v;
  v.ad_coin_text = QStringLiteral("当前拥有：广告币%1").arg(bag.ad_icon);
  v.today_text = QStringLiteral("今日广告币可兑换：") + lingshi_name(bag.ad_icon_to_lingshi_level);
  v.watch_times_text = QStringLiteral("今日可观看次数：%1").arg(bag.can_watch_ad_times);
  v.watch_gift_text = QStringLiteral("本次额外获得：") + lingshi_name(bag.watch_ad_give_lingshi);
  v.exchange_title = QStringLiteral("花费广告币兑换") + lingshi_name(bag.ad_icon_to_lingshi_level);
  v.watch_enabled = bag.can_watch_ad_times > 0;
  // A negative coin count gives an empty slider range instead of an inverted one.
  v.slider_max = std::max<int64_t>(bag.ad_icon, 0);
  // One coin is chosen beforehand if there is one, and the exchange button follows from that
  // value.
  v.slider_value = bag.ad_icon >= 1 ? 1 : 0;
  v.chosen_text = SystemPageView::chosen(v.slider_value);
  v.exchange_enabled = v.slider_value != 0;
  return v;
}

JielingfuCardView jielingfu_card_view(const BagInfo& bag, const Fuzhuan& f) {
  JielingfuCardView v;
  v.name = f.fuzhuan_name;
  v.info = f.fuzhuan_info;
  v.owned_text =
      QStringLiteral("已拥有：%1").arg(bag.has_jielingfu.value(BagInfo::level_key(f.fuzhuan_price_level)));
  v.price_text = QStringLiteral("售价：") + lingshi_name(f.fuzhuan_price_level) +
                 QStringLiteral(" × %1").arg(f.fuzhuan_price_num);
  return v;
}

bool buy_jielingfu(Game& game, const Fuzhuan& f) { return buy_jielingfu(game.bag, game.bus, f); }

bool buy_jielingfu(BagInfo& bag, SignalBus& bus, const Fuzhuan& f) {
  const bool paid = bag.buy_jielingfu(f);
  // The alert is shown either way, so callers need not report the result again.
  bus.set_alert_info_func(paid ? JielingfuCardView::kBoughtText + f.fuzhuan_name
                               : JielingfuCardView::kNoLingshiText);
  return paid;
}

}  // namespace lingfu
