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
class PlayerInfo;
struct FuzhuanRecord;

// Making more copies of a talisman made once by hand: each copy takes what the recorded drawing
// took (a sheet, pen durability and liquid per point, and energy at the paper's ratio).
struct BatchPlan {
  // One spirit liquid the drawing used, named by the first six characters of its strokes'
  // labels ("金灵液：一级").
  struct Liquid {
    QString name;
    QString element_key;  // "jin" ... "mie"; empty when the label names no element
    int level = 0;        // 1..9; 0 when the label names no level (there is then no stock)
    QColor color;
    int64_t points = 0;
  };

  MadeFuzhuanPtr record;
  QString title;  // "金气符·极品"
  int paper_level = 1;
  int pen_level = 1;
  int64_t total_num = 0;        // points of all strokes
  int64_t energy_per_copy = 0;  // total_num × 10^(paper level − 1), capped at 2^53
  std::vector<Liquid> liquids;  // in the order the strokes first name them

  // Nothing when the record's recipe is not in the table.
  static std::optional<BatchPlan> of(const MadeFuzhuanPtr& record);
};

// How many of `asked` copies the stocks and the energy allow, checked copy by copy as the
// making does, in constant time: energy (per copy + used within the placed techniques'
// capacities), one sheet, the pens' durability together, each liquid's stock.
int64_t batch_copies_possible(const BatchPlan& plan, const BagInfo& bag, const PlayerInfo& player,
                              int64_t asked);

// What a run made and spent; the plan panel's bars show these against N times the plan.
struct BatchResult {
  int64_t asked = 0;
  int64_t made = 0;
  bool finished = false;  // all asked copies made
  QString info;           // the info line at the run's end
  int64_t energy = 0;
  int64_t sheets = 0;
  int64_t pen = 0;
  std::vector<int64_t> liquids;  // in the plan's order
};

// Makes the copies the stocks allow at once, with the result copy-by-copy would give: the
// costs spent, the record's count raised by the number made, the player, the inventory and the
// store saved. Nothing is spent or saved when no copy could be made.
BatchResult make_batch(const BatchPlan& plan, int64_t asked, FuzhuanStore& store, BagInfo& bag,
                       PlayerInfo& player);

// Why a run may not start, or nothing: while the clock is unconfirmed nothing it spent or made
// could be saved (the network text, as forming says it).
std::optional<QString> batch_refusal(const Global& global);

// The info line at the run's end (the copies are made at once, so no line per copy shows).
inline const QString kBatchDoneText = QStringLiteral("制作完成\n即将退出该界面");
inline const QString kBatchFailText = QStringLiteral("消耗不足，制作失败\n即将退出该界面");

}  // namespace lingfu
