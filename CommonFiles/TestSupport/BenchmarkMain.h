#pragma once
// The main function of a benchmark program that needs nothing set up but its working folder: it
// runs the registered benchmarks in a temporary folder (BenchmarkFolder.h).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchmarkFolder.h"

namespace benchsupport {

// Runs the benchmarks the arguments select in a new temporary folder named after stem; status 1
// for an argument the benchmark library does not know.
inline int RunBenchmarksInTemporaryFolder(const std::string& stem, int argc, char** argv) {
  TemporaryRunFolder folder(stem, argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
