#pragma once
#include <QJsonObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "core/model/lingshi.h"
#include "core/tools/json_fields.h"

namespace lingfu {

// One row of the technique grades 黄, 玄, 地, 天.
struct GongfaGrade {
  const char* name;  // the grade character
  int64_t max_draw;  // highest draw value of 0..500 that gives this grade
  int64_t xiulian_xishoulv;
  int64_t huifu_xishoulv;
  int64_t tupo_xishoulv;
  double capacity_factor;
  int64_t slot_count;  // gongfa_xishou_weizhi_num
  int64_t tupo_bonus;  // added to gongfa_tupo_time
};

// A cultivation technique with a save file of its own, "gongfa/<save name>".
class Gongfa {
 public:
  explicit Gongfa(const SaveContext& ctx);

  int64_t gongfa_level = 0;  // 1 to 12; 0 is an empty record
  QString gongfa_name;
  QString gongfa_name_changed;
  QString gongfa_attr;  // element name, e.g. "金"
  int64_t base_total_num = 0;
  int64_t added_total_num = 0;
  int64_t xiulian_xishoulv = 0;
  int64_t huifu_xishoulv = 0;
  int64_t tupo_xishoulv = 0;
  QString gongfa_site;  // "shop", "bag" or "xiulian"
  int64_t gongfa_xishou_weizhi_num = 0;
  int64_t gongfa_tupo_time = 100;
  int64_t gongfa_tupo_time_used = 0;
  int64_t gongfa_main_total_num = 0;  // 0 until computed on load or by a breakthrough tick
  int64_t gongfa_curr_total_num = 0;
  QString gongfa_save_name;
  QString fight_info;

  // A new shelf technique of the level (1 to 12), saved at once.
  void create_gongfa_by_level(int64_t level);
  void create_gongfa_name_and_attr();
  void save_gongfa_info();
  // Leaves the record empty (level 0) when there is no file or the name is not one of ours.
  void load_gongfa_info(const QString& save_name);
  // Deletes any technique's file; this record is not touched.
  void remove_gongfa_file(const QString& save_name);
  QString get_gongfa_main_name() const;
  // One cultivation tick, drawing on the player's stones in use. False when the technique was
  // already full (nothing drawn, nothing saved).
  bool start_xiulian(LingshiList& in_use);

  QJsonObject to_json() const;

  static constexpr const char* kSaveDir = "gongfa";
  static constexpr int64_t kMaxLevel = 12;
  static constexpr int64_t kGradeDrawMax = 500;
  static const std::array<GongfaGrade, 4> kGrades;
  static const std::array<const char*, 12> kLevelSuffix;
  // The grade row for a draw value 0..500.
  static const GongfaGrade& grade_for_draw(int64_t n);
  // Base capacity of a level with a grade's capacity factor.
  static int64_t base_capacity(int64_t level, double capacity_factor);

 private:
  OwnSaveFile file_;
};

using GongfaPtr = std::shared_ptr<Gongfa>;

}  // namespace lingfu
