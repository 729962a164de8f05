#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/fuzhuan_store.h"

namespace lingfu {

class BagInfo;
class Global;
class SignalBus;
struct FuzhuanRecord;

// The percentage a made talisman's grade puts on its price and battle figures: 115, 105, 95, 85
// for grade numbers 1 (极品) to 4 (下品); grade numbers outside are held within them.
int64_t fuzhuan_grade_percent(int64_t level_num);

// --- Selling.

// Every made record, names in the store's order and records in list order, count-0 ones too.
MadeFuzhuanList sale_records(FuzhuanStore& store);

// What a sale card shows before a quantity is chosen.
struct SaleCardView {
  QString title;        // "金气符·极品"
  QString has_num;      // "所有数量：3"
  QString price_level;  // "兑换灵石：一级灵石"
  QString base_price;   // "基础价格：5"
  QString grade;        // "品级售价：115%"
  int price_level_num = 1;
  int64_t max_quantity = 0;  // the slider's top: the count held
};
SaleCardView sale_card_view(const MadeFuzhuan& record);

// A chosen quantity: the total before truncation is price × q × percentage / 100.
struct SaleQuote {
  QString quantity;  // "出售数量：3"
  QString total;     // "出售总价：17"
  int64_t price = 0;  // the total truncated: the stones the sale brings
  bool can_sell = false;  // the total is at least 1 and q within the count
};
SaleQuote sale_quote(const MadeFuzhuan& record, int64_t quantity);

// The sell button: the record's count falls by q, the stones of the price level rise by the
// price, and the alert tells it. Refused (nothing changes) when the quote does not allow it,
// and while the clock is unconfirmed, when neither change could be saved. True when sold.
bool sell_fuzhuan(FuzhuanStore& store, BagInfo& bag, const Global& global, SignalBus& bus,
                  const MadeFuzhuanPtr& record, int64_t quantity);
QString sold_text(int price_level, int64_t price);

// --- The detail window.

// The battle figures of a fight talisman's row in the fight table. The table belongs to the
// battle; `fight_figures_of` is the one place that reads it for the window.
struct FightFigures {
  QString fight_info_base;
  int64_t buttle_num = 0;
  int64_t use_lingqi = 0;
  int64_t hurt = 0;
  int64_t speed = 0;
  int64_t size = 0;
};
// The fight table's row for `fnn`; nothing for a talisman that is not for fight.
std::optional<FightFigures> fight_figures_of(const QString& fnn);

// One element row; in recipe mode only the required side is shown.
struct DetailElementRow {
  QString name;  // "金", or "杂质" for the impurity row
  QColor color;
  bool impurity = false;
  int64_t required = 0;
  int64_t required_max = 1;  // the bar's maximum: the recipe total (1 for the impurity row)
  QString required_percent;  // "66%"
  int64_t drawn = 0;
  int64_t drawn_max = 1;  // the drawing total
  QString drawn_percent;
};

struct DetailFightBox {
  bool shown = false;  // false: the box without battle information
  QString info_base;   // with its two "X" marks, unchanged
  int64_t buttle_num = 0;
  int64_t use_lingqi = 0;
  QString note;  // made mode: "极品:已加成"; empty in recipe mode
  int64_t hurt = 0;
  int64_t speed = 0;
  int64_t size = 0;
};

struct FuzhuanDetailView {
  bool made_mode = false;
  QString title;  // recipe: the name; made: "金气符·极品"
  QString info;   // the mark, then the description
  QString price;  // "出售价格：一级灵石×5"
  QString pen_level;    // " 符笔等级：一级"
  QString paper_level;  // "符纸等级：一级"
  QString ink_level;    // "符墨等级：一级 "
  std::vector<DetailElementRow> rows;
  DetailFightBox fight;
};

// The recipe mode; `fight` stands for the table's row (tests hand their own).
FuzhuanDetailView fuzhuan_detail_view(const FuzhuanRecord& recipe,
                                      const std::optional<FightFigures>& fight);
// The made mode; nothing when the record's recipe is not in the table.
std::optional<FuzhuanDetailView> fuzhuan_detail_view(const MadeFuzhuan& made,
                                                     const std::optional<FightFigures>& fight);

inline const QString kFightMark = QStringLiteral("【战斗符篆】");
inline const QString kOtherMark = QStringLiteral("【辅助符篆】");
inline const QString kNoFightInfoText = QStringLiteral("此符篆无战斗信息");
inline const QString kImpurityName = QStringLiteral("杂质");
inline const QString kBoostedNote = QStringLiteral(":已加成");

}  // namespace lingfu
