// pacebook-log stats on a lifetime of 100,000 runs: the whole command, from opening the tables to
// the last line of the table or of the JSON.

#include "bench/store/BenchTableMain.h"
#include "log/commands/StatsCommand.h"

#include <benchmark/benchmark.h>
#include <sstream>
#include <stdexcept>

namespace {

// The store benchmarks' table, closed and with the engine stopped, since the command opens the
// tables itself.
const std::string& FullTableFolder() {
    static const std::string folder = [] {
        BenchTable& table = TheBenchTable();
        StoreCommand(EVENT_TABLE, STORE_CLOSE, table.status);
        StoreCommand(LIMITS_TABLE, STORE_CLOSE, table.status);
        StoreCommand(0, STORE_STOP, table.status);
        return table.directory.Path().string();
    }();
    return folder;
}

void StatsOfAllRuns(benchmark::State& state, StatsFormat format) {
    const std::string& folder = FullTableFolder();
    const StatsRequest request{"", "", format, {2026, 12, 25}};
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (StatsCommand(folder, request, {out, err}) != EXIT_DONE) {
            throw std::runtime_error(err.str());
        }
        benchmark::DoNotOptimize(out.str());
    }
    state.counters["runs"] = BENCH_EVENT_COUNT;
}
BENCHMARK_CAPTURE(StatsOfAllRuns, text, StatsFormat::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatsOfAllRuns, json, StatsFormat::Json)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnTheBenchTable(argc, argv);
}
