#include "core/state/shop_info.h"

#include "core/game.h"

namespace lingfu {

ShopInfo::ShopInfo(Game& game) : game_(game) {}

void ShopInfo::load_shop_info() {}

void ShopInfo::save_shop_info() {}

}  // namespace lingfu
