#include "core/state/bag_info.h"

#include "core/game.h"

namespace lingfu {

BagInfo::BagInfo(Game& game) : game_(game) {}

void BagInfo::load_bag_info() {}

void BagInfo::save_bag_info() {}

void BagInfo::check_bag_time() {}

}  // namespace lingfu
