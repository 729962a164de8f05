/*
 * Picks stones out of the opened list, returning pointers to the same stones and telling stones
 * apart by address, not by content.
 */
#include "core/model/array_tool.h"

#include <algorithm>

namespace lingfu {

namespace {
bool holds(const LingshiList& list, const Lingshi* s) {
  return std::any_of(list.begin(), list.end(), [s](const LingshiPtr& p) { return p.get() == s; });
}
}  // namespace

LingshiList Array_tool::get_lingshi_f_t_u(const LingshiList& opened, const LingshiList& in_use) {
  LingshiList out;
  // One pass for each level keeps the list's own order within a level.
  for (int64_t level = Lingshi::kMinLevel; level <= Lingshi::kMaxLevel; ++level) {
    for (const LingshiPtr& s : opened) {
      if (s && s->lingshi_level == level && !holds(in_use, s.get())) out.push_back(s);
    }
  }
  return out;
}

LingshiList Array_tool::set_player_on_game_load(const LingshiList& opened, const QStringList& names) {
  LingshiList out;
  for (const QString& name : names) {
    // Otherwise an empty name would match a stone that has no save name yet.
    if (name.isEmpty()) continue;
    for (const LingshiPtr& s : opened) {
      if (s && s->lingshi_save_name == name) {
        if (!holds(out, s.get())) out.push_back(s);
        break;
      }
    }
  }
  return out;
}

}  // namespace lingfu
