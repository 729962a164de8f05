#pragma once
// What every benchmark of the game's window starts with.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <string>

namespace lingfu::bench {

// Runs the benchmarks named on the command line inside a QApplication: offscreen unless a
// platform is named (QT_QPA_PLATFORM=xcb under Xvfb measures a real window), without sound.
inline int run_window_benchmarks(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LINGFU_SILENT", "1");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Counts the frames a widget paints.
class FrameCount : public QObject {
 public:
  explicit FrameCount(QWidget* painted) : painted_(painted) { painted->installEventFilter(this); }
  ~FrameCount() override {
    if (painted_) painted_->removeEventFilter(this);
  }
  int64_t frames = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++frames;
    return false;
  }

 private:
  QPointer<QWidget> painted_;
};

// Shows a window and waits until the window system has exposed it and it has painted its first
// frame: under a window manager the window is mapped a while after show(), and what is painted
// before goes nowhere. False when that did not happen within `limit_ms`.
inline bool show_exposed(QWidget* window, QWidget* painted, int limit_ms = 10000) {
  FrameCount first(painted);
  window->show();
  if (!QTest::qWaitForWindowExposed(window, limit_ms)) return false;
  QElapsedTimer waited;
  waited.start();
  while (first.frames == 0 && waited.elapsed() < limit_ms) QTest::qWait(5);
  QApplication::processEvents();
  return first.frames > 0;
}

// What a window benchmark checks once its loop has run: the window was exposed, and at least
// `per_iteration` frames an iteration reached the window (so the time is that of painting).
inline void expect_frames(benchmark::State& state, bool exposed, const FrameCount& count,
                          double per_iteration = 1.0) {
  if (!exposed) {
    state.SkipWithError("the window was never exposed: no frame reached the screen");
    return;
  }
  const double wanted = per_iteration * static_cast<double>(state.iterations());
  if (static_cast<double>(count.frames) < wanted) {
    const std::string why = "only " + std::to_string(count.frames) + " frames painted in " +
                            std::to_string(state.iterations()) + " iterations";
    state.SkipWithError(why.c_str());
  }
  state.counters["frames"] = static_cast<double>(count.frames);
}

// One frame of a finger's drag: the list moves by `step`, turning at either end (the sign of
// `step` keeps the direction).
inline void drag_frame(QScrollBar* bar, int& step) {
  if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
  bar->setValue(bar->value() + step);
}

}  // namespace lingfu::bench
