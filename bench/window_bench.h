#pragma once
// What every benchmark of the game's window starts with.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QScrollBar>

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

// One frame of a finger's drag: the list moves by `step`, turning at either end (the sign of
// `step` keeps the direction).
inline void drag_frame(QScrollBar* bar, int& step) {
  if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
  bar->setValue(bar->value() + step);
}

}  // namespace lingfu::bench
