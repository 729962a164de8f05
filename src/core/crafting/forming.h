#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/crafting/draw_canvas.h"
#include "core/data/fuzhuan_data.h"
#include "core/data/fuzhuan_store.h"

namespace lingfu {

class BagInfo;
class Global;
class IoTool;

// One row of the comparison of a drawing with a recipe: an element of the recipe, or the
// impurity row gathering every other ink.
struct FuzhuanCompareEntry {
  QString name;  // "金" ... "灭", or "杂质"
  QColor color;
  int64_t num = 0;    // the recipe's amount; 0 for the impurity row
  int64_t d_num = 0;  // infused points the drawing gives
};

struct FuzhuanGrade {
  QString text;  // "极品" ... "下品"
  int64_t num = 4;
};

// Forming's rules: matching, the success value, the grade and the forming itself.
class Forming {
 public:
  static constexpr double kFullSuccess = 120;
  static constexpr double kPenaltyPerPoint = 2.5;
  static inline const QString kImpurityName = QStringLiteral("杂质");
  static inline const QColor kImpurityColor{64, 64, 64};

  // Element rows in element order, each taking the infused points of the one tally in its
  // colour; the tallies left over go into the impurity row.
  static std::vector<FuzhuanCompareEntry> get_fuzhuan_and_draw_info(const FuzhuanRecord& recipe,
                                                                    const DrawTallies& tallies);
  // 120 less 2.5 for every point the integer shares differ by; 0 from any shortfall on.
  static double success_value(const std::vector<FuzhuanCompareEntry>& entries);
  // "制符成功率：" and the whole percent of s over 120.
  static QString success_text(double s);
  // Nothing below 80: forming fails.
  static std::optional<FuzhuanGrade> grade_for(double s);
  // The unlocked recipes, in unlocking order, made at this paper level.
  static std::vector<const FuzhuanRecord*> check_kechengxing_fuzhuan(const BagInfo& bag, int paper_level);

  struct Result {
    QString message;
    MadeFuzhuanPtr made;   // the new record when one was formed
    bool refused = false;  // nothing happened; the drawing stays
  };
  // The forming button with the last success value: fails below 80 (everything spent stays
  // spent), otherwise writes the picture and stores the record. Either way the selection and
  // the canvas are cleared. Refused while the clock is unconfirmed: the record could not be
  // saved and would be gone at the next start while its picture stayed. Refused too when the
  // picture cannot be written (`kPictureFailText`). The record and its picture go to `store`;
  // `global`'s selection is cleared.
  static Result build(const IoTool& io, FuzhuanStore& store, Global& global, DrawCanvas& canvas,
                      const QString& fuzhuan_name, double s);

  static inline const QString kFailText = QStringLiteral("制符失败\n材料已消耗！");
  static inline const QString kPictureFailText = QStringLiteral("符篆图像保存失败\n请稍后再试");
};

}  // namespace lingfu
