// The bag's technique tab with 10 and with 1000 books, at the default window, offscreen.
// Goals: opening the tab under 100 ms and a scrolling frame under 4 ms, both within 1.5x of the
// same with 10 books. Time is wall time per opening or per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "core/game.h"
#include "support/fakes.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/screen_context.h"
#include "ui/shop/bag_screen.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "ui/widgets/gongfa_card.h"
#if __has_include("ui/recycler_list.h")
#include "ui/recycler_list.h"
#include "window_bench.h"
#endif

namespace {

using namespace lingfu;

struct Bag {
  explicit Bag(int books) {
    style::load_game_font();
    t.clock.set_local({2026, 3, 14, 8, 30, 0});
    t.confirm_clock();
    for (int i = 0; i < books; ++i) {
      Gongfa g(t.game->saves());
      g.create_gongfa_by_level(1 + i % 3);
      g.gongfa_site = QStringLiteral("bag");
      g.save_gongfa_info();
      t.game->bag.has_gongfa_info.append(g.gongfa_save_name);
    }
    window = std::make_unique<GameWindow>(*t.game);
    main = new MainScreen(services_of(*t.game), window->stage());
    exposed = bench::show_exposed(window.get(), window->viewport());
    window->stage()->stop_frames();  // frames by hand only
    main->second_timer().stop();
    QApplication::processEvents();
  }
  // The bag opened into the work panel, on its first tab, as the player finds it.
  BagScreen* open_bag() {
    auto* s = new BagScreen(services_of(*t.game));
    main->open_in_work_panel(s);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return s;
  }
  // What the player waits for: the tab's cards made, laid out and on screen.
  void show_frame() {
    QApplication::processEvents();
    window->viewport()->repaint();
  }
  testing::TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main;
  bool exposed = false;
};

void BM_OpenBagTechniqueTab(benchmark::State& state) {
  Bag b(int(state.range(0)));
  bench::FrameCount count(b.window->viewport());
  for (auto _ : state) {
    state.PauseTiming();
    BagScreen* s = b.open_bag();
    b.show_frame();
    state.ResumeTiming();
    s->press_tab(BagScreen::kGongfaTab);
    b.show_frame();
  }
  bench::expect_frames(state, b.exposed, count, 2.0);
}
BENCHMARK(BM_OpenBagTechniqueTab)->Arg(10)->Arg(1000)->MinTime(0.5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A finger drags the list by 40 game pixels a frame, down to the end and back.
void BM_ScrollBagTechniqueTab(benchmark::State& state) {
  Bag b(int(state.range(0)));
  BagScreen* s = b.open_bag();
  s->press_tab(BagScreen::kGongfaTab);
  b.show_frame();
  QScrollBar* bar = s->gongfa_page()->scroll_area()->verticalScrollBar();
  int step = 40;
  bench::FrameCount count(b.window->viewport());
  for (auto _ : state) {
    bench::drag_frame(bar, step);
    b.show_frame();
  }
  bench::expect_frames(state, b.exposed, count);
}
BENCHMARK(BM_ScrollBagTechniqueTab)->Arg(10)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
