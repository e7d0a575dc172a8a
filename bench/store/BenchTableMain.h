#pragma once

// The main of a benchmark program that runs on the bench table: the benchmarks asked for on the
// command line, then the table removed, so no run leaves its directory behind.

#include "bench/store/StoreBenchTable.h"

#include <benchmark/benchmark.h>

inline int RunBenchmarksOnTheBenchTable(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBenchTable();
    return 0;
}
