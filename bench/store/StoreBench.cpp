// Store commands on a table of 100,000 events with their totals.
//
// Reading: search, next and previous should each take well under 20 microseconds, and next on the
// last event (which has every total row behind it) no longer than any other next. Writing: each
// insert, update and delete is one durable commit; InsertAgainstBareCommit prints how one
// STORE_INSERT compares with one bare single-row SQLite commit on the same disk, with the same
// write-ahead log and synchronous=FULL as the tables. The bare commit with a rollback journal is
// there for comparison. InsertSideBySide and ChangeSideBySide (update, delete) hold each command
// against both the bare single-row commit and a bare commit of the command's own shape (the same
// six rows), and print both ratios, and the ratio of the two bare commits: on a disk where each
// page written costs its own share of the sync, six rows cost more than one however little the
// store adds.

#include "bench/BenchMain.h"
#include "bench/store/StoreBenchTable.h"
#include "store/engine/EngineError.h"
#include "store/internal/TotalsUpkeep.h"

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

// A bare durable commit of the same shape as a store command: the same six rows of a copy of the
// bench table (the event and its five totals, in the same key regions), written by statements
// that already know their keys, with the same settings as the tables. What a command costs above
// this is the store's own work.
class BareShape {
  public:
    explicit BareShape(BenchTable& table) {
        const std::filesystem::path copy = table.directory / "bare-shape.db";
        CopyTable(table, copy);
        sqlite3* raw = nullptr;
        sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        connection_.reset(raw);
        Run("PRAGMA synchronous=FULL");
        Run("PRAGMA cache_size=-16384");
        Run("PRAGMA journal_mode=WAL");
        const std::string key = "JOGETYPE = ?1 AND JOGEYEAR = ?2 AND JOGEMON = ?3 AND "
                                "JOGEWEEK = ?4 AND JOGEDAY = ?5 AND JOGENUM = ?6";
        changeTotal_ = Prepare("UPDATE JOGTABLE SET JOGEFLAG = JOGEFLAG + ?7, JOGESEC = JOGESEC + "
                               "?8, JOGEMILE = JOGEMILE + ?9 WHERE " +
                               key);
        insert_ = Prepare("INSERT INTO JOGTABLE VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, "
                          "'')");
        rewrite_ =
            Prepare("UPDATE JOGTABLE SET JOGESEC = ?7, JOGEMILE = ?8, JOGEROUT = ?9 WHERE " + key);
        remove_ = Prepare("DELETE FROM JOGTABLE WHERE " + key);
        events_ = table.events;
    }

    // The event row written as `write` says, and its five totals changed by count, seconds and
    // miles, in one commit.
    enum class Write { Insert, Rewrite, Delete };
    bool Commit(const EventRecord& event, Write write, int32_t count, double seconds,
                double miles) {
        bool isOk = Run("BEGIN IMMEDIATE");
        sqlite3_stmt* row = write == Write::Insert    ? insert_.get()
                            : write == Write::Rewrite ? rewrite_.get()
                                                      : remove_.get();
        BindKey(row, event);
        if (write != Write::Delete) {
            sqlite3_bind_double(row, 7, event.seconds);
            sqlite3_bind_double(row, 8, event.miles);
            sqlite3_bind_text(row, 9, event.route.c_str(), -1, SQLITE_STATIC);
        }
        isOk = Step(row) && isOk;
        for (const RecordType total : TOTAL_TYPES) {
            EventRecord key = event;
            key.type = total;
            MakeTotalKey(key);
            BindKey(changeTotal_.get(), key);
            sqlite3_bind_int(changeTotal_.get(), 7, count);
            sqlite3_bind_double(changeTotal_.get(), 8, seconds);
            sqlite3_bind_double(changeTotal_.get(), 9, miles);
            isOk = Step(changeTotal_.get()) && isOk;
        }
        return Run("COMMIT") && isOk;
    }

    // A new event of the same day as a store insert, numbered out of the store's way.
    bool Insert(EventRecord event) {
        event.number = 1000 + nextNumber_++;
        return Commit(event, Write::Insert, 1, event.seconds, event.miles);
    }
    bool Update(size_t index) {
        EventRecord event = events_[index % events_.size()];
        event.seconds += 1.0;
        return Commit(event, Write::Rewrite, 0, 1.0, 0.0);
    }
    bool Delete(size_t index) {
        const size_t at = index % events_.size();
        const EventRecord event = events_[at];
        events_[at] = events_.back();
        events_.pop_back();
        return Commit(event, Write::Delete, -1, -event.seconds, -event.miles);
    }

  private:
    static void CopyTable(BenchTable& table, const std::filesystem::path& copy) {
        // Closing and opening folds the log into the file, so the copy holds every row.
        StoreCommand(EVENT_TABLE, STORE_CLOSE, table.status);
        std::filesystem::copy_file(table.directory / "JOGTABLE.db", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        SetTablePath(table.status, table.directory / "JOGTABLE");
        if (StoreCommand(EVENT_TABLE, STORE_OPEN, table.status) != 0) {
            throw std::runtime_error(table.status.messageText);
        }
    }
    static void BindKey(sqlite3_stmt* statement, const EventRecord& event) {
        const EventKey key = KeyOf(event);
        for (size_t index = 0; index < key.size(); ++index) {
            sqlite3_bind_int(statement, static_cast<int>(index) + 1, key[index]);
        }
    }
    static bool Step(sqlite3_stmt* statement) {
        const int stepped = sqlite3_step(statement);
        sqlite3_reset(statement);
        return stepped == SQLITE_DONE;
    }
    bool Run(const char* sql) {
        return sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> Prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection_.get(), sql.c_str(), -1, &statement, nullptr) !=
            SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(connection_.get()));
        }
        return std::unique_ptr<sqlite3_stmt, StatementFinalizer>(statement);
    }

    std::unique_ptr<sqlite3, SqliteCloser> connection_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> changeTotal_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> insert_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> rewrite_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> remove_;
    std::vector<EventRecord> events_;
    int32_t nextNumber_ = 0;
};

// Times of one store command, one bare single-row commit and one bare commit of the command's
// shape, taken in turn so all three meet the disk in the same state.
struct SideBySide {
    using Clock = std::chrono::steady_clock;
    Clock::duration command{};
    Clock::duration singleRow{};
    Clock::duration sameShape{};

    template <typename Command, typename Shape>
    bool Run(Command&& runCommand, BareCommit& bare, Shape&& runShape) {
        const auto start = Clock::now();
        const bool isCommandDone = runCommand();
        const auto afterCommand = Clock::now();
        const bool isBareDone = bare.InsertOne(1800.0);
        const auto afterBare = Clock::now();
        const bool isShapeDone = runShape();
        const auto end = Clock::now();
        command += afterCommand - start;
        singleRow += afterBare - afterCommand;
        sameShape += end - afterBare;
        return isCommandDone && isBareDone && isShapeDone;
    }

    void Report(benchmark::State& state) const {
        const auto perIteration = [&](Clock::duration total) {
            return std::chrono::duration<double, std::micro>(total).count() /
                   static_cast<double>(state.iterations());
        };
        state.counters["command_us"] = perIteration(command);
        state.counters["single_row_us"] = perIteration(singleRow);
        state.counters["same_shape_us"] = perIteration(sameShape);
        state.counters["vs_single_row"] = perIteration(command) / perIteration(singleRow);
        state.counters["vs_same_shape"] = perIteration(command) / perIteration(sameShape);
        // The floor the disk sets: what writing the command's six rows costs over one row.
        state.counters["shape_vs_single_row"] = perIteration(sameShape) / perIteration(singleRow);
    }
};

void InsertSideBySide(benchmark::State& state) {
    BenchTable& table = TheBenchTable();
    BareCommit bare(table.directory.Path(), Journal::WriteAheadLog);
    BareShape shape(table);
    SideBySide times;
    for (auto _ : state) {
        EventRecord event = RandomNewEvent(table);
        const EventRecord sameDay = event;
        if (!times.Run(
                [&] { return StoreCommand(EVENT_TABLE, STORE_INSERT, table.status, event) == 0; },
                bare, [&] { return shape.Insert(sameDay); })) {
            state.SkipWithError("insert failed");
        }
    }
    times.Report(state);
}

// An update (one second more) or a delete of a random stored event, read first, untimed.
void ChangeSideBySide(benchmark::State& state, int32_t command) {
    BenchTable& table = TheBenchTable();
    BareCommit bare(table.directory.Path(), Journal::WriteAheadLog);
    BareShape shape(table);
    SideBySide times;
    const bool isDelete = command == STORE_DELETE;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t index = RandomEventIndex(table);
        EventRecord event = SearchFor(state, table, index);
        if (isDelete) {
            table.events[index] = table.events.back();
            table.events.pop_back();
        } else {
            event.seconds += 1.0;
        }
        state.ResumeTiming();
        if (!times.Run([&] { return StoreCommand(EVENT_TABLE, command, table.status, event) == 0; },
                       bare,
                       [&] { return isDelete ? shape.Delete(index) : shape.Update(index); })) {
            state.SkipWithError("change failed");
        }
    }
    times.Report(state);
}

BENCHMARK(SearchEvent);
BENCHMARK(NextEvent);
BENCHMARK(PreviousEvent);
BENCHMARK(NextOnLastEvent);
BENCHMARK_CAPTURE(BareSqliteCommit, WriteAheadLog, Journal::WriteAheadLog)
    ->Apply(benchrun::OwnMinTime<2.0>);
BENCHMARK_CAPTURE(BareSqliteCommit, RollbackJournal, Journal::Rollback)
    ->Apply(benchrun::OwnMinTime<2.0>);
BENCHMARK(InsertEvent)->Apply(benchrun::OwnMinTime<2.0>);
BENCHMARK(UpdateEvent)->Apply(benchrun::OwnMinTime<2.0>);
BENCHMARK(DeleteEvent)->Apply(benchrun::OwnMinTime<2.0>);
BENCHMARK(InsertAgainstBareCommit)->Apply(benchrun::OwnMinTime<4.0>);
BENCHMARK(InsertSideBySide)->Apply(benchrun::OwnMinTime<4.0>);
BENCHMARK_CAPTURE(ChangeSideBySide, Update, STORE_UPDATE)->Apply(benchrun::OwnMinTime<4.0>);
BENCHMARK_CAPTURE(ChangeSideBySide, Delete, STORE_DELETE)->Apply(benchrun::OwnMinTime<4.0>);

} // namespace

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(
        argc, argv, {.before = [] { TheBenchTable(); }, .after = [] { RemoveBenchTable(); }});
}
