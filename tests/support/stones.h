#pragma once
#include <memory>

#include "core/game.h"
#include "core/model/lingshi.h"

namespace lingfu::testing {

// `n` opened stones in the bag, of every level in turn: the i-th holds first_lingqi + i energy,
// is of tier 1 + i % tiers and gives `give` a second. Nothing is saved.
inline void add_opened_stones(Game& game, int n, int64_t first_lingqi, int tiers, int64_t give) {
  for (int i = 0; i < n; ++i) {
    auto s = std::make_shared<Lingshi>(game.saves(), 1 + i % 9);
    s->lingshi_is_open = true;
    s->lingshi_tier = 1 + i % tiers;
    s->lingshi_total_lingqi = s->lingshi_curr_lingqi = first_lingqi + i;
    s->lingshi_give_lingqi = give;
    game.bag.lingshi_has_open.push_back(s);
  }
}

}  // namespace lingfu::testing
