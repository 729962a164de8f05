// The start of play over a data directory with 10 and with 10,000 opened stones, warm and cold
// page cache (cold: every save file dropped from the cache before each run).
//   BM_FirstFrame: from building the game to the start screen's first frame in the window, the
//     time answer coming one turn of the event loop after it is asked for (the time service on
//     loopback). Goal: 10,000 stones at most 1.2x 10 stones.
//   BM_FullLoad: the start-of-play load alone. Goal: 10,000 stones under 100 ms warm.
// Wall time per iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <map>
#include <memory>

#include "core/state/global.h"
#include "platform/sealed_store.h"
#include "support/fakes.h"
#include "support/stones.h"
#include "ui/game_window.h"
#include "ui/shell.h"
#include "ui/style.h"
#include "window_bench.h"

namespace {

using namespace lingfu;

// One saved game per number of stones, made once for all the runs.
testing::TestGame& saved_game(int stones) {
  static std::map<int, std::unique_ptr<testing::TestGame>> games;
  auto& t = games[stones];
  if (!t) {
    t = std::make_unique<testing::TestGame>();
    t->confirm_clock();
    t->game->global.load_game_info();
    testing::add_opened_stones(*t->game, stones, 1000, 4, 8);
    for (const auto& s : t->game->bag.lingshi_has_open) s->save_lingshi_info();
    t->game->bag.save_bag_info();
    t->game->io.flush();
    t->game->io.store().wait_durable();
    t->game.reset();
  }
  return *t;
}

void drop_from_cache(const QString& dir) {
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const int fd = ::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void BM_FirstFrame(benchmark::State& state) {
  style::load_game_font();
  testing::TestGame& t = saved_game(static_cast<int>(state.range(0)));
  const bool cold = state.range(1) != 0;
  bool loaded = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) drop_from_cache(t.dir);
    const int asked = t.time.requests;
    state.ResumeTiming();
    auto game = t.reopen();
    auto window = std::make_unique<GameWindow>(*game);
    bench::FrameCount seen(window->viewport());
    window->show();
    window->shell().show_start_screen();
    bool answered = false;
    for (;;) {
      if (!answered && t.time.requests > asked) {
        answered = true;
        QTimer::singleShot(0, &t.time, [&t] { t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000)); });
      }
      if (answered && seen.frames > 0) break;
      QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    state.PauseTiming();
    QApplication::processEvents();  // the answer, if the frame came first
    loaded = loaded && game->global.has_load_game;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    game.reset();
    state.ResumeTiming();
  }
  if (!loaded) state.SkipWithError("the time answer did not load the game");
}
BENCHMARK(BM_FirstFrame)
    ->ArgsProduct({{10, 10000}, {0, 1}})
    ->ArgNames({"stones", "cold"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FullLoad(benchmark::State& state) {
  testing::TestGame& t = saved_game(static_cast<int>(state.range(0)));
  const bool cold = state.range(1) != 0;
  size_t stones = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) drop_from_cache(t.dir);
    auto game = t.reopen();
    state.ResumeTiming();
    game->global.load_game_info();
    state.PauseTiming();
    stones = game->bag.lingshi_has_open.size();
    game.reset();
    state.ResumeTiming();
  }
  if (stones != static_cast<size_t>(state.range(0))) state.SkipWithError("not every stone loaded");
}
BENCHMARK(BM_FullLoad)
    ->ArgsProduct({{10, 10000}, {0, 1}})
    ->ArgNames({"stones", "cold"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
