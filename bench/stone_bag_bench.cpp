// The bag's stone tab with 10 and with 10 000 opened stones, offscreen at the default window
// size. Goals: opening the tab under 100 ms; a scrolling frame under 4 ms. Wall time per
// iteration.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "support/fakes.h"
#include "support/stones.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/recycler_list.h"
#include "ui/screen_context.h"
#include "ui/shell.h"
#include "ui/shop/bag_lingshi_page.h"
#include "ui/shop/bag_screen.h"
#include "ui/style.h"
#include "window_bench.h"

namespace {

using namespace lingfu;

struct Scene {
  explicit Scene(int stones) {
    style::load_game_font();
    // Some weeks in: sealed stones of every level, so even ten opened ones leave a page to scroll.
    for (int64_t level = 1; level <= 9; ++level) t.game->bag.lingshi_not_open[BagInfo::level_key(level)] = 100;
    testing::add_opened_stones(*t.game, stones, 1000, 4, 8);
    window = std::make_unique<GameWindow>(*t.game);
    main = window->shell().show_main_screen();
    main->second_timer().stop();
    exposed = bench::show_exposed(window.get(), window->viewport());
  }
  // What pressing 背包 does: the bag opens on its stone tab, laid out and painted once.
  BagLingshiPage* open() {
    auto* bag = new BagScreen(services_of(*t.game));
    main->open_in_work_panel(bag);
    QApplication::processEvents();
    window->viewport()->repaint();
    return bag->lingshi_page();
  }
  void close() {
    main->close_work_panel();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  testing::TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main;
  bool exposed = false;
};

void BM_OpenBagStoneTab(benchmark::State& state) {
  Scene s(int(state.range(0)));
  bench::FrameCount count(s.window->viewport());
  for (auto _ : state) {
    s.open();
    state.PauseTiming();
    s.close();
    state.ResumeTiming();
  }
  bench::expect_frames(state, s.exposed, count);
}
BENCHMARK(BM_OpenBagStoneTab)->Arg(10)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A finger's drag: 40 game pixels a frame down the list and back, cards rebound as rows come
// in, and the window painted as the player sees it.
void BM_ScrollBagStoneTab(benchmark::State& state) {
  Scene s(int(state.range(0)));
  BagLingshiPage* page = s.open();
  QScrollBar* bar = page->scroll_area()->verticalScrollBar();
  int step = 40;
  bench::FrameCount count(s.window->viewport());
  for (auto _ : state) {
    bench::drag_frame(bar, step);
    QApplication::processEvents();
    s.window->viewport()->repaint();
  }
  bench::expect_frames(state, s.exposed, count);
  state.counters["reach"] = bar->maximum();
  state.counters["cards"] = page->lingshi_cards().size();
}
BENCHMARK(BM_ScrollBagStoneTab)->Arg(10)->Arg(10000)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
