// 30 game days of the craft-and-fight strategy through the real core: the whole simulation,
// saves sealed on disk once a day, a stage a day. `ratio` is game time over real time.
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>

#include "simulator.h"

namespace {

void BM_thirty_days_fight(benchmark::State& state) {
  lingfu::sim::Options o;
  o.strategy = lingfu::sim::Strategy::Fight;
  o.days = 30;
  o.seed = 7;
  int64_t simulated = 0;
  double real = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const lingfu::sim::Result r = lingfu::sim::run(o);
    real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += r.simulated_seconds;
    benchmark::DoNotOptimize(r.days.back().realm);
  }
  state.counters["game_days"] = static_cast<double>(simulated) / 86400.0 / static_cast<double>(state.iterations());
  state.counters["ratio"] = real > 0 ? static_cast<double>(simulated) / real : 0;
}
BENCHMARK(BM_thirty_days_fight)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
