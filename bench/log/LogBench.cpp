// pacebook-log on a lifetime of runs: importing 10,000 runs from CSV, all in one durable commit,
// exporting 100,000 runs and checking the totals of 100,000.

#include "bench/store/StoreBenchTable.h"
#include "log/Commands.h"
#include "log/Csv.h"
#include "log/CsvImport.h"
#include "log/TextValues.h"
#include "store/StoreCommand.h"
#include "tests/log/FitEncoder.h"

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
         {std::pair{EVENT_TABLE, "JOGTABLE"}, std::pair{LIMITS_TABLE, "JOGUSER"}}) {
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
            file << DateText(event.year + 1900, event.month + 1, event.day) << ','
                 << ExactNumber(event.seconds) << ',' << ExactNumber(event.miles) << " mi,"
                 << CsvField(event.route) << ',' << CsvField(event.description) << '\n';
        }
    }
    ImportIntoEmptyTables(state, csv, "added 10000 runs");
    state.counters["runs"] = IMPORT_RUNS;
}
BENCHMARK(ImportRunsFromCsv)->Unit(benchmark::kSecond)->Iterations(1);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBenchTable();
    return 0;
}
