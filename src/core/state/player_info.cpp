#include "core/state/player_info.h"

#include "core/game.h"

namespace lingfu {

PlayerInfo::PlayerInfo(Game& game) : game_(game) {}

void PlayerInfo::load_player_info() {}

void PlayerInfo::save_player_info() {}

}  // namespace lingfu
