// One statistics page load of each kind on a table of 100,000 events with their totals (the goal:
// under 1 ms each). FirstPage loads the first page from a working date in the middle of the log;
// BackAndForth loads one page per iteration, turning at every step, so each load searches its
// start again and reads a whole page with the look-ahead and look-back reads. ReportPage adds to
// each such turn what the report's Backward and Forward do besides: the screen area cleared and
// the whole table drawn on the main window, fonts made for the drawing (the goal: under 3 ms).

#include "bench/BenchMain.h"
#include "bench/store/StoreBenchTable.h"
#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/PBKDLG07.h"
#include "screenkit/ScreenState.h"
#include "state/SharedState.h"
#include "stats/ReportScreen.h"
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
    if (IsTableOpen(table.status, EVENT_TABLE)) {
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

// A main window on the headless backend, as start-up makes it, and the report's buttons on it.
struct ReportWindow {
    pb::headless::HeadlessDriver driver;
    pb::WindowId report = pb::NO_WINDOW;

    ReportWindow() {
        pb::WindowClass mainClass;
        mainClass.name = "PACEBOOKBENCH";
        mainClass.procedure = pb::DefWindowProcedure;
        (void)pb::RegisterWindowClass(mainClass);
        pb::WindowCreation creation;
        creation.className = "PACEBOOKBENCH";
        creation.style = pb::WS_OVERLAPPEDWINDOW;
        creation.rect = pb::Rect::FromSize(4, 16, 628, 430);
        MainWindow = pb::CreateWindow(creation).ValueOr(pb::NO_WINDOW);
        pb::ShowWindow(MainWindow, pb::ShowCommand::Normal);
        report = pb::CreateDialogFromTemplate(PBKDLG07_DIALOG(), MainWindow, DoNothing)
                     .ValueOr(pb::NO_WINDOW);
        pb::SetDrawRecording(false);
        driver.RunUntilIdle();
    }

    static pb::LResult DoNothing(pb::WindowId, pb::MessageId message, pb::WParam, pb::LParam) {
        return message == pb::WM_INITDIALOG ? 1 : 0;
    }
};

void ReportPage(benchmark::State& state) {
    static ReportWindow window;
    if (window.report == pb::NO_WINDOW) {
        state.SkipWithError("the report cannot be shown on the headless backend");
        return;
    }
    Prepare(state);
    LoadStatisticsPage(PAGE_FIRST);
    LoadStatisticsPage(PAGE_BACKWARD);
    bool isForward = true;
    for (auto _ : state) {
        ClearScreenArea();
        LoadStatisticsPage(isForward ? PAGE_FORWARD : PAGE_BACKWARD);
        benchmark::DoNotOptimize(DrawReport(window.report));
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
BENCHMARK(ReportPage)->ArgsProduct({{0, 1, 2, 3, 4}, {0}})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(argc, argv, {.before = {}, .after = [] {
                                                          BenchTable& table = TheBenchTable();
                                                          table.status = std::move(Store);
                                                          RemoveBenchTable();
                                                      }});
}
