// A page load and the whole graph drawn for it, on the headless program over a table of 100,000
// events with their totals (the goal: under 3 ms). LoadAndDraw clears the screen area, loads the
// next page (turning at every step, so each load searches its start again) and draws the graph,
// as the Backward and Forward buttons do. ButtonToFrame presses them through the message queue
// and runs it until the frame is composed, which adds what the window system does around that.

#include "bench/BenchMain.h"
#include "bench/store/StoreBenchTable.h"
#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/PBKDLG06.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "shell/StartUp.h"
#include "state/SharedState.h"
#include "stats/GraphScreen.h"
#include "stats/StatisticsPage.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr std::array<StatisticsPeriod, 5> KINDS = {
    StatisticsPeriod::Event, StatisticsPeriod::Daily, StatisticsPeriod::Weekly,
    StatisticsPeriod::Monthly, StatisticsPeriod::Yearly};

void Require(bool condition, const std::string& what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

// The headless program started beside the benchmark's table, which is closed and its engine
// stopped first, so the program opens the table itself as it opens a runner's log.
class GraphProgram {
  public:
    GraphProgram() {
        BenchTable& table = TheBenchTable();
        StoreCommand(EVENT_TABLE, STORE_CLOSE, table.status);
        StoreCommand(LIMITS_TABLE, STORE_CLOSE, table.status);
        StoreCommand(0, STORE_STOP, table.status);
        Require(driver_.Status().IsOk(), "no headless window system");
        pb::SetDrawRecording(false);
        driver_.SetMessagePump([](pb::Message& message) { HandleLoopMessage(message); });
        Require(!StartUp(table.directory / "pacebook").has_value(), "start-up failed");
        driver_.RunUntilIdle();
        Press(pb::VK_RETURN);
        Press(pb::VK_RETURN);
        Press(pb::VK_ESCAPE); // leaves the main menu, which loaded the limits
    }
    ~GraphProgram() {
        CloseGraph();
        pb::DestroyWindow(MainWindow);
        ShutDown();
    }
    GraphProgram(const GraphProgram&) = delete;
    GraphProgram& operator=(const GraphProgram&) = delete;

    // In the middle of the log, one page back from the first, so both directions have rows.
    pb::WindowId OpenGraph(StatisticsPeriod statisticsType) {
        CloseGraph();
        StatisticsType = statisticsType;
        GraphWanted = StatisticsView::Graph;
        WorkYear = 90;
        WorkMonth = 5;
        WorkDay = 15;
        pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_GRAPH, 0);
        driver_.RunUntilIdle();
        Press(pb::VK_TAB, 3);
        Press(pb::VK_RETURN);
        return ActiveScreen;
    }

    void Press(uint32_t key, int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) {
            driver_.PressKey(key);
        }
        driver_.RunUntilIdle();
    }

    void Click(int32_t id) {
        driver_.ClickControl(ActiveScreen, id);
        driver_.RunUntilIdle();
    }

  private:
    void CloseGraph() {
        if (ActiveScreen != pb::NO_WINDOW) {
            pb::DestroyWindow(ActiveScreen);
            ActiveScreen = pb::NO_WINDOW;
            driver_.RunUntilIdle();
        }
    }

    pb::headless::HeadlessDriver driver_;
};

// One program for every benchmark; ended before main returns.
std::unique_ptr<GraphProgram> Program;

bool IsFullMiddlePage() {
    return PageRowCount == GRAPH_PAGE_SIZE && MoreBackward == MoreRows::Yes &&
           MoreForward == MoreRows::Yes;
}

pb::WindowId Prepare(benchmark::State& state) {
    const StatisticsPeriod kind = KINDS.at(static_cast<size_t>(state.range(0)));
    state.SetLabel(std::string{static_cast<char>(kind)});
    const pb::WindowId graph = Program->OpenGraph(kind);
    if (graph == pb::NO_WINDOW || !IsFullMiddlePage()) {
        state.SkipWithError("the graph does not show a full page in the middle of the log");
    }
    return graph;
}

void LoadAndDraw(benchmark::State& state) {
    const pb::WindowId graph = Prepare(state);
    bool isForward = true;
    for (auto _ : state) {
        ClearScreenArea();
        LoadStatisticsPage(isForward ? PAGE_FORWARD : PAGE_BACKWARD);
        benchmark::DoNotOptimize(DrawGraph(graph));
        isForward = !isForward;
    }
    if (!IsFullMiddlePage()) {
        state.SkipWithError("a page was not full");
    }
}

void ButtonToFrame(benchmark::State& state) {
    Prepare(state);
    bool isForward = true;
    for (auto _ : state) {
        Program->Click(isForward ? PBKDLG06_FORWARD : PBKDLG06_BACKWARD);
        isForward = !isForward;
    }
    if (!IsFullMiddlePage()) {
        state.SkipWithError("a page was not full");
    }
}

BENCHMARK(LoadAndDraw)->DenseRange(0, KINDS.size() - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ButtonToFrame)->DenseRange(0, KINDS.size() - 1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(
        argc, argv,
        {.before = [] { Program = std::make_unique<GraphProgram>(); },
         .after =
             [] {
                 Program.reset();
                 RemoveBenchTable();
             }});
}
