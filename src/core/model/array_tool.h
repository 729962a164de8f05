#pragma once
#include <QStringList>

#include "core/model/lingshi.h"

namespace lingfu {

// Lookups over the inventory's opened stones for the player's stone slots.
class Array_tool {
 public:
  // Opened stones that are not in use, level 1 first up to level 9, and within a level in the
  // order they were unsealed: the candidates of auto-fill.
  static LingshiList get_lingshi_f_t_u(const LingshiList& opened, const LingshiList& in_use);
  // The opened stones that bear the given save names, in the order of the names. Names without
  // a stone are dropped, and a stone named twice is taken once: a slot holds each stone once.
  static LingshiList set_player_on_game_load(const LingshiList& opened, const QStringList& names);
};

}  // namespace lingfu
