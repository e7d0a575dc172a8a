/*
 * Builds, hands out and removes the one table the store benchmarks share. The first request
 * generates the events in memory, opens the tables in the temporary directory and writes the
 * events and their totals in one commit; later requests get the same object. The event list stays
 * in memory beside the stored rows, so the helpers can pick keys at random without reading the
 * store. The picks draw on the table's own seeded generator, so the same order of calls gives the
 * same picks.
 */
#include "bench/store/StoreBenchTable.h"

#include "calendar/Calendar.h"
#include "store/TotalsCheck.h"
#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"

#include <memory>
#include <stdexcept>

namespace {

// About one and a half events a day, from 1 January 1900 on: some 180 years of running.
std::vector<EventRecord> MakeEvents() {
    std::vector<EventRecord> events;
    for (int32_t year = 0; static_cast<int32_t>(events.size()) < BENCH_EVENT_COUNT; ++year) {
        for (int32_t month = 0; month < 12; ++month) {
            for (int32_t day = 1; day <= MonthLength(year, month); ++day) {
                // The year's factor is even, so only month and day decide: 1 January (month 0, day
                // 1) gives 1 + 1 % 2 = 2 events, 2 January gives 1.
                const int32_t count = 1 + (year * 372 + month * 31 + day) % 2;
                for (int32_t number = 1; number <= count; ++number) {
                    EventRecord event;
                    event.year = year;
                    event.month = month;
                    event.week = WeekOfYear(year, month, day);
                    event.day = day;
                    event.number = number;
                    event.seconds = 1200.0 + (day * 37 + number * 11) % 3000;
                    event.miles = 2.0 + (day % 7) * 0.5;
                    event.route = "Route " + std::to_string(day % 9);
                    events.push_back(event);
                }
            }
        }
    }
    // The count is tested only between years, so the last year overshoots; cutting it off leaves
    // the log ending partway through that year.
    events.resize(BENCH_EVENT_COUNT);
    return events;
}

void Require(bool isOk, const std::string& what) {
    if (!isOk) {
        throw std::runtime_error(what);
    }
}

void OpenTables(BenchTable& table) {
    Require(StoreCommand(0, STORE_START, table.status) == 0, table.status.messageText);
    for (const auto& [id, name] :
         {std::pair{EVENT_TABLE, EVENT_TABLE_NAME}, std::pair{LIMITS_TABLE, LIMITS_TABLE_NAME}}) {
        Require(SetTablePath(table.status, table.directory / name), "path too long");
        Require(StoreCommand(id, STORE_OPEN, table.status) == 0, table.status.messageText);
    }
}

// One transaction for every row: building through STORE_INSERT would cost 100,000 commits.
void FillTable(BenchTable& table) {
    engine::Result<engine::Transaction> transaction =
        TablesOf(table.status).eventTable->BeginTransaction();
    Require(transaction.IsOk(), "cannot begin the fill");
    // The totals are computed from the events in memory and written as rows of their own, after
    // the events.
    for (const std::vector<EventRecord>& rows : {table.events, RecomputeTotals(table.events)}) {
        for (const EventRecord& row : rows) {
            const StoreOutcome written = WriteNewEventRow(table.status, row);
            Require(written.IsOk(), written.Message());
        }
    }
    Require(transaction.Value().Commit().IsOk(), "cannot commit the fill");
}

std::unique_ptr<BenchTable>& Storage() {
    static std::unique_ptr<BenchTable> table;
    return table;
}

} // namespace

// The reference holds until RemoveBenchTable. The first call bears the whole cost of the fill, so
// make it outside timed code.
BenchTable& TheBenchTable() {
    std::unique_ptr<BenchTable>& table = Storage();
    if (table) {
        return *table;
    }
    table = std::make_unique<BenchTable>();
    table->events = MakeEvents();
    OpenTables(*table);
    FillTable(*table);
    return *table;
}

// Does nothing when no table was built. The tables are closed and the engine stopped through the
// table's own status, so a status moved elsewhere must be back before this call.
void RemoveBenchTable() {
    std::unique_ptr<BenchTable>& table = Storage();
    if (!table) {
        return;
    }
    StoreCommand(EVENT_TABLE, STORE_CLOSE, table->status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, table->status);
    StoreCommand(0, STORE_STOP, table->status);
    table.reset();
}

EventRecord RandomNewEvent(BenchTable& table) {
    const EventRecord& model = table.events[table.random() % table.events.size()];
    EventRecord event = model;
    // Keeping the model's number would repeat the key of a stored row.
    event.number = 0;
    event.seconds = 1000.0 + static_cast<double>(table.random() % 4000);
    return event;
}

size_t RandomEventIndex(BenchTable& table) {
    // Needs at least one event left. An index goes stale once a delete moves the last event into
    // its place.
    return table.random() % table.events.size();
}

EventRecord EventKeyAt(const BenchTable& table, size_t index) {
    const EventRecord& stored = table.events[index];
    EventRecord key;
    key.type = RecordType::Event;
    key.year = stored.year;
    key.month = stored.month;
    key.week = stored.week;
    key.day = stored.day;
    key.number = stored.number;
    return key;
}
