// What the cultivation panel's forecast costs: a whole day ahead (86,400 seconds) played on a
// plain copy, set against the live tick (saving closed, so only its logic) over the same day.
//
// The rig is the dearest day there is: a technique that stays in its breakthrough and six
// stones that never run dry, so no second ends the run early and every cultivating second
// draws on every stone; auto-fill is on over `candidates` further opened stones, which the
// copy takes along. `real_day_ms` is measured first; the forecast's `ratio` is live over copy.
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/flow/xiulian_forecast.h"
#include "core/flow/xiulian_tick.h"
#include "core/game.h"
#include "support/fakes.h"

namespace {

using lingfu::Gongfa;
using lingfu::Lingshi;
using lingfu::testing::TestGame;

constexpr int64_t kDay = lingfu::kForecastMaxSeconds;
constexpr int kSlots = 6;

struct Rig {
  explicit Rig(int candidates) {
    lingfu::Game& game = *t.game;
    auto g = std::make_shared<Gongfa>(game.saves());
    t.random.push(496);  // 天: six slots
    g->create_gongfa_by_level(5);
    g->gongfa_tupo_time = int64_t{1} << 40;
    g->gongfa_main_total_num = g->base_total_num;
    g->gongfa_site = QStringLiteral("bag");
    game.player.player_curr_level = 4;
    if (!game.player.select_xiulian_gongfa(g)) std::abort();
    for (int i = 0; i < kSlots + candidates; ++i) {
      auto s = std::make_shared<Lingshi>(game.saves(), 1 + i % 9);
      t.random.push(90);
      s->open_lingshi();
      s->lingshi_curr_lingqi = int64_t{1} << 50;
      game.bag.lingshi_has_open.push_back(s);
    }
    game.player.auto_use_lingshi = true;
    tick = std::make_unique<lingfu::XiulianTick>(game.player);
    if (game.player.used_open_lingshi.size() != kSlots) std::abort();
  }
  TestGame t;
  std::unique_ptr<lingfu::XiulianTick> tick;
};

using Steady = std::chrono::steady_clock;
// The live day's cost by the number of candidates, for the forecast's ratio.
std::map<int64_t, double> live_day_ns;

double ns_per_iteration(Steady::duration d, const benchmark::State& state) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
         static_cast<double>(state.iterations());
}

void BM_live_tick_day(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  Steady::duration spent{};
  const lingfu::Gongfa& g = *rig.t.game->player.player_curr_gongfa;
  const int64_t cultivated = g.gongfa_tupo_time_used;
  for (auto _ : state) {
    const auto t0 = Steady::now();
    for (int64_t s = 0; s < kDay; ++s) rig.tick->tick();
    spent += Steady::now() - t0;
  }
  // Half of every day cultivates, half rests.
  if (g.gongfa_tupo_time_used - cultivated != kDay / 2 * state.iterations()) state.SkipWithError("the live tick idled");
  const double ns = ns_per_iteration(spent, state);
  live_day_ns[state.range(0)] = ns;
  state.counters["day_ms"] = ns * 1e-6;
  state.counters["second_us"] = ns * 1e-3 / static_cast<double>(kDay);
}

void BM_forecast_day(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  Steady::duration spent{};
  for (auto _ : state) {
    const auto t0 = Steady::now();
    const lingfu::XiulianForecast f =
        lingfu::forecast_xiulian(lingfu::XiulianCopy::of(rig.t.game->player, rig.tick->in_xiulian), kDay);
    spent += Steady::now() - t0;
    if (f.seconds_run != kDay) {
      state.SkipWithError("the forecast ended before the day did");
      break;
    }
  }
  const double ns = ns_per_iteration(spent, state);
  state.counters["day_ms"] = ns * 1e-6;
  state.counters["second_ns"] = ns / static_cast<double>(kDay);
  if (auto it = live_day_ns.find(state.range(0)); it != live_day_ns.end()) state.counters["ratio"] = it->second / ns;
}

BENCHMARK(BM_live_tick_day)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_forecast_day)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
