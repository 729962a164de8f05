#include "core/start_of_play.h"

#include "core/game.h"
#include "platform/time_client.h"

namespace lingfu {

bool handle_time_answer(Game& game, const QByteArray& body, TimeScreen screen) {
  return handle_time_answer(game.global, game.clock(), body, screen);
}

void MainTick::tick() {
  game_.global.record_last_save_time(game_.clock().now_unix());
  ++counter_;
  if (counter_ % 3 == 0) emit game_.bus.time_changed();
  if (counter_ >= kRecheckEvery) {
    game_.global.check_time_fail();
    game_.time_client().request();
    counter_ = 0;
  }
}

}  // namespace lingfu
