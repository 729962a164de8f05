#pragma once
// What every benchmark of the game without a window starts with.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace lingfu::bench {

// Runs the benchmarks named on the command line, over an application without widgets; a
// reporter of the caller's own (the save benchmarks' ratios) replaces the console's.
inline int run_core_benchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (reporter)
    benchmark::RunSpecifiedBenchmarks(reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace lingfu::bench
