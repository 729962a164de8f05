/*
 * Hands the parts of the whole game to the time-answer handler and the main tick, then counts
 * ticks to space out the time signal and the clock re-check.
 */
#include "core/start_of_play.h"

#include "core/game.h"
#include "platform/time_client.h"

namespace lingfu {

bool handle_time_answer(Game& game, const QByteArray& body, TimeScreen screen) {
  return handle_time_answer(game.global, game.clock(), body, screen);
}

MainTick::MainTick(Game& game) : MainTick(game.global, game.bus, game.clock(), game.time_client()) {}

void MainTick::tick() {
  global_.record_last_save_time(clock_.now_unix());
  ++counter_;
  if (counter_ % 3 == 0) emit bus_.time_changed();
  // Thirty is a multiple of three, so this tick has also raised `time_changed`.
  if (counter_ >= kRecheckEvery) {
    global_.check_time_fail();
    time_client_.request();
    counter_ = 0;
  }
}

}  // namespace lingfu
