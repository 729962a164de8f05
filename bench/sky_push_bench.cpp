// What a step of the sky's drift costs when the window composes it itself (GameWindow::push_sky):
// the changed runs of the main sky at 900 wide, drawn into a window-sized picture from the back
// and the drift (packed by rows) and a stage's cache inked over half the window. Warm: the same
// pictures again at once; cold: other work ran in between, as 66 ms of an idle game leave the
// caches. ink: the stage's ink is known (it is read only there) or not (read everywhere).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <vector>

#include "ui/sky.h"
#include "ui/window_push.h"

namespace {

using namespace lingfu;

struct Scene {
  explicit Scene(double scale) {
    SkyPictures sky = paint_main_sky(1, scale);
    back = sky.back;
    drift = sky.drift;
    edges = DriftEdges(drift);
    back_rows = PackedRows(back);
    drift_rows = PackedRows(drift);
    window = QImage(back.size(), QImage::Format_RGB32);
    window.fill(Qt::black);
    stage = QImage(back.size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    stage.fill(Qt::transparent);
    ink = QRect(20, 100, back.width() - 40, back.height() / 2);
    QPainter p(&stage);
    p.fillRect(ink, QColor(10, 10, 30, 160));
  }
  std::vector<PixelRun> runs(int x) const {
    return drift_runs(edges, SkyItem::step_pixels(0.6), x, 0, 0, window.rect(), {});
  }
  QImage back, drift, stage, window;
  QRect ink;
  DriftEdges edges;
  PackedRows back_rows, drift_rows;
};

void BM_ComposeStep(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const bool inked = state.range(1) != 0;
  Scene s(0.6);
  std::vector<char> other(64 << 20, 1);
  int x = 0;
  int64_t pixels = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x = (x - 2 + s.drift.width()) % s.drift.width();
    const std::vector<PixelRun> r = s.runs(x - s.drift.width());
    if (cold)
      for (size_t i = 0; i < other.size(); i += 64) other[i]++;
    state.ResumeTiming();
    PushLayers l{&s.back_rows, QPoint(0, 0), &s.drift_rows, x - s.drift.width() + 2, s.stage, QPoint(-1, -1), inked ? std::optional(QList<QRect>{s.ink.translated(-1, -1)}) : std::nullopt};
    pixels += compose_runs(s.window, r, l);
    runs += int64_t(r.size());
  }
  state.counters["px/step"] = double(pixels) / double(state.iterations());
  state.counters["runs/step"] = double(runs) / double(state.iterations());
  state.counters["packed_kB"] = double(s.back_rows.bytes() + s.drift_rows.bytes()) / 1024;
  benchmark::DoNotOptimize(other.data());
}
BENCHMARK(BM_ComposeStep)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"cold", "ink"})->Unit(benchmark::kMicrosecond);

void BM_RunsOfStep(benchmark::State& state) {
  Scene s(0.6);
  int x = 0;
  for (auto _ : state) {
    x = (x - 2 + s.drift.width()) % s.drift.width();
    benchmark::DoNotOptimize(s.runs(x - s.drift.width()));
  }
}
BENCHMARK(BM_RunsOfStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
