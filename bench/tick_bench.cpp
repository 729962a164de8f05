// What one active cultivation tick costs.
//
// With saving open, a tick with eight stones in use rewrites ten files: each stone, the current
// technique and the player, made durable together at the end of the tick's turn. That is set
// against ten plain file replacements of the same bytes (write beside, fdatasync, rename over),
// and against one durable replace of a single file of the same total size (the physical limit
// of making those bytes durable), each run in turn within the same loop so that the disk's mood
// hits both alike; a variant of the ten-file baseline also flushes the directory, which is what
// makes a rename itself survive a power cut. The tick returns with its saves renamed into place
// (a killed process keeps them) and its directories are flushed on the store's thread after it:
// `tick_us` is what the tick costs the game, `durable_us` adds the wait until that flush ends
// (what a power cut needs), and the baseline always runs after it. With saving closed only the
// tick's logic is left.
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/flow/xiulian_tick.h"
#include "platform/sealed_store.h"
#include "posix_replace.h"
#include "support/fakes.h"

namespace {

using lingfu::Gongfa;
using lingfu::GongfaPtr;
using lingfu::Lingshi;
using lingfu::LingshiPtr;
using lingfu::bench::posix_replace;
using lingfu::testing::TestGame;

constexpr int kStones = 8;

// The end of the tick's turn: its saves become durable (builds that wrote each save at once
// have no flush).
template <class Io>
void end_turn(Io& io) {
  if constexpr (requires { io.flush(); }) io.flush();
}

// Waits until the tick's saves would also survive a power cut: its directories are flushed on
// the store's thread after the tick returns. Waited for apart from both sides, so that this
// flush never runs during the baseline (it would slow the baseline and flatter the ratio).
template <class Io>
void until_durable(Io& io) {
  if constexpr (requires { io.store().wait_durable(); }) io.store().wait_durable();
}

QTemporaryDir& scratch() {
  static QTemporaryDir dir(QDir::tempPath() + "/lingfu-tick-bench-XXXXXX");
  return dir;
}

// A placed technique that stays in its breakthrough, eight level-9 stones that never run dry and
// a rested player, so that every tick is a cultivating one that draws on every stone.
struct Rig {
  explicit Rig(const QString& dir, bool saving) : t(dir) {
    if (saving) t.confirm_clock();
    lingfu::Game& game = *t.game;
    auto g = std::make_shared<Gongfa>(game.saves());
    t.random.push(496);  // 天: the largest record
    g->create_gongfa_by_level(9);
    g->gongfa_tupo_time = int64_t{1} << 40;
    g->gongfa_main_total_num = g->base_total_num;
    g->gongfa_site = QStringLiteral("bag");
    game.player.player_curr_level = 8;
    if (!game.player.select_xiulian_gongfa(g)) std::abort();
    for (int i = 0; i < kStones; ++i) {
      auto s = std::make_shared<Lingshi>(game.saves(), 9);
      t.random.push(90);
      s->open_lingshi();
      s->lingshi_curr_lingqi = int64_t{1} << 50;
      game.bag.lingshi_has_open.push_back(s);
      game.player.used_open_lingshi.push_back(s);
    }
    tick = std::make_unique<lingfu::XiulianTick>(game.player);
    stones = game.player.used_open_lingshi;
  }
  void run() {
    t.game->player.playe_curr_pl_num = 50;  // never tired
    tick->tick();
    end_turn(t.game->io);
  }
  // The save paths one tick writes.
  std::vector<QString> written() const {
    std::vector<QString> out;
    for (const LingshiPtr& s : stones) out.push_back("lingshi/" + s->lingshi_save_name);
    out.push_back("gongfa/" + t.game->player.player_curr_gongfa->gongfa_save_name);
    out.push_back(lingfu::PlayerInfo::kSavePath);
    return out;
  }

  TestGame t;
  std::unique_ptr<lingfu::XiulianTick> tick;
  lingfu::LingshiList stones;
};

void tick_vs_posix(benchmark::State& state, bool sync_dir) {
  const QString base = scratch().path() + (sync_dir ? "/durable" : "/plain");
  Rig rig(base + "/game", true);
  rig.run();  // the key for this run's salt is derived here, once
  // The bytes the tick left on disk, one file each, written plainly beside them.
  const std::string dir = QFile::encodeName(base + "/posix").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  std::vector<std::pair<std::string, QByteArray>> files;
  int64_t bytes = 0;
  for (const QString& p : rig.written()) {
    QFile f(rig.t.game->io.file_for(p));
    if (!f.open(QIODevice::ReadOnly)) {
      state.SkipWithError("the tick wrote no file");
      return;
    }
    files.emplace_back(dir + "/" + QFile::encodeName(QString(p).replace('/', '_')).toStdString(),
                       f.readAll());
    bytes += files.back().second.size();
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration ticking{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    rig.run();
    const auto t1 = Clock::now();
    until_durable(rig.t.game->io);
    const auto t2 = Clock::now();
    for (const auto& [file, content] : files) {
      if (!posix_replace(dir, file, content, sync_dir)) {
        state.SkipWithError("write failed");
        return;
      }
    }
    ticking += t1 - t0;
    plain += Clock::now() - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["tick_us"] = std::chrono::duration<double, std::micro>(ticking).count() / n;
  state.counters["posix_us"] = std::chrono::duration<double, std::micro>(plain).count() / n;
  state.counters["ratio"] = static_cast<double>(ticking.count()) / static_cast<double>(plain.count());
}

// The tick and all its saves against one durable replace of one file holding all their bytes.
void BM_active_tick_vs_one_write(benchmark::State& state) {
  const QString base = scratch().path() + "/one";
  Rig rig(base + "/game", true);
  rig.run();
  QByteArray total;
  for (const QString& p : rig.written()) {
    QFile f(rig.t.game->io.file_for(p));
    if (!f.open(QIODevice::ReadOnly)) {
      state.SkipWithError("the tick wrote no file");
      return;
    }
    total += f.readAll();
  }
  const std::string dir = QFile::encodeName(base + "/posix").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  using Clock = std::chrono::steady_clock;
  Clock::duration ticking{}, settling{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    rig.run();
    const auto t1 = Clock::now();
    until_durable(rig.t.game->io);
    const auto t2 = Clock::now();
    if (!posix_replace(dir, dir + "/tick", total, true)) {
      state.SkipWithError("write failed");
      return;
    }
    ticking += t1 - t0;
    settling += t2 - t1;
    plain += Clock::now() - t2;
  }
  auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["bytes"] = static_cast<double>(total.size());
  state.counters["tick_us"] = us(ticking);
  state.counters["durable_us"] = us(ticking + settling);  // until its directories are flushed too
  state.counters["one_write_us"] = us(plain);
  state.counters["ratio"] = us(ticking) / us(plain);
  state.counters["ratio_durable"] = us(ticking + settling) / us(plain);
}

void BM_active_tick_vs_posix(benchmark::State& state) { tick_vs_posix(state, false); }
void BM_active_tick_vs_posix_dir_sync(benchmark::State& state) { tick_vs_posix(state, true); }

void BM_active_tick_saving_closed(benchmark::State& state) {
  Rig rig(scratch().path() + "/closed", false);
  for (auto _ : state) rig.run();
  if (rig.t.game->player.used_open_lingshi.size() != kStones) state.SkipWithError("a stone ran dry");
}

BENCHMARK(BM_active_tick_vs_one_write)->Unit(benchmark::kMicrosecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_active_tick_vs_posix)->Unit(benchmark::kMicrosecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_active_tick_vs_posix_dir_sync)->Unit(benchmark::kMicrosecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_active_tick_saving_closed)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
