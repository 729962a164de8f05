/*
 * Fills Services by position, so the order here must match its fields; `whole_game` is left at its
 * nullptr default.
 */
#include "ui/screen_context.h"

#include "core/game.h"

namespace lingfu {

Services services_of(Game& game) {
  return Services{
      game.game_clock, game.global,        game.bus,        game.player, game.bag,     game.shop,
      game.fight,      game.fuzhuan_store, game.io,         game.ad,     game.saves(), game.clock(),
      game.random(),   game.time_client(), game.store_sdk()};
}

}  // namespace lingfu
