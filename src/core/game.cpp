#include "core/game.h"

namespace lingfu {

Game::Game(Platform platform)
    : platform_(std::move(platform)),
      io(*this),
      global(*this),
      bus(*this),
      shop(*this),
      bag(*this),
      player(*this),
      fight(*this),
      fuzhuan_store(io, platform_.data_dir),
      ad(platform_.store_sdk, platform_.ad_sdk, platform_.random, bus, bag, fight) {}

}  // namespace lingfu
