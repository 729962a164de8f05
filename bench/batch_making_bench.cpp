// Batch making at paper level 9 (10^8 energy per point): one copy and a million copies must
// take the same time within 1.5x, since the copies the stocks allow are found at once and
// spent together. Saving is closed, as it is before the clock is confirmed: the store's and the
// inventory's documents are built but not written.
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/crafting/batch_making.h"
#include "core/game.h"
#include "core/model/gongfa.h"
#include "support/fakes.h"

namespace {

using namespace lingfu;
using lingfu::testing::TestGame;

void BM_batch_making(benchmark::State& state) {
  const int64_t copies = state.range(0);
  TestGame t;
  Game& g = *t.game;
  auto gongfa = std::make_shared<Gongfa>(g.saves());
  gongfa->gongfa_main_total_num = int64_t{1} << 52;
  gongfa->gongfa_curr_total_num = gongfa->gongfa_main_total_num;
  g.player.all_xiulian_gongfa.at(0) = gongfa;

  FuzhuanLine line;
  line.line_name = QStringLiteral("金灵液：九级");
  for (int i = 0; i < 10; ++i) line.line_points.emplace_back(i, 0);
  const MadeFuzhuanPtr record = g.fuzhuan_store.save_new_maked_fuzhuan(
      g.fuzhuan_store.make_maked_fuzhuan(QStringLiteral("九级解灵符"), 1, {line, line, line}));
  const auto plan = BatchPlan::of(record);

  for (auto _ : state) {
    g.player.player_used_lingqi = 0;
    g.bag.zhiju_l9["paper"] = copies;
    g.bag.zhiju_l9["jin"] = 30 * copies;
    g.bag.zhiju_pen["l9"] = {10 * copies, 10 * copies, 10 * copies};
    const BatchResult r = make_batch(*plan, copies, g.fuzhuan_store, g.bag, g.player);
    if (r.made != copies) state.SkipWithError("the stocks ran short");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_batch_making)->Arg(1)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
