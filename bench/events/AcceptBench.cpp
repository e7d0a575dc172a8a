// The event screens' figures. First, from Accept on the event entry to the summary fully drawn (the
// frame composed), on the headless program with a table of 10,000 events and their totals. The path
// does its own work and two durable commits: the event with its five totals, then the last run in
// limits row 657.
//
// AcceptToSummary runs the path twice: with the tables on the disk, where each commit waits for
// fsync, and on a tmpfs (/dev/shm), where fsync costs next to nothing, so that figure is the work
// alone (the goal: under 5 ms). TwoBareDurableCommits times two bare SQLite commits of the same
// shape on the same disk with the tables' durability settings: one transaction that inserts an
// event row and rewrites five total rows, and one rewrite of a limits row. At the end the program
// prints the split.
//
// Then the maintenance path on 100,000 events: OpenEventSelection on a month of 40 runs, and
// UpdateRun and DeleteRun from the update screen to the main menu shown, DeleteRun with its
// question shown and answered Yes as the runner answers it (the goal: under 2 ms
// of work on a tmpfs, plus one durable commit on the disk, of the shape TwoBareDurableCommits
// times for an event with five totals). Each also counts work_ms, the processor time of the path
// itself, which a loaded machine does not inflate as it does the wall-clock time.
//
//   pb_events_bench [--benchmark_...]      the disk is /var/tmp unless PACEBOOK_BENCH_DISK names
//                                          another directory

#include "bench/BenchMain.h"
#include "calendar/Calendar.h"
#include "events/ChosenEvent.h"
#include "events/EventEntryScreen.h"
#include "platform/Dialog.h"
#include "platform/controls/ListBox.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/PBKDLG03.h"
#include "resources/PBKDLG09.h"
#include "resources/PBKDLG10.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "shell/StartUp.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"
#include "store/TotalsCheck.h"
#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"
#include "tests/support/MessageBoxAnswer.h"
#include "tests/support/TemporaryDirectory.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/vfs.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t EVENT_COUNT = 10000;
// The maintenance benchmarks: a large log, and one month of it with 40 runs (January 2026).
constexpr int32_t LARGE_EVENT_COUNT = 100000;
constexpr int32_t MONTH_RUNS = 40;
constexpr int32_t MONTH_YEAR = 126;
constexpr int32_t MONTH = 0;
constexpr int64_t TMPFS_MAGIC_NUMBER = 0x01021994;
constexpr const char* TMPFS_DIRECTORY = "/dev/shm";
constexpr const char* DISK_DIRECTORY = "/var/tmp";

enum class Place { Disk, Tmpfs };

void Require(bool condition, const std::string& what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

fs::path DirectoryOf(Place place) {
    if (place == Place::Tmpfs) {
        return TMPFS_DIRECTORY;
    }
    const char* chosen = std::getenv("PACEBOOK_BENCH_DISK");
    return chosen != nullptr && *chosen != '\0' ? chosen : DISK_DIRECTORY;
}

bool IsTmpfs(const fs::path& directory) {
    struct statfs about {};
    return statfs(directory.c_str(), &about) == 0 &&
           static_cast<int64_t>(about.f_type) == TMPFS_MAGIC_NUMBER;
}

// A figure is only what it says when the disk is a disk and the tmpfs a tmpfs.
void CheckPlace(benchmark::State& state, Place place) {
    const fs::path directory = DirectoryOf(place);
    if (IsTmpfs(directory) != (place == Place::Tmpfs)) {
        state.SkipWithError(
            (directory.string() +
             (place == Place::Tmpfs ? " is not a tmpfs" : " is a tmpfs: set PACEBOOK_BENCH_DISK"))
                .c_str());
    }
}

// Events on the first 28 days of each month of ten years before today, a few a day.
std::vector<EventRecord> MakeEvents(int32_t count) {
    std::mt19937 random{7};
    std::vector<EventRecord> events;
    constexpr int32_t DAYS_A_YEAR = 12 * 28;
    std::vector<int32_t> perDay(10 * DAYS_A_YEAR, 0);
    for (int32_t i = 0; i < count; ++i) {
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

// The month's runs, one or two a day, on days after every random event.
void AddMonthRuns(std::vector<EventRecord>& events) {
    for (int32_t i = 0; i < MONTH_RUNS; ++i) {
        EventRecord run;
        run.type = RecordType::Event;
        run.year = MONTH_YEAR;
        run.month = MONTH;
        run.day = i / 2 + 1;
        run.week = WeekOfYear(run.year, run.month, run.day);
        run.number = i % 2 + 1;
        run.seconds = 1800.0 + i;
        run.miles = 3.0 + i / 10.0;
        events.push_back(run);
    }
}

void FillTable(int32_t count) {
    std::vector<EventRecord> events = MakeEvents(count);
    AddMonthRuns(events);
    engine::Result<engine::Transaction> transaction =
        TablesOf(Store).eventTable->BeginTransaction();
    Require(transaction.IsOk(), "cannot begin the fill");
    for (const std::vector<EventRecord>& rows : {events, RecomputeTotals(events)}) {
        for (const EventRecord& row : rows) {
            Require(WriteNewEventRow(Store, row).IsOk(), "cannot write a row");
        }
    }
    Require(transaction.Value().Commit().IsOk(), "cannot commit the fill");
}

// The headless program with its tables in a directory of its own, led to the main menu and left
// with no screen open.
class Program {
  public:
    Program(Place place, int32_t eventCount)
        : place_(place), eventCount_(eventCount), directory_("pacebook-bench", DirectoryOf(place)) {
        ResetProgramState();
        // The recording of every drawing call is the tests' aid; the program runs without it.
        pb::SetDrawRecording(false);
        driver_.SetMessagePump([](pb::Message& message) { HandleLoopMessage(message); });
        // A question the path asks (Delete's) is answered Yes, as the runner who chose it does;
        // any other message box is a failure said to the user: its text is kept and OK pressed.
        driver_.SetIdleHook([this] { AnswerMessageBox(pb::GetParent(pb::GetFocus())); });
        Require(!StartUp(directory_ / "pacebook").has_value(), "start-up failed");
        driver_.RunUntilIdle();
        Press(pb::VK_RETURN);
        Press(pb::VK_RETURN);
        FillTable(eventCount);
        Press(pb::VK_ESCAPE); // leaves the main menu
    }
    ~Program() {
        pb::DestroyWindow(MainWindow);
        ShutDown();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Place Where() const { return place_; }
    // The texts of the message boxes shown since the last call.
    std::string TakeMessageBox() { return std::exchange(messageBox_, {}); }
    int32_t EventCount() const { return eventCount_; }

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

    void Post(int32_t screen) {
        pb::PostMessage(MainWindow, pb::WM_COMMAND, static_cast<pb::WParam>(screen), 0);
        driver_.RunUntilIdle();
    }

    void Click(int32_t control) {
        driver_.ClickControl(ActiveScreen, control);
        driver_.RunUntilIdle();
    }

    // From now on a question whose text begins with this (its caption and ": ") is answered Yes.
    void AnswerYesTo(std::string question) { answeredQuestion_ = std::move(question); }

  private:
    void AnswerMessageBox(pb::WindowId box) {
        const std::string text = testsupport::MessageBoxText(box);
        const pb::WindowId yes = pb::GetDialogItem(box, pb::IDYES);
        if (!answeredQuestion_.empty() && text.starts_with(answeredQuestion_) &&
            yes != pb::NO_WINDOW) {
            driver_.ClickControl(box, pb::IDYES);
            return;
        }
        messageBox_ += text;
        driver_.PressKey(pb::VK_RETURN);
    }

    Place place_;
    int32_t eventCount_;
    std::string messageBox_;
    std::string answeredQuestion_;
    TemporaryDirectory directory_;
    pb::headless::HeadlessDriver driver_;
};

// One program at a time: the program's state is global. Ended before main returns, while the
// window system it was made with still stands.
std::unique_ptr<Program> CurrentProgram;

Program& ProgramIn(Place place, int32_t eventCount = EVENT_COUNT) {
    if (!CurrentProgram || CurrentProgram->Where() != place ||
        CurrentProgram->EventCount() != eventCount) {
        CurrentProgram.reset();
        CurrentProgram = std::make_unique<Program>(place, eventCount);
    }
    return *CurrentProgram;
}

double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The mean of the last run of each benchmark, for the split printed at the end.
struct Figures {
    std::optional<double> acceptOnDisk;
    std::optional<double> acceptOnTmpfs;
    std::optional<double> eventCommit;
    std::optional<double> rowCommit;
};
Figures Measured;

void AcceptToSummary(benchmark::State& state, Place place) {
    CheckPlace(state, place);
    if (state.error_occurred()) {
        return;
    }
    Program& program = ProgramIn(place);
    Clock::duration total{};
    for (auto _ : state) {
        program.OpenFilledEntry();
        const auto start = Clock::now();
        program.Press(pb::VK_RETURN);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        total += elapsed;
        if (Store.result != 0 || ActiveScreen == pb::NO_WINDOW) {
            state.SkipWithError("the event was not saved or the summary did not open");
            break;
        }
        program.CloseScreen();
    }
    const double mean = Milliseconds(total) / static_cast<double>(state.iterations());
    (place == Place::Disk ? Measured.acceptOnDisk : Measured.acceptOnTmpfs) = mean;
}
BENCHMARK_CAPTURE(AcceptToSummary, Disk, Place::Disk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<3.0>);
BENCHMARK_CAPTURE(AcceptToSummary, Tmpfs, Place::Tmpfs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<3.0>);

// The processor time of this thread: the path's own work, which neither a disk's wait nor the other
// programs of a loaded machine add to.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The maintenance path on a log of 100,000 events: the event selection opened on a month of 40
// runs (list filled and drawn), and Update and Delete from the update screen to the main menu
// shown, each with its one durable commit.
template <typename Untimed, typename Timed>
void TimeEach(benchmark::State& state, Place place, Untimed before, Timed timed) {
    CheckPlace(state, place);
    if (state.error_occurred()) {
        return;
    }
    Program& program = ProgramIn(place, LARGE_EVENT_COUNT);
    int32_t iteration = 0;
    double workSeconds = 0.0;
    for (auto _ : state) {
        before(program, iteration);
        const auto start = Clock::now();
        const double workStart = ThreadCpuSeconds();
        const bool isDone = timed(program);
        workSeconds += ThreadCpuSeconds() - workStart;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (const std::string box = program.TakeMessageBox(); !box.empty()) {
            state.SkipWithError(box.c_str());
            break;
        }
        if (!isDone || ActiveScreen == pb::NO_WINDOW) {
            state.SkipWithError("the store failed or the screen did not follow");
            break;
        }
        program.CloseScreen();
        ++iteration;
    }
    if (iteration > 0) {
        state.counters["work_ms"] = 1000.0 * workSeconds / iteration;
    }
}

void ChooseRun(int32_t day, int32_t number) {
    ChosenYear = MONTH_YEAR;
    ChosenMonth = MONTH;
    ChosenDay = day;
    ChosenWeek = WeekOfYear(MONTH_YEAR, MONTH, day);
    ChosenNumber = number;
}

void OpenEventSelection(benchmark::State& state, Place place) {
    TimeEach(
        state, place,
        [](Program&, int32_t) {
            WorkYear = MONTH_YEAR;
            WorkMonth = MONTH;
        },
        [](Program& program) {
            program.Post(SCREEN_EVENT_SELECTION);
            return pb::ListBoxGetCount(pb::GetDialogItem(ActiveScreen, PBKDLG09_EVENT_LIST)) ==
                   MONTH_RUNS;
        });
}

// Each run of the month in turn gets a new distance.
void UpdateRun(benchmark::State& state, Place place) {
    TimeEach(
        state, place,
        [](Program& program, int32_t iteration) {
            const int32_t run = iteration % MONTH_RUNS;
            ChooseRun(run / 2 + 1, run % 2 + 1);
            program.Post(SCREEN_UPDATE_DELETE);
            pb::SetDialogItemText(ActiveScreen, PBKDLG10_DISTANCE,
                                  std::to_string(4 + iteration % 3));
        },
        [](Program& program) {
            program.Press(pb::VK_RETURN);
            return Store.result == 0;
        });
}

bool IsChosenRunStored() {
    EventRecord key = ChosenEventKey();
    return StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, key) == 0 &&
           KeyOf(key) == KeyOf(ChosenEventKey());
}

// The second run of the last day is deleted, and stored again untimed (with the same number)
// before the next deletion.
void DeleteRun(benchmark::State& state, Place place) {
    constexpr int32_t LAST_DAY = MONTH_RUNS / 2;
    TimeEach(
        state, place,
        [](Program& program, int32_t) {
            ChooseRun(LAST_DAY, 2);
            if (!IsChosenRunStored()) {
                EventRecord again = ChosenEventKey();
                again.seconds = 1800.0;
                again.miles = 3.0;
                Require(StoreCommand(EVENT_TABLE, STORE_INSERT, Store, again) == 0 &&
                            again.number == 2,
                        "the deleted run cannot be stored again");
            }
            program.Post(SCREEN_UPDATE_DELETE);
            program.AnswerYesTo("Delete: Delete the run of ");
        },
        [](Program& program) {
            program.Click(PBKDLG10_DELETE);
            return Store.result == 0;
        });
}

BENCHMARK_CAPTURE(OpenEventSelection, Tmpfs, Place::Tmpfs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<1.0>);
BENCHMARK_CAPTURE(UpdateRun, Tmpfs, Place::Tmpfs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<1.0>);
BENCHMARK_CAPTURE(DeleteRun, Tmpfs, Place::Tmpfs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<1.0>);
BENCHMARK_CAPTURE(UpdateRun, Disk, Place::Disk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<1.0>);
BENCHMARK_CAPTURE(DeleteRun, Disk, Place::Disk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<1.0>);

struct SqliteCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Tables with the columns and keys of JOGTABLE and JOGUSER in a database of their own, with the
// tables' journal, durability and cache settings; SQL with bound values, as the engine's.
class BareTables {
  public:
    explicit BareTables(const fs::path& directory) {
        sqlite3* raw = nullptr;
        const std::string file = (directory / "bare.db").string();
        const int opened = sqlite3_open_v2(file.c_str(), &raw,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        connection_.reset(raw);
        Require(opened == SQLITE_OK, "cannot open " + file);
        Run("PRAGMA synchronous=FULL; PRAGMA cache_size=-16384; PRAGMA journal_mode=WAL");
        Run("CREATE TABLE events (type INTEGER, year INTEGER, month INTEGER, week INTEGER, "
            "day INTEGER, number INTEGER, flag INTEGER, seconds REAL, miles REAL, route TEXT, "
            "description TEXT, PRIMARY KEY (type, year, month, week, day, number)) WITHOUT ROWID");
        Run("CREATE TABLE limits (type INTEGER PRIMARY KEY" + Columns(" INTEGER", "time") +
            Columns(" REAL", "distance") + ") WITHOUT ROWID");
        Run("INSERT INTO limits (type) VALUES (657)");
        Run("INSERT INTO events (type, year, month, week, day, number, flag, seconds, miles) "
            "VALUES (602, 126, 4, 20, 18, 0, 0, 0, 0), (603, 126, 4, 20, 0, 0, 0, 0, 0), "
            "(604, 126, 4, 0, 0, 0, 0, 0, 0), (605, 126, 0, 0, 0, 0, 0, 0, 0), "
            "(606, 0, 0, 0, 0, 0, 0, 0, 0)");
        insert_ = Prepare("INSERT INTO events VALUES (601, 126, 4, 20, 18, ?1, 0, 3930, 10, "
                          "'River', '')");
        addToTotal_ = Prepare("UPDATE events SET flag = flag + 1, seconds = seconds + 3930, "
                              "miles = miles + 10 WHERE type = ?1 AND year = ?2 AND month = ?3 "
                              "AND week = ?4 AND day = ?5 AND number = 0");
        saveLastRun_ = Prepare("UPDATE limits SET distance1 = ?1, distance2 = 10 WHERE type = 657");
    }

    // One transaction: the event row and its five totals.
    bool CommitEvent() {
        Run("BEGIN");
        ++number_;
        bool isDone = Step(insert_, {number_});
        for (const std::array<int32_t, 5>& total : TOTAL_KEYS) {
            isDone =
                Step(addToTotal_, {total[0], total[1], total[2], total[3], total[4]}) && isDone;
        }
        return sqlite3_exec(connection_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
               isDone;
    }

    bool CommitLastRun() { return Step(saveLastRun_, {number_}); }

  private:
    static constexpr std::array<std::array<int32_t, 5>, 5> TOTAL_KEYS = {{{602, 126, 4, 20, 18},
                                                                          {603, 126, 4, 20, 0},
                                                                          {604, 126, 4, 0, 0},
                                                                          {605, 126, 0, 0, 0},
                                                                          {606, 0, 0, 0, 0}}};

    static std::string Columns(const std::string& type, const std::string& name) {
        std::string columns;
        for (int32_t i = 1; i <= 10; ++i) {
            columns += ", " + name + std::to_string(i) + type + " DEFAULT 0";
        }
        return columns;
    }

    void Run(const std::string& sql) {
        Require(sqlite3_exec(connection_.get(), sql.c_str(), nullptr, nullptr, nullptr) ==
                    SQLITE_OK,
                sqlite3_errmsg(connection_.get()));
    }

    Statement Prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        Require(sqlite3_prepare_v2(connection_.get(), sql, -1, &raw, nullptr) == SQLITE_OK,
                sqlite3_errmsg(connection_.get()));
        return Statement(raw);
    }

    static bool Step(const Statement& statement, std::initializer_list<int32_t> values) {
        int index = 1;
        for (int32_t value : values) {
            sqlite3_bind_int(statement.get(), index++, value);
        }
        const bool isDone = sqlite3_step(statement.get()) == SQLITE_DONE;
        sqlite3_reset(statement.get());
        return isDone;
    }

    std::unique_ptr<sqlite3, SqliteCloser> connection_;
    Statement insert_;
    Statement addToTotal_;
    Statement saveLastRun_;
    int32_t number_ = 0;
};

// Alternates the two commits, as the path does, and times each.
void TwoBareDurableCommits(benchmark::State& state) {
    CheckPlace(state, Place::Disk);
    if (state.error_occurred()) {
        return;
    }
    const TemporaryDirectory directory("pacebook-bench", DirectoryOf(Place::Disk));
    Clock::duration eventTime{};
    Clock::duration rowTime{};
    {
        BareTables bare(directory.Path());
        for (auto _ : state) {
            const auto start = Clock::now();
            const bool isEventDone = bare.CommitEvent();
            const auto middle = Clock::now();
            const bool isRowDone = bare.CommitLastRun();
            const auto end = Clock::now();
            eventTime += middle - start;
            rowTime += end - middle;
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            if (!isEventDone || !isRowDone) {
                state.SkipWithError("a bare commit failed");
                break;
            }
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    Measured.eventCommit = Milliseconds(eventTime) / iterations;
    Measured.rowCommit = Milliseconds(rowTime) / iterations;
    state.counters["event_commit_ms"] = *Measured.eventCommit;
    state.counters["row_657_commit_ms"] = *Measured.rowCommit;
}
BENCHMARK(TwoBareDurableCommits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchrun::OwnMinTime<3.0>);

void PrintLine(const std::string& label, double milliseconds, const std::string& note) {
    std::printf("  %-40s %7.3f ms  %s\n", label.c_str(), milliseconds, note.c_str());
}

void PrintSplit() {
    if (!Measured.acceptOnDisk || !Measured.acceptOnTmpfs || !Measured.eventCommit ||
        !Measured.rowCommit) {
        std::printf("\nNo split: a benchmark of the three did not run.\n");
        return;
    }
    char commits[80];
    std::snprintf(commits, sizeof commits, "event with five totals %.3f, row 657 %.3f",
                  *Measured.eventCommit, *Measured.rowCommit);
    std::printf("\nAccept to the summary drawn, %d events (means of the last runs):\n",
                EVENT_COUNT);
    PrintLine("tables on the disk (" + DirectoryOf(Place::Disk).string() + ")",
              *Measured.acceptOnDisk, "work and two durable commits");
    PrintLine(std::string("tables on a tmpfs (") + TMPFS_DIRECTORY + ")", *Measured.acceptOnTmpfs,
              "the work alone (goal: under 5 ms)");
    PrintLine("difference", *Measured.acceptOnDisk - *Measured.acceptOnTmpfs, "what the disk adds");
    PrintLine("two bare durable commits on the disk", *Measured.eventCommit + *Measured.rowCommit,
              commits);
}

} // namespace

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(argc, argv, {.before = {}, .after = [] {
                                                          CurrentProgram.reset();
                                                          PrintSplit();
                                                      }});
}
