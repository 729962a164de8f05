#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/fuzhuan_store.h"

namespace lingfu {

class FightInfo;
struct FuzhuanFightRow;
struct FuzhuanRecord;

// One talisman as the selection window and the battle's bar hold it: a stock one by name, or
// one made record. Its figures per use are the row's, scaled by the grade for a made one.
struct FightFuzhuanEntry {
  bool made = false;
  QString fuzhuan_name;
  int64_t has_num = 0;
  MadeFuzhuanPtr made_record;
  const FuzhuanRecord* recipe = nullptr;
  const FuzhuanFightRow* row = nullptr;
  int64_t use_lingqi = 0;
  int64_t balls_per_use = 0;

  // Nothing for a name or record that is not a fight talisman.
  static std::optional<FightFuzhuanEntry> base(const QString& name, int64_t count);
  static std::optional<FightFuzhuanEntry> created(const MadeFuzhuanPtr& record);
  // "金气符" for a stock one, "金气符·极品" for a made one.
  QString title() const;
  QString count_text() const;   // "数量：3"
  QString lingqi_text() const;  // "使用需灵气\n173"
};

// The selection window's entries, from the talismans at hand (looked up afresh): stock ones,
// then every made record that still holds any.
std::vector<FightFuzhuanEntry> selection_entries(FightInfo& fight);
// The battle bar's entries, from the choice: chosen stock names with their counts at hand, then
// the chosen made records.
std::vector<FightFuzhuanEntry> bar_entries(const FightInfo& fight);

// The selection window's choose button: whether the entry is in the stage's choice (a stock
// one by name, a made one by its record), and the press that puts it in or takes it out.
bool is_selected(const FightInfo& fight, const FightFuzhuanEntry& entry);
void toggle_selected(FightInfo& fight, const FightFuzhuanEntry& entry);

enum class FightUse { Used, NoLingqi, NoneLeft };

// The use button: the energy is checked and spent, one talisman paid (the inventory's stock or
// the record's count, each saved), and the entry's balls queued for launch; the entry's count
// falls by one. "灵气不足" is flashed when the energy falls short; nothing is spent then, nor
// when no talisman is left.
FightUse use_fight_fuzhuan(FightInfo& fight, FightFuzhuanEntry& entry);

inline const QString kNoLingqiText = QStringLiteral("灵气不足");

}  // namespace lingfu
