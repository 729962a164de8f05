// Frames of the main screen at the default window size, offscreen, with the sky drifting.
// Goal: under 4 ms a frame; the Time column is wall time per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "support/fakes.h"
#include "ui/game_window.h"
#include "ui/main/alert_box.h"
#include "ui/main/main_screen.h"
#include "ui/shell.h"
#include "ui/style.h"
#include "window_bench.h"

namespace {

using lingfu::GameWindow;
using lingfu::MainScreen;
namespace bench = lingfu::bench;

struct Scene {
  Scene() {
    lingfu::style::load_game_font();
    window = std::make_unique<GameWindow>(*t.game);
    main = window->shell().show_main_screen();
    exposed = bench::show_exposed(window.get(), window->viewport());
    frame();  // the first frame draws the sky pictures and the widget cache
  }
  void frame() {
    main->advance_frame(1.0 / 60);
    window->viewport()->repaint();
  }
  lingfu::testing::TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main;
  bool exposed = false;
};

// Only the sky moves: the widgets come from the proxy's cache.
void BM_MainScreenFrame(benchmark::State& state) {
  Scene s;
  bench::FrameCount count(s.window->viewport());
  for (auto _ : state) s.frame();
  bench::expect_frames(state, s.exposed, count);
}
BENCHMARK(BM_MainScreenFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sky moves and the alert fades: part of the widget cache is drawn again every frame.
void BM_MainScreenFrameWithAlert(benchmark::State& state) {
  Scene s;
  s.t.game->bus.set_alert_info_func(MainScreen::kLingqiShortText);
  int i = 0;
  bench::FrameCount count(s.window->viewport());
  for (auto _ : state) {
    s.window->shell().alert()->set_fade((i++ % 60) / 60.0);
    s.frame();
  }
  bench::expect_frames(state, s.exposed, count);
}
BENCHMARK(BM_MainScreenFrameWithAlert)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
