// The time service's answer, as both screens handle it: parsed, checked against the clock,
// and the first one loads the game.
#include <QByteArray>
#include <memory>

#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/flow/time_answer.h"
#include "core/tools/time_tool.h"
#include "play.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lingfu;
  static IoTool io(fuzz::scratch_dir("time"), fuzz::kPassphrase);
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)parse_time_answer(body);
  fuzz::FixedClock clock;
  io.set_saving_open(false);
  Global global(io);
  handle_time_answer(global, clock, body, TimeScreen::Start);
  handle_time_answer(global, clock, body, TimeScreen::Main);
  return 0;
}
