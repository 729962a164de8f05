#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace lingfu {


// The battle figures of one fight talisman.
struct FuzhuanFightRow {
  QString fnn;              // the recipe's short key
  QString fight_info_base;  // "金气符\n花费 X 点灵气使用后发射 X 枚金元素球。": the X marks stay
  QString fight_attr;       // element display name of every ball
  int64_t buttle_num = 0;   // balls per use
  int64_t speed = 0;
  int64_t hurt = 0;
  int64_t size = 0;
  int64_t use_lingqi = 0;  // energy per use
};

// The fixed table of the 33 fight talismans, keyed by the recipe's `fnn`, and the grade
// percentages that scale a made talisman's figures.
class FuzhuanFightData {
 public:
  static constexpr int kRowCount = 33;

  // Breath, spirit, command; each family in element order.
  static const std::vector<FuzhuanFightRow>& all_rows();
  // nullptr for a key with no row (the unsealing talismans' "jl1" ... "jl9" among them).
  static const FuzhuanFightRow* get_row(const QString& fnn);
  // The row of a talisman by its display name; nullptr for one that is not for fight.
  static const FuzhuanFightRow* get_row_by_real_name(const QString& fuzhuan_name);

  // 115, 105, 95, 85 for grades 1 (极品) to 4 (下品); nothing outside.
  static std::optional<int64_t> grade_percent(int64_t fuzhuan_level_num);
  // Per use, scaled by the grade for a made talisman (nothing: a stock one, unscaled). A grade
  // outside 1 to 4 counts as unscaled.
  static int64_t balls_per_use(const FuzhuanFightRow& row, std::optional<int64_t> fuzhuan_level_num);
  static int64_t lingqi_per_use(const FuzhuanFightRow& row, std::optional<int64_t> fuzhuan_level_num);
};

}  // namespace lingfu
