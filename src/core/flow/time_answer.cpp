/*
 * Checks a network time against the local clock, then loads the game, or saves it if already
 * loaded.
 */
#include "core/flow/time_answer.h"

#include "core/state/global.h"
#include "core/tools/time_tool.h"

namespace lingfu {

bool handle_time_answer(Global& g, const Clock& clock, const QByteArray& body, TimeScreen screen) {
  const std::optional<int64_t> net = parse_time_answer(body);
  if (!net) return false;
  g.time_on_net = *net;
  const double gap = clock.now_unix() - static_cast<double>(*net);
  const bool pass = gap > -kTimeWindow && gap < kTimeWindow;
  if (pass) g.set_last_save_time(*net);
  // The main screen still saves or loads outside the window; only the last save time is withheld.
  if (screen == TimeScreen::Start && !pass) return false;
  if (g.has_load_game) {
    g.save_global_info();
  } else {
    g.load_game_info();
  }
  return pass;
}

}  // namespace lingfu
