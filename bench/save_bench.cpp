// What a save costs against the plainest durable file replacement.
//
// save_event seals the document, checks that the current file opens, writes the new version
// into the storage of the old backup, flushes it (fdatasync), trades names with the current file
// (which so becomes the backup) and flushes the directory. The plain baseline writes the same
// JSON text to a new file beside, flushes it, renames it over and flushes the directory: without
// that last flush the rename itself may not survive a power cut. That is the "same durability";
// the backup and the check are our extra work and count against us. The store flushes the
// directory on its own thread after the save returns and the next save waits for it, so
// BM_save_event, one save after another, pays all of it; where a save and the baseline take
// turns, the store's flush is waited for apart from both (it would otherwise slow the baseline)
// and the ratio is given for the save alone and with that wait. The baseline without the
// directory flush is measured too, for reference.
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/sealed_store.h"
#include "posix_replace.h"
#include "support/fakes.h"
#include "support/legacy_container.h"

namespace {

using lingfu::SealedStore;
using lingfu::bench::posix_replace;
using lingfu::testing::kTestPassphrase;
using lingfu::testing::TestGame;
using Clock = std::chrono::steady_clock;

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A save and the end of its turn (builds that wrote each save at once have no flush).
template <class Io>
void save_now(Io& io, const QJsonObject& doc, const QString& path) {
  io.save_event(doc, path);
  if constexpr (requires { io.flush(); }) io.flush();
}

// Until what the store has committed would also survive a power cut (builds that flushed the
// directories within the commit have nothing to wait for).
template <class Store>
void until_durable(Store& store) {
  if constexpr (requires { store.wait_durable(); }) store.wait_durable();
}

// A document the size of the larger service documents, around 1 KB as compact JSON.
QJsonObject sample_doc() {
  QJsonObject doc;
  QJsonObject stones;
  for (int l = 1; l <= 9; ++l) stones.insert(QStringLiteral("l%1").arg(l), 1000 * l + 7);
  doc.insert("lingshi_num", stones);
  QJsonArray gongfa_slots;
  for (int i = 0; i < 12; ++i)
    gongfa_slots.append(i % 3 == 0 ? QJsonValue() : QJsonValue(QString::number(1700000000 + i)));
  doc.insert("xiulian_gongfa_slots", gongfa_slots);
  doc.insert("player_name", QStringLiteral("无名修士"));
  doc.insert("player_used_lingqi", 123456789);
  doc.insert("player_realm", 5);
  doc.insert("last_save_time", 1767225600.5);
  QJsonObject tools;
  for (const char* k : {"bi_1", "bi_2", "bi_3", "mo_1", "mo_2", "mo_3", "zhi_1", "zhi_2", "zhi_3"})
    tools.insert(k, QJsonObject{{"num", 3}, {"naijiu", 95.5}, {"level", 2}});
  doc.insert("zhiju", tools);
  QJsonObject affinity;
  for (const char* k : {"jin", "mu", "shui", "huo", "tu", "feng", "lei", "yin", "yang", "sheng", "mie"})
    affinity.insert(k, 4);
  doc.insert("lingli_qinhe", affinity);
  QJsonArray owned;
  for (int i = 0; i < 10; ++i) owned.append(QString::number(1767225600123LL + i));
  doc.insert("gongfa_save_names", owned);
  return doc;
}

// One run's scratch directory on the file system of the temp dir (the same for both sides).
QTemporaryDir& scratch() {
  static QTemporaryDir dir(QDir::tempPath() + "/lingfu-save-bench-XXXXXX");
  return dir;
}

void BM_save_event(benchmark::State& state) {
  TestGame t(scratch().path() + "/game");
  t.confirm_clock();
  const QJsonObject doc = sample_doc();
  const QString path = QStringLiteral("auto_load_gs/player_info");
  save_now(t.game->io, doc, path);  // the key for this run's salt is derived here, once
  for (auto _ : state) save_now(t.game->io, doc, path);
  const auto size = QJsonDocument(doc).toJson(QJsonDocument::Compact).size();
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["doc_bytes"] = static_cast<double>(size);
  if (t.game->io.load_event(path) != doc) state.SkipWithError("the saved document does not read back");
}

void posix_bench(benchmark::State& state, bool sync_dir) {
  const std::string dir = QFile::encodeName(scratch().path() + "/plain").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  const std::string file = dir + "/player_info.json";
  const QByteArray bytes = QJsonDocument(sample_doc()).toJson(QJsonDocument::Compact);
  for (auto _ : state) {
    if (!posix_replace(dir, file, bytes, sync_dir)) {
      state.SkipWithError("write failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
  state.counters["doc_bytes"] = static_cast<double>(bytes.size());
}

void BM_posix_durable(benchmark::State& state) { posix_bench(state, true); }
void BM_posix_no_dir_sync(benchmark::State& state) { posix_bench(state, false); }

// Both sides in turn within one loop, so that a change of load on the machine hits both alike.
void BM_interleaved(benchmark::State& state) {
  TestGame t(scratch().path() + "/game2");
  t.confirm_clock();
  const QJsonObject doc = sample_doc();
  const QString path = QStringLiteral("auto_load_gs/player_info");
  save_now(t.game->io, doc, path);
  const std::string dir = QFile::encodeName(scratch().path() + "/plain2").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  const std::string file = dir + "/player_info.json";
  const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Compact);
  Clock::duration save{}, settle{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    save_now(t.game->io, doc, path);
    const auto t1 = Clock::now();
    until_durable(t.game->io.store());
    const auto t2 = Clock::now();
    if (!posix_replace(dir, file, bytes, true)) {
      state.SkipWithError("write failed");
      break;
    }
    save += t1 - t0;
    settle += t2 - t1;
    plain += Clock::now() - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = us(save) / n;
  state.counters["durable_us"] = us(save + settle) / n;
  state.counters["posix_us"] = us(plain) / n;
  state.counters["ratio"] = us(save) / us(plain);
  state.counters["ratio_durable"] = us(save + settle) / us(plain);
}

// One cultivation tick's saves, about 3.7 KB in all: 8 stones, the technique, the player.
std::vector<SealedStore::Write> tick_writes(int n) {
  std::vector<SealedStore::Write> w;
  auto doc = [n](int size) {
    QByteArray text = "{\"tick\":" + QByteArray::number(n) + ",\"pad\":\"";
    return text + QByteArray(size - text.size() - 2, 'x') + "\"}";
  };
  for (int i = 0; i < 8; ++i) w.push_back({QStringLiteral("lingshi/%1").arg(1767225600000LL + i), doc(250)});
  w.push_back({QStringLiteral("gongfa/1767225600999"), doc(700)});
  w.push_back({QStringLiteral("auto_load_gs/player_info"), doc(1000)});
  return w;
}

// A tick committed as one batch (with each kind of barrier), the same ten files each written
// on its own, and one durable replace of a file of the same total size, in turn in one loop.
void BM_tick(benchmark::State& state) {
  const QString root = scratch().path() + "/tick";
  SealedStore store(kTestPassphrase, root);
  SealedStore fs_store(kTestPassphrase, root + "-syncfs");
  fs_store.set_barrier(SealedStore::Barrier::FileSystem);
  SealedStore single(kTestPassphrase, root + "-single");
  const std::string dir = QFile::encodeName(scratch().path() + "/tick-plain").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  QByteArray total;
  for (const auto& w : tick_writes(0)) total += w.payload;
  for (SealedStore* s : {&store, &fs_store, &single}) s->commit(tick_writes(0));
  // Each side is timed until it returns; the store's directory flush after it is timed on its
  // own (`*_durable`), before the next side starts.
  Clock::duration batch{}, batch_settle{}, batch_fs{}, fs_settle{}, each{}, each_settle{}, plain{};
  auto settled = [](SealedStore& s, Clock::duration& into) {
    const auto t = Clock::now();
    until_durable(s);
    into += Clock::now() - t;
  };
  int n = 0;
  for (auto _ : state) {
    const auto writes = tick_writes(++n);
    const auto t0 = Clock::now();
    const bool ok = store.commit(writes).ok();
    batch += Clock::now() - t0;
    settled(store, batch_settle);
    const auto t1 = Clock::now();
    const bool ok_fs = fs_store.commit(writes).ok();
    batch_fs += Clock::now() - t1;
    settled(fs_store, fs_settle);
    const auto t2 = Clock::now();
    bool ok_each = true;
    for (const auto& w : writes) ok_each = single.write(w.save_path, w.payload) && ok_each;
    each += Clock::now() - t2;
    settled(single, each_settle);
    const auto t3 = Clock::now();
    const bool ok_plain = posix_replace(dir, dir + "/tick", total, true);
    plain += Clock::now() - t3;
    if (!ok || !ok_fs || !ok_each || !ok_plain) {
      state.SkipWithError("a write failed");
      break;
    }
  }
  const double iters = static_cast<double>(state.iterations());
  state.counters["total_bytes"] = static_cast<double>(total.size());
  state.counters["batch_us"] = us(batch) / iters;
  state.counters["syncfs_us"] = us(batch_fs) / iters;
  state.counters["each_us"] = us(each) / iters;
  state.counters["posix_us"] = us(plain) / iters;
  state.counters["ratio_batch"] = us(batch) / us(plain);
  state.counters["ratio_batch_durable"] = us(batch + batch_settle) / us(plain);
  state.counters["ratio_syncfs"] = us(batch_fs) / us(plain);
  state.counters["ratio_syncfs_durable"] = us(batch_fs + fs_settle) / us(plain);
  state.counters["ratio_each"] = us(each) / us(plain);
  state.counters["ratio_each_durable"] = us(each + each_settle) / us(plain);
}

// Loading 1,000 stones at a start: written in one run, over 100 runs, (the first format) over
// 100 runs each with its own salt, and that last directory again after one start of the game
// opened saving (which reseals what it read in the first format). The cost of a start includes
// its key derivations.
void BM_load_history(benchmark::State& state) {
  constexpr int kStones = 1000, kRuns = 100;
  const QString one = scratch().path() + "/load-1-run", many = scratch().path() + "/load-100-runs",
                legacy = scratch().path() + "/load-100-runs-v1",
                resealed = scratch().path() + "/load-100-runs-v1-resealed";
  auto path = [](int i) { return QStringLiteral("lingshi/%1").arg(1767225600000LL + i); };
  const QByteArray stone = QByteArray("{\"lingshi_level\":3,\"lingshi_curr_lingqi\":1234.5}");
  {
    SealedStore s(kTestPassphrase, one);
    for (int i = 0; i < kStones; ++i) s.write(path(i), stone);
  }
  for (int run = 0; run < kRuns; ++run) {
    SealedStore s(kTestPassphrase, many);
    for (int i = run * (kStones / kRuns); i < (run + 1) * (kStones / kRuns); ++i) s.write(path(i), stone);
  }
  for (int run = 0; run < kRuns; ++run) {
    const QByteArray sealed = lingfu::testing::seal_v1(kTestPassphrase, stone);
    for (const QString& root : {legacy, resealed}) {
      QDir().mkpath(root + "/lingshi");
      for (int i = run * (kStones / kRuns); i < (run + 1) * (kStones / kRuns); ++i) {
        QFile f(root + "/" + path(i) + ".sav");
        if (f.open(QIODevice::WriteOnly)) f.write(sealed);
      }
    }
  }
  {
    lingfu::IoTool io(resealed, kTestPassphrase);
    for (int i = 0; i < kStones; ++i) io.load_event(path(i));
    io.set_saving_open(true);
  }
  auto load = [&](const QString& root) {
    SealedStore s(kTestPassphrase, root);
    int opened = 0;
    for (int i = 0; i < kStones; ++i) opened += s.read(path(i)).status == SealedStore::Status::Ok;
    return opened == kStones;
  };
  Clock::duration t_one{}, t_many{}, t_legacy{}, t_resealed{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bool ok = load(one);
    const auto t1 = Clock::now();
    ok = load(many) && ok;
    const auto t2 = Clock::now();
    ok = load(legacy) && ok;
    const auto t3 = Clock::now();
    ok = load(resealed) && ok;
    const auto t4 = Clock::now();
    if (!ok) {
      state.SkipWithError("a stone did not open");
      break;
    }
    t_one += t1 - t0;
    t_many += t2 - t1;
    t_legacy += t3 - t2;
    t_resealed += t4 - t3;
  }
  const double iters = static_cast<double>(state.iterations());
  state.counters["one_run_ms"] = us(t_one) / iters / 1000;
  state.counters["100_runs_ms"] = us(t_many) / iters / 1000;
  state.counters["100_runs_v1_ms"] = us(t_legacy) / iters / 1000;
  state.counters["ratio"] = us(t_many) / us(t_one);
  state.counters["100_runs_v1_resealed_ms"] = us(t_resealed) / iters / 1000;
  state.counters["ratio_v1"] = us(t_legacy) / us(t_one);
  state.counters["ratio_v1_resealed"] = us(t_resealed) / us(t_one);
}

BENCHMARK(BM_save_event)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_posix_durable)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_posix_no_dir_sync)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_interleaved)->Unit(benchmark::kMicrosecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_tick)->Unit(benchmark::kMicrosecond)->MinTime(6.0)->UseRealTime();
BENCHMARK(BM_load_history)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Prints the ratio of a save to each baseline after the usual table (medians when the runs are
// repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration)
        times_[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double save = median("BM_save_event");
    for (const char* base : {"BM_posix_durable", "BM_posix_no_dir_sync"}) {
      const double b = median(base);
      if (save > 0 && b > 0) std::printf("ratio save_event / %s = %.3f\n", base, save / b);
    }
    std::fflush(stdout);
  }

 private:
  double median(const std::string& name) {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return 0;
    std::vector<double>& v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return lingfu::bench::run_core_benchmarks(argc, argv, &reporter);
}
