#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace lingfu {

class BagInfo;
class Fuzhuan;
class Game;
class SignalBus;

// "三级灵石" for level 3.
QString lingshi_name(int64_t level);

// One row of the shop's exchange panel: `from_level` stones turn into `to_level` stones.
struct ExchangeRow {
  bool breaking = false;  // one stone into ten of the level below; else ten into one above
  int64_t from_level = 0;
  int64_t to_level = 0;
  int64_t from_count = 0;
  int64_t to_count = 0;
  bool enabled = false;
  QString button_text;
};

// The rows of the panel for the selected level: breaking down from the level above (levels 1
// to 8), then combining from the level below (2 to 9). Only neighbouring levels ever meet, so
// the exchange of a level with itself cannot be asked for from here.
std::vector<ExchangeRow> exchange_rows(const BagInfo& bag, int64_t level);

struct ShopLingshiView {
  // The nine stock lines, then the ad-coin line and the day's exchange line.
  static QStringList lines(const BagInfo& bag);
  static QString stock_line(int64_t level, int64_t count);
  static inline const QString kBreakText = QStringLiteral("分解");
  static inline const QString kCombineText = QStringLiteral("合成");
};

// The shop's system page: ad coins, views left and the exchange of coins for stones.
struct SystemPageView {
  QString ad_coin_text;
  QString today_text;
  QString watch_times_text;
  QString watch_gift_text;
  QString exchange_title;
  bool watch_enabled = false;
  int64_t slider_max = 0;
  int64_t slider_value = 0;
  QString chosen_text;
  bool exchange_enabled = false;

  // After the player moves the slider to `v`.
  static QString chosen(int64_t v) { return QStringLiteral("%1个").arg(v); }
};

SystemPageView system_page_view(const BagInfo& bag);

// One card of the shop's unsealing-talisman tab.
struct JielingfuCardView {
  QString name;
  QString info;
  QString owned_text;  // "已拥有：" + bought count at the price level
  QString price_text;  // "售价：三级灵石 × 1"

  static inline const QString kBoughtText = QStringLiteral("已兑换：");
  static inline const QString kNoLingshiText = QStringLiteral("灵石不足，无法兑换");
};

JielingfuCardView jielingfu_card_view(const BagInfo& bag, const Fuzhuan& jielingfu);
// The card's buy button: pays, adds the talisman and shows the alert of the outcome.
bool buy_jielingfu(BagInfo& bag, SignalBus& bus, const Fuzhuan& jielingfu);
bool buy_jielingfu(Game& game, const Fuzhuan& jielingfu);

}  // namespace lingfu
