// pacebook-log on a lifetime of runs: importing 10,000 runs from CSV with a durable commit each,
// exporting 100,000 runs and checking the totals of 100,000.

#include "log/Commands.h"
#include "log/Csv.h"
#include "log/CsvImport.h"
#include "log/TextValues.h"
#include "shell/calendar/Calendar.h"
#include "store/StoreCommand.h"
#include "store/TotalsCheck.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int32_t EXPORT_RUNS = 100000;
constexpr int32_t IMPORT_RUNS = 10000;

void Require(bool isOk, const std::string& what) {
    if (!isOk) {
        throw std::runtime_error(what);
    }
}

std::filesystem::path NewFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pacebook-log-bench-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary directory");
    return pattern;
}

// A run or two a day from 1 January 1900 on, each different.
std::vector<EventRecord> MakeEvents(int32_t count) {
    std::vector<EventRecord> events;
    for (int32_t year = 0; static_cast<int32_t>(events.size()) < count; ++year) {
        for (int32_t month = 0; month < 12; ++month) {
            for (int32_t day = 1; day <= MonthLength(year, month); ++day) {
                for (int32_t number = 1; number <= 1 + (day % 2); ++number) {
                    EventRecord event;
                    event.year = year;
                    event.month = month;
                    event.week = WeekOfYear(year, month, day);
                    event.day = day;
                    event.number = number;
                    event.seconds = 1200.0 + (day * 37 + number * 11) % 3000;
                    event.miles = 2.0 + (day % 7) * 0.5 + number * 0.01;
                    event.route = "Route " + std::to_string(day % 9);
                    event.description = day % 3 == 0 ? "easy, \"steady\"" : "";
                    events.push_back(event);
                }
            }
        }
    }
    events.resize(static_cast<size_t>(count));
    return events;
}

// Empty tables, or tables filled in one transaction with the events and their totals; the engine
// is stopped again, as the commands start it themselves.
std::filesystem::path MakeTables(const std::vector<EventRecord>& events) {
    const std::filesystem::path folder = NewFolder();
    StoreStatus status;
    Require(StoreCommand(0, STORE_START, status) == 0, status.messageText);
    for (const auto& [id, name] :
         {std::pair{EVENT_TABLE, "JOGTABLE"}, std::pair{LIMITS_TABLE, "JOGUSER"}}) {
        Require(SetTablePath(status, (folder / name).string()), "path too long");
        Require(StoreCommand(id, STORE_OPEN, status) == 0, status.messageText);
    }
    {
        engine::Result<engine::Transaction> transaction = status.eventTable->BeginTransaction();
        Require(transaction.IsOk(), "cannot begin the fill");
        for (const std::vector<EventRecord>& rows : {events, RecomputeTotals(events)}) {
            for (const EventRecord& row : rows) {
                Require(WriteNewEventRow(status, row).IsOk(), "cannot fill the table");
            }
        }
        Require(transaction.Value().Commit().IsOk(), "cannot commit the fill");
    }
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
    StoreCommand(0, STORE_STOP, status);
    return folder;
}

const std::filesystem::path& FullFolder() {
    static const std::filesystem::path folder = MakeTables(MakeEvents(EXPORT_RUNS));
    return folder;
}

void ExportRuns(benchmark::State& state) {
    const std::string folder = FullFolder().string();
    const std::string file = (FullFolder() / "export.csv").string();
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
    const std::string folder = FullFolder().string();
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        Require(CheckCommand(folder, {out, err}) == EXIT_DONE, out.str() + err.str());
    }
    state.counters["runs"] = EXPORT_RUNS;
}
BENCHMARK(CheckRuns)->Unit(benchmark::kMillisecond);

// Each run its own STORE_INSERT and so its own durable commit, as when typed in on the screen.
void ImportRunsFromCsv(benchmark::State& state) {
    const std::filesystem::path source = NewFolder();
    const std::string csv = (source / "runs.csv").string();
    {
        std::ofstream file(csv);
        file << "date,duration,distance,route,description\n";
        for (const EventRecord& event : MakeEvents(IMPORT_RUNS)) {
            file << DateText(event.year + 1900, event.month + 1, event.day) << ','
                 << ExactNumber(event.seconds) << ',' << ExactNumber(event.miles) << " mi,"
                 << CsvField(event.route) << ',' << CsvField(event.description) << '\n';
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path folder = MakeTables({});
        state.ResumeTiming();
        std::ostringstream out;
        std::ostringstream err;
        Require(ImportCommand(folder.string(), {{csv}}, {out, err}) == EXIT_DONE, err.str());
        state.PauseTiming();
        Require(out.str().starts_with("added 10000 runs"), out.str());
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(source);
    state.counters["runs"] = IMPORT_RUNS;
}
BENCHMARK(ImportRunsFromCsv)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(FullFolder());
    return 0;
}
