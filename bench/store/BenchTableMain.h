#pragma once

// The main of a benchmark program that runs on the bench table: the benchmarks asked for on the
// command line, then the table removed, so no run leaves its directory behind.

#include "bench/BenchMain.h"
#include "bench/store/StoreBenchTable.h"

inline int RunBenchmarksOnTheBenchTable(int argc, char** argv) {
    const int exitCode = benchrun::RunBenchmarkProgram(argc, argv);
    RemoveBenchTable();
    return exitCode;
}
