// One statistics page load of each kind on a table of 100,000 events with their totals (the goal:
// under 1 ms each). FirstPage loads the first page from a working date in the middle of the log;
// BackAndForth loads one page per iteration, turning at every step, so each load searches its
// start again and reads a whole page with the look-ahead and look-back reads.

#include "bench/store/StoreBenchTable.h"
#include "shell/ScreenState.h"
#include "stats/StatisticsPage.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>

namespace {

constexpr std::array<StatisticsPeriod, 5> KINDS = {
    StatisticsPeriod::Event, StatisticsPeriod::Daily, StatisticsPeriod::Weekly,
    StatisticsPeriod::Monthly, StatisticsPeriod::Yearly};

// The loader works on the program's own store block.
void UseBenchTable() {
    BenchTable& table = TheBenchTable();
    if (table.status.eventTable) {
        Store = std::move(table.status);
        table.status = StoreStatus{};
    }
}

void Prepare(benchmark::State& state) {
    UseBenchTable();
    StatisticsType = KINDS.at(static_cast<size_t>(state.range(0)));
    GraphWanted = state.range(1) != 0 ? StatisticsView::Graph : StatisticsView::Report;
    WorkYear = 90;
    WorkMonth = 5;
    WorkDay = 15;
    state.SetLabel(std::string{static_cast<char>(StatisticsType)} +
                   (GraphWanted == StatisticsView::Graph ? " graph" : " report"));
}

void CheckFullPage(benchmark::State& state) {
    if (PageRowCount != StatisticsPageSize() || MoreBackward != MoreRows::Yes ||
        MoreForward != MoreRows::Yes) {
        state.SkipWithError("the page is not a full page in the middle of the log");
    }
}

void FirstPage(benchmark::State& state) {
    Prepare(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadStatisticsPage(PAGE_FIRST));
    }
    CheckFullPage(state);
}

void BackAndForth(benchmark::State& state) {
    Prepare(state);
    LoadStatisticsPage(PAGE_FIRST);
    LoadStatisticsPage(PAGE_BACKWARD);
    bool isForward = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadStatisticsPage(isForward ? PAGE_FORWARD : PAGE_BACKWARD));
        isForward = !isForward;
    }
    CheckFullPage(state);
}

void KindsAndPageSizes(benchmark::internal::Benchmark* bench) {
    for (int64_t kind = 0; kind < static_cast<int64_t>(KINDS.size()); ++kind) {
        bench->Args({kind, 1})->Args({kind, 0});
    }
}

BENCHMARK(FirstPage)->Apply(KindsAndPageSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BackAndForth)->Apply(KindsAndPageSizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    BenchTable& table = TheBenchTable();
    table.status = std::move(Store);
    RemoveBenchTable();
    benchmark::Shutdown();
    return 0;
}
