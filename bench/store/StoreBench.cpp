// Store commands on a table of 100,000 events with their totals.
//
// Reading: search, next and previous should each take well under 20 microseconds, and next on the
// last event (which has every total row behind it) no longer than any other next. Writing: each
// insert, update and delete is one durable commit; InsertAgainstBareCommit prints how one
// STORE_INSERT compares with one bare single-row SQLite commit on the same disk, with the same
// write-ahead log and synchronous=FULL as the tables. The bare commit with a rollback journal is
// there for comparison.

#include "bench/store/StoreBenchTable.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <stdexcept>

namespace {

void ExpectResult(benchmark::State& state, int32_t result, int32_t expected, const char* what) {
    if (result != expected) {
        state.SkipWithError(what);
    }
}

EventRecord SearchFor(benchmark::State& state, BenchTable& table, size_t index) {
    EventRecord event = EventKeyAt(table, index);
    ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_SEARCH, table.status, event), 0,
                 "search failed");
    return event;
}

void SearchEvent(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    for (auto _ : state) {
        EventRecord event = EventKeyAt(table, RandomEventIndex(table));
        benchmark::DoNotOptimize(StoreCommand(EVENT_TABLE, STORE_SEARCH, table.status, event));
    }
}

// Walks from a random event; at either end of the events it starts again elsewhere, untimed.
void WalkEvents(benchmark::State& state, int32_t command) {
    BenchTable& table = TheBenchTable();
    EventRecord event = SearchFor(state, table, RandomEventIndex(table));
    for (auto _ : state) {
        if (StoreCommand(EVENT_TABLE, command, table.status, event) != 0) {
            state.PauseTiming();
            event = SearchFor(state, table, RandomEventIndex(table));
            state.ResumeTiming();
        }
    }
}

void NextEvent(benchmark::State& state) {
    WalkEvents(state, STORE_NEXT);
}
void PreviousEvent(benchmark::State& state) {
    WalkEvents(state, STORE_PREVIOUS);
}

// Every total row lies between the last event and the end of the table.
void NextOnLastEvent(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    EventRecord last;
    last.type = RecordType::DayTotal;
    ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_SEARCH, table.status, last), 0,
                 "no day totals");
    last.type = RecordType::Event;
    ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_PREVIOUS, table.status, last), 0,
                 "no last event");
    for (auto _ : state) {
        EventRecord event = last;
        ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_NEXT, table.status, event),
                     static_cast<int32_t>(engine::ErrorCode::EndOfTable), "next found a row");
    }
}

void InsertEvent(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    for (auto _ : state) {
        EventRecord event = RandomNewEvent(table);
        ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_INSERT, table.status, event), 0,
                     "insert failed");
    }
}

void UpdateEvent(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    for (auto _ : state) {
        state.PauseTiming();
        EventRecord event = SearchFor(state, table, RandomEventIndex(table));
        event.seconds += 1.0;
        state.ResumeTiming();
        ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_UPDATE, table.status, event), 0,
                     "update failed");
    }
}

void DeleteEvent(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    for (auto _ : state) {
        state.PauseTiming();
        const size_t index = RandomEventIndex(table);
        EventRecord event = SearchFor(state, table, index);
        table.events[index] = table.events.back();
        table.events.pop_back();
        state.ResumeTiming();
        ExpectResult(state, StoreCommand(EVENT_TABLE, STORE_DELETE, table.status, event), 0,
                     "delete failed");
    }
}

struct SqliteCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

enum class Journal { WriteAheadLog, Rollback };

// The floor for a durable change: one row, one commit, in the same directory as the tables and,
// with the write-ahead log, with the same durability settings.
class BareCommit {
  public:
    BareCommit(const std::filesystem::path& directory, Journal journal) {
        sqlite3* raw = nullptr;
        const bool isLogged = journal == Journal::WriteAheadLog;
        const std::string fileName = (directory / (isLogged ? "bare-wal.db" : "bare.db")).string();
        sqlite3_open_v2(fileName.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        connection_.reset(raw);
        Run("PRAGMA synchronous=FULL");
        Run(isLogged ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
        Run("CREATE TABLE IF NOT EXISTS runs (id INTEGER PRIMARY KEY, seconds REAL)");
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection_.get(), "INSERT INTO runs (seconds) VALUES (?1)", -1,
                           &statement, nullptr);
        insert_.reset(statement);
    }

    bool InsertOne(double seconds) {
        sqlite3_bind_double(insert_.get(), 1, seconds);
        const int stepped = sqlite3_step(insert_.get());
        sqlite3_reset(insert_.get());
        return stepped == SQLITE_DONE;
    }

  private:
    void Run(const char* sql) {
        if (sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(connection_.get()));
        }
    }

    std::unique_ptr<sqlite3, SqliteCloser> connection_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> insert_;
};

void BareSqliteCommit(benchmark::State& state, Journal journal) {
    BareCommit bare(TheBenchTable().directory.Path(), journal);
    for (auto _ : state) {
        if (!bare.InsertOne(1800.0)) {
            state.SkipWithError("bare insert failed");
        }
    }
}

// Alternates the two, so both meet the disk in the same state.
void InsertAgainstBareCommit(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    BareCommit bare(table.directory.Path(), Journal::WriteAheadLog);
    using Clock = std::chrono::steady_clock;
    Clock::duration insertTime{};
    Clock::duration bareTime{};
    for (auto _ : state) {
        EventRecord event = RandomNewEvent(table);
        const auto start = Clock::now();
        const int32_t inserted = StoreCommand(EVENT_TABLE, STORE_INSERT, table.status, event);
        const auto middle = Clock::now();
        const bool isBareDone = bare.InsertOne(event.seconds);
        const auto end = Clock::now();
        insertTime += middle - start;
        bareTime += end - middle;
        if (inserted != 0 || !isBareDone) {
            state.SkipWithError("insert failed");
        }
    }
    const auto perIteration = [&](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["insert_us"] = perIteration(insertTime);
    state.counters["bare_commit_us"] = perIteration(bareTime);
    state.counters["ratio"] = perIteration(insertTime) / perIteration(bareTime);
}

BENCHMARK(SearchEvent);
BENCHMARK(NextEvent);
BENCHMARK(PreviousEvent);
BENCHMARK(NextOnLastEvent);
BENCHMARK_CAPTURE(BareSqliteCommit, WriteAheadLog, Journal::WriteAheadLog)->MinTime(2.0);
BENCHMARK_CAPTURE(BareSqliteCommit, RollbackJournal, Journal::Rollback)->MinTime(2.0);
BENCHMARK(InsertEvent)->MinTime(2.0);
BENCHMARK(UpdateEvent)->MinTime(2.0);
BENCHMARK(DeleteEvent)->MinTime(2.0);
BENCHMARK(InsertAgainstBareCommit)->MinTime(4.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TheBenchTable();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveBenchTable();
    return 0;
}
