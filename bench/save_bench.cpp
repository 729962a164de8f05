// What a save costs against the plainest durable file replacement.
//
// save_event seals the document, writes it beside the file, flushes it (fdatasync), checks that
// the current file opens, hard-links it to the backup, renames the new one over and flushes the
// directory. The plain baseline writes the same JSON text beside, flushes it, renames it over
// and flushes the directory: without that last flush the rename itself may not survive a power
// cut, so the save would not be durable when it returns. That is the "same durability"; the
// backup link and the check are our extra work and count against us. The baseline without the
// directory flush is measured too, for reference.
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
#include "posix_replace.h"
#include "support/fakes.h"

namespace {

using lingfu::bench::posix_replace;
using lingfu::testing::TestGame;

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
  t.game->io.save_event(doc, path);  // the key for this run's salt is derived here, once
  for (auto _ : state) t.game->io.save_event(doc, path);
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
  t.game->io.save_event(doc, path);
  const std::string dir = QFile::encodeName(scratch().path() + "/plain2").toStdString();
  QDir().mkpath(QString::fromStdString(dir));
  const std::string file = dir + "/player_info.json";
  const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Compact);
  using Clock = std::chrono::steady_clock;
  Clock::duration save{}, plain{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    t.game->io.save_event(doc, path);
    const auto t1 = Clock::now();
    if (!posix_replace(dir, file, bytes, true)) {
      state.SkipWithError("write failed");
      break;
    }
    save += t1 - t0;
    plain += Clock::now() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = std::chrono::duration<double, std::micro>(save).count() / n;
  state.counters["posix_us"] = std::chrono::duration<double, std::micro>(plain).count() / n;
  state.counters["ratio"] = static_cast<double>(save.count()) / static_cast<double>(plain.count());
}

BENCHMARK(BM_save_event)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_posix_durable)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_posix_no_dir_sync)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_interleaved)->Unit(benchmark::kMicrosecond)->MinTime(4.0)->UseRealTime();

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
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
