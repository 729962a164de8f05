#include "core/state/fight_info.h"

#include "core/game.h"

namespace lingfu {

FightInfo::FightInfo(Game& game) : game_(game) {}

void FightInfo::load_fight_info() {}

void FightInfo::save_fight_info() {}

}  // namespace lingfu
