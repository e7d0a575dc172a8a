// pacebook-log on a lifetime of runs: importing 10,000 runs from CSV, all in one durable commit,
// the same from a service's bulk export beside a bare insert of its rows through the store, a
// folder of 1,000 FIT files, exporting 100,000 runs and checking the totals of 100,000.

#include "bench/store/BenchTableMain.h"
#include "log/commands/Commands.h"
#include "log/logfiles/LogTables.h"
#include "log/readers/Csv.h"
#include "log/readers/CsvImport.h"
#include "log/readers/TextValues.h"
#include "store/StoreCommand.h"
#include "tests/log/FitEncoder.h"

#include <array>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int32_t EXPORT_RUNS = BENCH_EVENT_COUNT;
constexpr size_t IMPORT_RUNS = 10000;
constexpr int64_t FIT_FILES = 1000;

void Require(bool isOk, const std::string& what) {
    if (!isOk) {
        throw std::runtime_error(what);
    }
}

// Empty tables of a new folder, with the engine stopped again, as the commands start it themselves.
TemporaryDirectory MakeEmptyTables() {
    TemporaryDirectory folder("pacebook-log-bench");
    StoreStatus status;
    Require(StoreCommand(0, STORE_START, status) == 0, status.messageText);
    for (const auto& [id, name] :
         {std::pair{EVENT_TABLE, EVENT_TABLE_NAME}, std::pair{LIMITS_TABLE, LIMITS_TABLE_NAME}}) {
        Require(SetTablePath(status, folder / name), "path too long");
        Require(StoreCommand(id, STORE_OPEN, status) == 0, status.messageText);
    }
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
    StoreCommand(0, STORE_STOP, status);
    return folder;
}

// The store benchmarks' table of 100,000 events, closed and with the engine stopped.
BenchTable& FullTable() {
    static bool isClosed = false;
    BenchTable& table = TheBenchTable();
    if (!isClosed) {
        StoreCommand(EVENT_TABLE, STORE_CLOSE, table.status);
        StoreCommand(LIMITS_TABLE, STORE_CLOSE, table.status);
        StoreCommand(0, STORE_STOP, table.status);
        isClosed = true;
    }
    return table;
}

void ExportRuns(benchmark::State& state) {
    const std::string folder = FullTable().directory.Path().string();
    const std::string file = FullTable().directory / "export.csv";
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        Require(ExportCommand(folder, {ExportFormat::Csv, file}, {out, err}) == EXIT_DONE,
                err.str());
    }
    state.counters["runs"] = EXPORT_RUNS;
}
BENCHMARK(ExportRuns)->Unit(benchmark::kMillisecond);

void CheckRuns(benchmark::State& state) {
    const std::string folder = FullTable().directory.Path().string();
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        Require(CheckCommand(folder, {out, err}) == EXIT_DONE, out.str() + err.str());
    }
    state.counters["runs"] = EXPORT_RUNS;
}
BENCHMARK(CheckRuns)->Unit(benchmark::kMillisecond);

// Times the import of `path` into new empty tables, each iteration, checking its output says
// `added`; making and removing the tables is not timed.
void ImportIntoEmptyTables(benchmark::State& state, const std::string& path,
                           const std::string& added) {
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<TemporaryDirectory> folder(MakeEmptyTables());
        state.ResumeTiming();
        std::ostringstream out;
        std::ostringstream err;
        Require(ImportCommand(folder->Path().string(), {{path}}, {out, err}) == EXIT_DONE,
                err.str());
        state.PauseTiming();
        Require(out.str().find(added) != std::string::npos, out.str());
        folder.reset();
        state.ResumeTiming();
    }
}

// Each run its own STORE_INSERT with its totals, as when typed in on the screen, and all of them
// one group of changes with one durable commit.
void ImportRunsFromCsv(benchmark::State& state) {
    const TemporaryDirectory source("pacebook-log-bench");
    const std::string csv = source / "runs.csv";
    {
        std::ofstream file(csv);
        file << "date,duration,distance,route,description\n";
        const std::vector<EventRecord>& events = FullTable().events;
        for (const EventRecord& event : std::span(events).first(IMPORT_RUNS)) {
            const CalendarDate date = FileDateOf(event.year, event.month, event.day);
            file << DateText(date.year, date.month, date.day) << ',' << ExactNumber(event.seconds)
                 << ',' << ExactNumber(event.miles) << " mi," << CsvField(event.route) << ','
                 << CsvField(event.description) << '\n';
        }
    }
    ImportIntoEmptyTables(state, csv, "added 10000 runs");
    state.counters["runs"] = IMPORT_RUNS;
}
BENCHMARK(ImportRunsFromCsv)->Unit(benchmark::kSecond)->Iterations(1);

// A service's bulk account export of IMPORT_RUNS runs, in its shape: the distance and elapsed
// time twice, the later ones in metres and seconds, dates in UTC as "Aug 28, 2019, 3:21:51 AM".
std::string WriteBulkExport(const TemporaryDirectory& source) {
    static constexpr std::array<const char*, 12> MONTHS = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string csv = source / "activities.csv";
    std::ofstream file(csv);
    file << "Activity ID,Activity Date,Activity Name,Activity Type,Activity Description,"
            "Elapsed Time,Distance,Max Heart Rate,Relative Effort,Commute,Activity Private Note,"
            "Activity Gear,Filename,Athlete Weight,Bike Weight,Elapsed Time,Moving Time,"
            "Distance,Max Speed,Average Speed,Elevation Gain,Elevation Loss\n";
    const std::vector<EventRecord>& events = FullTable().events;
    int64_t id = 2652120390;
    for (const EventRecord& event : std::span(events).first(IMPORT_RUNS)) {
        const double metres = event.miles / MilesPerKilometre * 1000.0;
        // Noon UTC is the same day in every zone the benchmark runs in.
        ++id;
        file << id << ",\"" << MONTHS.at(static_cast<size_t>(event.month)) << ' ' << event.day
             << ", " << FileDateOf(event.year, event.month, event.day).year
             << ", 12:15:40 PM\",Park,Run," << CsvField(event.description) << ','
             << ExactNumber(event.seconds) << ',' << FixedNumber(metres / 1000.0, 2)
             << ",165.0,61,false,,Pegasus,activities/" << id << ".fit.gz,,,"
             << ExactNumber(event.seconds) << ',' << ExactNumber(event.seconds) << ','
             << ExactNumber(metres) << ",4.6,2.9,42.1,40.8\n";
    }
    return csv;
}

void ImportBulkExport(benchmark::State& state) {
    const TemporaryDirectory source("pacebook-log-bench");
    const std::string csv = WriteBulkExport(source);
    ImportIntoEmptyTables(state, csv, "added 10000 runs");
    state.counters["runs"] = IMPORT_RUNS;
}
BENCHMARK(ImportBulkExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// A watch maker's activities list of IMPORT_RUNS runs, in its shape: bare distances in the
// account's kilometres, whose unit the running cadence over the moving time tells.
void ImportActivitiesList(benchmark::State& state) {
    const TemporaryDirectory source("pacebook-log-bench");
    const std::string csv = source / "Activities.csv";
    {
        std::ofstream file(csv);
        file << "Activity Type,Date,Favorite,Title,Distance,Calories,Time,Avg HR,Max HR,"
                "Avg Run Cadence,Max Run Cadence,Avg Pace,Best Pace,Moving Time,Elapsed Time\n";
        const std::vector<EventRecord>& events = FullTable().events;
        for (const EventRecord& event : std::span(events).first(IMPORT_RUNS)) {
            const CalendarDate date = FileDateOf(event.year, event.month, event.day);
            const double kilometres = event.miles / MilesPerKilometre;
            // The cadence that makes a stride of 1.1 m over the run's time.
            const double cadence = kilometres * 1000.0 / 1.1 / (event.seconds / 60.0);
            file << "Running," << DateText(date.year, date.month, date.day) << " 07:30:00,false,"
                 << CsvField(event.route) << ',' << FixedNumber(kilometres, 2) << ",612,"
                 << ExactNumber(event.seconds) << ",150,170," << FixedNumber(cadence, 0)
                 << ",190,5:12,4:40," << ExactNumber(event.seconds) << ','
                 << ExactNumber(event.seconds) << '\n';
        }
    }
    ImportIntoEmptyTables(state, csv, "added 10000 runs");
    state.counters["runs"] = IMPORT_RUNS;
}
BENCHMARK(ImportActivitiesList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor under the import: the same runs put through the store's inserts, with their totals,
// in one transaction, without reading a file or looking for runs already in the log.
void BareInsertOfTheSameRuns(benchmark::State& state) {
    const TemporaryDirectory source("pacebook-log-bench");
    const FileRuns file = RunsFromCsv(
        [&] {
            std::ifstream in(WriteBulkExport(source));
            return std::string(std::istreambuf_iterator<char>(in), {});
        }(),
        "activities.csv", {});
    Require(file.runs.size() == IMPORT_RUNS && file.problems.empty(), "the export did not read");
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<TemporaryDirectory> folder(MakeEmptyTables());
        state.ResumeTiming();
        auto tables = LogTables::Open(folder->Path().string());
        Require(tables.IsOk(), "the tables did not open");
        Require(tables.Value()->BeginGroup().IsOk(), "no group");
        for (const Run& run : file.runs) {
            Require(tables.Value()->Insert(EventOf(run)).IsOk(), "an insert failed");
        }
        Require(tables.Value()->CommitGroup().IsOk(), "the commit failed");
        tables.Value().reset();
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["runs"] = IMPORT_RUNS;
}
BENCHMARK(BareInsertOfTheSameRuns)->Unit(benchmark::kMillisecond)->Iterations(3);
// A watch's storage of 1,000 FIT runs, one a day, each with a record every second (half an hour,
// about 16 kB a file, as watches write them), imported as a folder into empty tables.
void ImportFolderOfFitFiles(benchmark::State& state) {
    constexpr int64_t FIRST_START = 1609488000; // 2021-01-01 08:00:00 UTC
    constexpr int64_t DAY = 86400;
    const TemporaryDirectory source("pacebook-log-bench");
    const std::filesystem::path activities = source.Path() / "GARMIN" / "Activity";
    std::filesystem::create_directories(activities);
    uintmax_t bytes = 0;
    for (int64_t index = 0; index < FIT_FILES; ++index) {
        FitRunShape shape;
        shape.startUnix = FIRST_START + index * DAY;
        shape.metres = 5000.0 + static_cast<double>(index);
        shape.lapMetres = {1000.0, 1000.0, 1000.0, 1000.0, 1000.0 + static_cast<double>(index)};
        shape.recordStep = 1;
        const std::vector<uint8_t> fit = FitRunFile(shape);
        std::ofstream file(activities / (std::to_string(index) + ".FIT"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(fit.data()),
                   static_cast<std::streamsize>(fit.size()));
        bytes += fit.size();
    }
    ImportIntoEmptyTables(state, source.Path().string(), "added 1000 runs");
    state.counters["files"] = static_cast<double>(FIT_FILES);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(ImportFolderOfFitFiles)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnTheBenchTable(argc, argv);
}
