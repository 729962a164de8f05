#pragma once
#include <QColor>
#include <QString>
#include <vector>

#include "core/data/zhiju_data.h"

namespace lingfu {

class BagInfo;
class ShopInfo;
class SignalBus;

// Where a tool card is shown.
enum class ZhijuCardMode {
  Shop,  // an offer: price, holding line and a buy button
  Bag,   // the stock: the record alone
  Draw,  // the stock on the crafting screen: with a use button
};

// What a tool card shows, worked out without a widget.
struct ZhijuCardView {
  bool show_swatch = false;  // spirit liquids: a mark in the element's colour
  QColor swatch_color;
  QString text;     // data_name, a line break, other_info
  QString price;    // "一级灵石 × 1"
  QString holding;  // "当前拥有：2支"
  bool show_buy = false;
  bool show_holding = false;
  bool show_use = false;
};

ZhijuCardView zhiju_card_view(const ZhijuRecord& record, ZhijuCardMode mode, const BagInfo& bag);
// "当前拥有：" and the pens of the level with "支", the sheets with "张", or the whole
// thousands of units with "K".
QString zhiju_holding_text(const ZhijuRecord& record, const BagInfo& bag);

// What a tool panel shows at its level.
struct ZhijuPanelView {
  int level = 1;
  QString title;  // "一级制具"
  bool can_lower = false;
  bool can_raise = true;
  std::vector<ZhijuRecord> records;
};

// The shop's panel: the offers at the shop's own saved level.
ZhijuPanelView shop_zhiju_panel_view(const ShopInfo& shop);
// The bag's and the crafting screen's panels: the stock at the level they share.
ZhijuPanelView bag_zhiju_panel_view(const BagInfo& bag);

// A press on an offer's buy button: pays, adds the goods and tells the player how it went.
// True when bought.
bool buy_zhiju(BagInfo& bag, SignalBus& bus, const ZhijuRecord& offer);

inline const QString kZhijuNoLingshiText = QStringLiteral("灵石不足，无法购买");
inline const QString kZhijuBoughtText = QStringLiteral("已购买：");

}  // namespace lingfu
