/*
 * Turns the talismans a player holds into entries for the selection window and the battle bar, and
 * spends one when it is used. Both factories go through fill_row, so an entry they return has a
 * recipe, a fight row and its figures per use. The selection functions edit the choice that
 * bar_entries reads, and use_fight_fuzhuan pays for one use and queues its balls. Entries are
 * snapshots: their counts do not follow the stock by themselves.
 */
#include "core/battle/fight_fuzhuan.h"

#include <algorithm>

#include "core/data/fuzhuan_data.h"
#include "core/data/fuzhuan_fight_data.h"
#include "core/state/bag_info.h"
#include "core/state/fight_info.h"
#include "core/state/player_info.h"

namespace lingfu {

namespace {

// Needs fuzhuan_name, and for a made entry made_record too, to be set first, since the grade is
// read through that pointer. On false the entry is half filled, and both callers drop it.
bool fill_row(FightFuzhuanEntry& e) {
  e.recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(e.fuzhuan_name);
  if (!e.recipe || !e.recipe->is_for_fight) return false;
  e.row = FuzhuanFightData::get_row(e.recipe->fnn);
  if (!e.row) return false;
  const std::optional<int64_t> grade =
      e.made ? std::optional<int64_t>(e.made_record->fuzhuan_level_num) : std::nullopt;
  e.use_lingqi = FuzhuanFightData::lingqi_per_use(*e.row, grade);
  e.balls_per_use = FuzhuanFightData::balls_per_use(*e.row, grade);
  return true;
}

}  // namespace

std::optional<FightFuzhuanEntry> FightFuzhuanEntry::base(const QString& name, int64_t count) {
  FightFuzhuanEntry e;
  e.fuzhuan_name = name;
  e.has_num = count;
  if (!fill_row(e)) return std::nullopt;
  return e;
}

std::optional<FightFuzhuanEntry> FightFuzhuanEntry::created(const MadeFuzhuanPtr& record) {
  if (!record) return std::nullopt;
  FightFuzhuanEntry e;
  e.made = true;
  e.fuzhuan_name = record->fuzhuan_name;
  e.has_num = record->fuzhuan_has_num;
  e.made_record = record;
  if (!fill_row(e)) return std::nullopt;
  return e;
}

QString FightFuzhuanEntry::title() const {
  return made ? fuzhuan_name + QStringLiteral("·") + made_record->fuzhuan_level : fuzhuan_name;
}

QString FightFuzhuanEntry::count_text() const { return QStringLiteral("数量：") + QString::number(has_num); }

QString FightFuzhuanEntry::lingqi_text() const {
  return QStringLiteral("使用需灵气\n") + QString::number(use_lingqi);
}

std::vector<FightFuzhuanEntry> selection_entries(FightInfo& fight) {
  fight.check_has_fight_fuzhuan();
  std::vector<FightFuzhuanEntry> out;
  for (const auto& [name, count] : fight.has_all_fight_fuzhuan.base)
    if (auto e = FightFuzhuanEntry::base(name, count)) out.push_back(std::move(*e));
  for (const auto& [name, list] : fight.has_all_fight_fuzhuan.created) {
    if (!list) continue;
    for (const MadeFuzhuanPtr& r : *list)
      if (r && r->fuzhuan_has_num > 0)
        if (auto e = FightFuzhuanEntry::created(r)) out.push_back(std::move(*e));
  }
  return out;
}

std::vector<FightFuzhuanEntry> bar_entries(const FightInfo& fight) {
  std::vector<FightFuzhuanEntry> out;
  // A chosen name that is no longer at hand gets count 0 and keeps its place on the bar; using it
  // then ends in NoneLeft.
  for (const QString& name : fight.has_selected_fuzhuan.base)
    if (auto e = FightFuzhuanEntry::base(name, fight.has_all_fight_fuzhuan.base.value(name, 0)))
      out.push_back(std::move(*e));
  for (const MadeFuzhuanPtr& r : fight.has_selected_fuzhuan.created)
    if (auto e = FightFuzhuanEntry::created(r)) out.push_back(std::move(*e));
  return out;
}

bool is_selected(const FightInfo& fight, const FightFuzhuanEntry& entry) {
  const FightFuzhuanChoice& c = fight.has_selected_fuzhuan;
  // Matched on made_record rather than on the name, so choosing one made talisman does not mark
  // another record of the same name.
  if (entry.made) return std::find(c.created.begin(), c.created.end(), entry.made_record) != c.created.end();
  return c.base.contains(entry.fuzhuan_name);
}

void toggle_selected(FightInfo& fight, const FightFuzhuanEntry& entry) {
  FightFuzhuanChoice& c = fight.has_selected_fuzhuan;
  if (entry.made) {
    const auto it = std::find(c.created.begin(), c.created.end(), entry.made_record);
    if (it != c.created.end())
      c.created.erase(it);
    else
      c.created.push_back(entry.made_record);
  } else if (!c.base.removeOne(entry.fuzhuan_name)) {
    // Goes in at the end, and the bar follows this order: with A and B chosen, pressing A twice
    // leaves B, A.
    c.base.append(entry.fuzhuan_name);
  }
}

FightUse use_fight_fuzhuan(FightInfo& fight, FightFuzhuanEntry& entry) {
  // What is paid in kind must be there: the entry's count and the stock or record behind it.
  const int64_t held = entry.made ? (entry.made_record ? entry.made_record->fuzhuan_has_num : 0)
                                  : fight.bag().fight_fuzhuan_info.value(entry.fuzhuan_name, 0);
  if (entry.has_num <= 0 || held <= 0 || !entry.row) return FightUse::NoneLeft;
  // With 500 in all and 400 used, a cost of 100 passes and 101 is refused; an unset total counts
  // as 0. Both refusals come before the first write, so they leave energy, stock and balls
  // untouched.
  if (fight.player_all_lingqi.value_or(0) < entry.use_lingqi + fight.player().player_used_lingqi) {
    emit fight.show_info(kNoLingqiText);
    return FightUse::NoLingqi;
  }
  fight.use_lingqi(entry.use_lingqi);
  if (entry.made) {
    fight.fuzhuan_store().change_fuzhuan_num(entry.made_record, -1);
  } else {
    fight.bag().fight_fuzhuan_info[entry.fuzhuan_name] = held - 1;
    fight.bag().save_bag_info();
  }
  const BulletRecord ball{entry.row->fight_attr, entry.row->speed, entry.row->hurt, entry.row->size};
  for (int64_t i = 0; i < entry.balls_per_use; ++i) fight.all_bullet.push_back(ball);
  // The entry has its own copy of the count, so it is lowered here along with the stock or the
  // record.
  --entry.has_num;
  return FightUse::Used;
}

}  // namespace lingfu
