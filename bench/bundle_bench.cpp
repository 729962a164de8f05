// Export and import of a big game (10,000 opened stones, 1,000 made talismans with their
// pictures) against copying the same bytes durably: the export against writing the bundle's
// bytes as one durable file, the import against copying every file of the game into a fresh
// directory and flushing them all (in parallel, as the import does).
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>

#include "core/game.h"
#include "core/game_bundle.h"
#include "platform/durable_file.h"
#include "platform/game_swap.h"
#include "support/fakes.h"

namespace {

using namespace lingfu;
using lingfu::testing::kTestPassphrase;
using lingfu::testing::TestGame;
using Clock = std::chrono::steady_clock;

struct Big {
  TestGame t;
  QString bundle_file;
  bundle::Contents contents;
  qint64 bytes = 0;
  Big() {
    Game& game = *t.game;
    t.confirm_clock();
    for (int i = 0; i < 10000; ++i) {
      auto s = std::make_shared<Lingshi>(game.saves(), 1 + i % 9);
      t.random.push(90);
      s->open_lingshi();
      s->save_lingshi_info();
      game.bag.add_open_lingshi(s);
      if (i % 2000 == 1999) game.io.flush();
    }
    game.bag.save_bag_info();
    // A paper with a few strokes, as a made talisman's picture is.
    QImage paper(1200, 2158, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 1000; ++i) {
      paper.fill(QColor(238, 220, 170));
      QPainter p(&paper);
      p.setPen(QPen(QColor(180, 30, 30), 24));
      for (int k = 0; k < 6; ++k) p.drawLine(100 + 37 * ((i + k) % 23), 200 + 250 * k, 1000 - 29 * (k + i % 7), 300 + 240 * k);
      p.end();
      MadeFuzhuan made = game.fuzhuan_store.make_maked_fuzhuan(QStringLiteral("金气符"), 1 + i % 4, {});
      game.fuzhuan_store.save_picture(made.save_name, paper);
      game.fuzhuan_store.save_new_maked_fuzhuan(made);
    }
    game.io.flush();
    bundle_file = t.dir + "/../game.lfb";
    game_bundle::export_to(game, bundle_file, 1);
    bytes = QFileInfo(bundle_file).size();
    contents = game_bundle::open_file(game.io, bundle_file).contents;
  }
};

Big& big() {
  static Big b;
  return b;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_export(benchmark::State& state) {
  Big& b = big();
  double ours = 0, base = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    game_bundle::export_to(*b.t.game, b.bundle_file, 2);
    auto t1 = Clock::now();
    QFile f(b.bundle_file);
    f.open(QIODevice::ReadOnly);
    const QByteArray same = f.readAll();
    auto t2 = Clock::now();
    durable::write_file(b.t.dir + "/../copy.lfb", same);
    auto t3 = Clock::now();
    ours += ms(t1 - t0);
    base += ms(t3 - t2);
  }
  state.counters["export_ms"] = ours / state.iterations();
  state.counters["durable_copy_ms"] = base / state.iterations();
  state.counters["ratio"] = ours / base;
  state.counters["bundle_MiB"] = double(b.bytes) / (1 << 20);
}

void BM_import(benchmark::State& state) {
  Big& b = big();
  b.t.game.reset();
  double ours = 0, base = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    game_bundle::install(b.t.dir, kTestPassphrase, b.contents, "bench");
    auto t1 = Clock::now();
    // The same files copied into a fresh directory, every one flushed, then the directories.
    const QString to = b.t.dir + "/../copied";
    QDir(to).removeRecursively();
    auto t2 = Clock::now();
    for (const char* d : game_swap::kGameDirs) {
      QDir().mkpath(to + '/' + d);
      for (const QString& f : QDir(b.t.dir + '/' + d).entryList(QDir::Files)) QFile::copy(b.t.dir + '/' + d + '/' + f, to + '/' + d + '/' + f);
    }
    game_swap::sync_tree(to);
    auto t3 = Clock::now();
    QDir(b.t.dir + "/backups").removeRecursively();
    ours += ms(t1 - t0);
    base += ms(t3 - t2);
  }
  state.counters["import_ms"] = ours / state.iterations();
  state.counters["durable_copy_ms"] = base / state.iterations();
  state.counters["ratio"] = ours / base;
}

BENCHMARK(BM_export)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_import)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
