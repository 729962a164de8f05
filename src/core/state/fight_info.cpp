#include "core/state/fight_info.h"

#include "core/state/io_tool.h"

namespace lingfu {

FightInfo::FightInfo(IoTool& io) : io_(io) { (void)io_; }

void FightInfo::load_fight_info() {}

void FightInfo::save_fight_info() {}

// The battle restores its hit points here once the battle state exists.
void FightInfo::on_ad_load_over() {}

}  // namespace lingfu
