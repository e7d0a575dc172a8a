#pragma once

// The main of every benchmark program: the benchmarks asked for on the command line, each once
// through a reporter that notes the ones that stop with an error, so the program's exit code says
// whether every figure was measured (the tests run each program once, and a benchmark that no
// longer runs fails them).
//
// A benchmark that needs a longer run than the library's default names its own least time with
// ->Apply(OwnMinTime<3.0>) instead of ->MinTime(3.0): a --benchmark_min_time on the command line
// then rules it too, as it rules the benchmarks without a time of their own.

#include <benchmark/benchmark.h>
#include <functional>

namespace benchrun {

// Keeps the benchmark's own least time, applied when the command line names none.
void KeepOwnMinTime(benchmark::internal::Benchmark* benchmark, double seconds);

template <double SECONDS> void OwnMinTime(benchmark::internal::Benchmark* benchmark) {
    KeepOwnMinTime(benchmark, SECONDS);
}

struct ProgramSteps {
    // After the command line is read, before the first benchmark.
    std::function<void()> before;
    // After the last benchmark, before the library shuts down.
    std::function<void()> after;
};

// EXIT_FAILURE for an unknown flag or when a benchmark stopped with an error; EXIT_SUCCESS else.
int RunBenchmarkProgram(int argc, char** argv, const ProgramSteps& steps = {});

} // namespace benchrun
