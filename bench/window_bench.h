#pragma once
// What every benchmark of the game's window starts with.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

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

}  // namespace lingfu::bench
