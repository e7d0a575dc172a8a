// From Accept on the event entry to the summary fully drawn, on the headless program with a
// table of 10,000 events and their totals. The path does two durable commits (the event with its
// totals, then the last run in row 657); TwoDurableCommits times two bare limits-row saves on the
// same tables, so the difference between the two figures is the path's own work.

#include "events/EventEntryScreen.h"
#include "platform/Dialog.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/PBKDLG03.h"
#include "shell/ScreenState.h"
#include "shell/StartUp.h"
#include "shell/calendar/Calendar.h"
#include "store/TotalsCheck.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t EVENT_COUNT = 10000;

void Require(bool condition, const std::string& what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

// Events on the first 28 days of each month of ten years before today, a few a day.
std::vector<EventRecord> MakeEvents() {
    std::mt19937 random{7};
    std::vector<EventRecord> events;
    constexpr int32_t DAYS_A_YEAR = 12 * 28;
    std::vector<int32_t> perDay(10 * DAYS_A_YEAR, 0);
    for (int32_t i = 0; i < EVENT_COUNT; ++i) {
        const int32_t dayIndex = static_cast<int32_t>(random() % perDay.size());
        EventRecord event;
        event.type = RecordType::Event;
        event.year = 113 + dayIndex / DAYS_A_YEAR;
        event.month = dayIndex % DAYS_A_YEAR / 28;
        event.day = dayIndex % 28 + 1;
        event.week = WeekOfYear(event.year, event.month, event.day);
        event.number = ++perDay[static_cast<size_t>(dayIndex)];
        event.seconds = 1200.0 + static_cast<double>(random() % 3600);
        event.miles = 2.0 + static_cast<double>(random() % 100) / 10.0;
        events.push_back(event);
    }
    return events;
}

void FillTable() {
    const std::vector<EventRecord> events = MakeEvents();
    engine::Result<engine::Transaction> transaction = Store.eventTable->BeginTransaction();
    Require(transaction.IsOk(), "cannot begin the fill");
    for (const std::vector<EventRecord>& rows : {events, RecomputeTotals(events)}) {
        for (const EventRecord& row : rows) {
            Require(WriteNewEventRow(Store, row).IsOk(), "cannot write a row");
        }
    }
    Require(transaction.Value().Commit().IsOk(), "cannot commit the fill");
}

class Program {
  public:
    Program() {
        std::string pattern = (fs::temp_directory_path() / "pacebook-bench-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr, "no temporary directory");
        directory_ = pattern;
        driver_.SetMessagePump([](pb::Message& message) { HandleLoopMessage(message); });
        Require(!StartUp((directory_ / "pacebook").string()).has_value(), "start-up failed");
        driver_.RunUntilIdle();
        Press(pb::VK_RETURN);
        Press(pb::VK_RETURN);
        FillTable();
        Press(pb::VK_ESCAPE); // leaves the main menu
    }
    ~Program() {
        pb::DestroyWindow(MainWindow);
        ShutDown();
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Press(uint32_t key) {
        driver_.PressKey(key);
        driver_.RunUntilIdle();
    }

    void OpenFilledEntry() {
        pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_EVENT_ENTRY, 0);
        driver_.RunUntilIdle();
        pb::SetDialogItemText(ActiveScreen, PBKDLG03_MINUTES, "1:05");
        pb::SetDialogItemText(ActiveScreen, PBKDLG03_SECONDS, "30");
        pb::SetDialogItemText(ActiveScreen, PBKDLG03_DISTANCE, "10");
        pb::SetDialogItemText(ActiveScreen, PBKDLG03_NAME, "River");
        driver_.RunUntilIdle();
    }

    void CloseScreen() {
        pb::DestroyWindow(ActiveScreen);
        ActiveScreen = pb::NO_WINDOW;
        driver_.RunUntilIdle();
    }

  private:
    fs::path directory_;
    pb::headless::HeadlessDriver driver_;
};

Program& TheProgram() {
    static Program program;
    return program;
}

void AcceptToSummary(benchmark::State& state) {
    Program& program = TheProgram();
    for (auto _ : state) {
        state.PauseTiming();
        program.OpenFilledEntry();
        state.ResumeTiming();
        program.Press(pb::VK_RETURN);
        state.PauseTiming();
        if (Store.result != 0) {
            state.SkipWithError("the event was not saved");
        }
        program.CloseScreen();
        state.ResumeTiming();
    }
}
BENCHMARK(AcceptToSummary)->Unit(benchmark::kMillisecond);

void TwoDurableCommits(benchmark::State& state) {
    TheProgram();
    LimitsRecord lastRun{.type = 657};
    Require(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, lastRun) == 0, "no row 657");
    for (auto _ : state) {
        lastRun.distances[0] += 1.0;
        benchmark::DoNotOptimize(StoreCommand(LIMITS_TABLE, STORE_SAVE, Store, lastRun));
        benchmark::DoNotOptimize(StoreCommand(LIMITS_TABLE, STORE_SAVE, Store, lastRun));
    }
}
BENCHMARK(TwoDurableCommits)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
