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
#include "platform/generations.h"
#include "platform/sealed_store.h"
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

// The import as it was first built, for the figures before: the documents through the store's
// commit (with its backup handling and a flush per file), the pictures through QFile.
bool install_through_store(const QString& data_dir, const bundle::Contents& contents, const QString& backup_name) {
  const game_swap::Staged staged = game_swap::begin(data_dir);
  if (!staged.ok) return false;
  QByteArray salt;
  if (durable::read_file(data_dir + "/store.salt", 4096, &salt) == durable::Got::Ok)
    durable::write_file(staged.dir + "/store.salt", salt);
  {
    SealedStore store(kTestPassphrase, staged.dir);
    if (contents.entries.size() > 512) store.set_barrier(SealedStore::Barrier::FileSystem);
    std::vector<SealedStore::Write> writes;
    for (const bundle::Entry& e : contents.entries) {
      if (game_bundle::is_document(e.name)) {
        writes.push_back({e.name, e.bytes});
      } else {
        QFile f(staged.dir + '/' + e.name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(e.bytes) != e.bytes.size()) return false;
      }
    }
    if (!store.commit(writes).ok()) return false;
    store.wait_durable();
  }
  QFile::remove(staged.dir + "/store.salt");
  return game_swap::commit(data_dir, backup_name);
}

// The same files copied into a fresh directory, every one flushed, then the directories.
double durable_copy_ms(const QString& from) {
  const QString to = from + "/../copied";
  QDir(to).removeRecursively();
  auto t0 = Clock::now();
  for (const char* d : game_swap::kGameDirs) {
    QDir().mkpath(to + '/' + d);
    for (const QString& f : QDir(from + '/' + d).entryList(QDir::Files)) QFile::copy(from + '/' + d + '/' + f, to + '/' + d + '/' + f);
  }
  game_swap::sync_tree(to);
  return ms(Clock::now() - t0);
}

// Before and after in one run, each against the copy made right after it.
void BM_import_before_and_after(benchmark::State& state) {
  Big& b = big();
  b.t.game.reset();
  double before = 0, after = 0, copy_before = 0, copy_after = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    install_through_store(b.t.dir, b.contents, "bench");
    before += ms(Clock::now() - t0);
    copy_before += durable_copy_ms(b.t.dir);
    QDir(b.t.dir + "/backups").removeRecursively();
    t0 = Clock::now();
    game_bundle::install(b.t.dir, kTestPassphrase, b.contents, "bench");
    after += ms(Clock::now() - t0);
    copy_after += durable_copy_ms(b.t.dir);
    QDir(b.t.dir + "/backups").removeRecursively();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["before_ms"] = before / n;
  state.counters["after_ms"] = after / n;
  state.counters["before_ratio"] = before / copy_before;
  state.counters["after_ratio"] = after / copy_after;
  state.counters["durable_copy_ms"] = (copy_before + copy_after) / (2 * n);
}

// A start's generation of the big game: the links, taken on the taker's thread, and what the
// game's thread pays to start it.
void BM_generation_take(benchmark::State& state) {
  Big& b = big();
  b.t.game.reset();
  double take = 0, start = 0, prune = 0;
  qint64 when = 1767000000000;
  for (auto _ : state) {
    auto t0 = Clock::now();
    generations::take(b.t.dir, ++when);
    take += ms(Clock::now() - t0);
    t0 = Clock::now();
    generations::prune(b.t.dir, when);
    prune += ms(Clock::now() - t0);
    generations::Taker taker;
    t0 = Clock::now();
    taker.start(b.t.dir, ++when, generations::kStartPrefix, nullptr);
    start += ms(Clock::now() - t0);
    taker.wait();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["take_ms"] = take / n;
  state.counters["prune_ms"] = prune / n;
  state.counters["game_thread_ms"] = start / n;
  state.counters["kept_MiB"] = double(generations::bytes_used(b.t.dir)) / (1 << 20);
  QDir(b.t.dir + "/backups").removeRecursively();
}

void BM_import(benchmark::State& state) {
  Big& b = big();
  b.t.game.reset();
  // What making the big game left unflushed is not the import's to pay.
  game_swap::sync_tree(b.t.dir);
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
BENCHMARK(BM_import_before_and_after)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_generation_take)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
