/*
 * Finds the day of the latest event in the log and writes the summary's last run into the limits
 * table. LatestDay steps back from the totals and falls back on reading every event, while
 * SetLastRun opens the limits table, saves and closes it again. Both work through the one
 * StoreStatus of the LogTables, whose message text goes into their errors.
 */
#include "log/logfiles/LastRun.h"

#include "store/StoreError.h"
#include "store/TableFiles.h"

namespace {

TablesError Failed(const std::string& doing, const StoreStatus& store) {
    return {doing + ": " + store.messageText};
}

// Kept apart from SetLastRun so that its early returns cannot skip the closing of the table.
TablesResult<void> SaveIn(StoreStatus& store, const LastRun& run) {
    const LastRunWrite write = WriteLastRun(store, run);
    if (write.read != 0) {
        return Failed("cannot read the last run", store);
    }
    if (write.saved != 0) {
        return Failed("cannot write the last run", store);
    }
    return {};
}

std::array<int32_t, 3> DayOf(const EventRecord& event) {
    return {event.year, event.month, event.day};
}

} // namespace

// Every event, read to find the latest: for a log whose totals are missing.
TablesResult<std::optional<std::array<int32_t, 3>>> LatestDayOfAll(LogTables& tables) {
    TablesResult<std::vector<EventRecord>> events = tables.ReadEvents();
    if (!events) {
        return events.Error();
    }
    if (events.Value().empty()) {
        return std::optional<std::array<int32_t, 3>>{};
    }
    // The events come in key order, oldest first, so the last one is the latest.
    return std::optional<std::array<int32_t, 3>>{DayOf(events.Value().back())};
}

TablesResult<std::optional<std::array<int32_t, 3>>> LatestDay(LogTables& tables) {
    // Events come first in key order, then the totals: the event before the first day total is
    // the latest, found in two steps where reading every event would take a lifetime's log.
    StoreStatus& store = tables.Store();
    EventRecord probe;
    probe.type = RecordType::DayTotal;
    if (StoreCommand(EVENT_TABLE, STORE_SEARCH, store, probe) != 0 ||
        probe.type != RecordType::DayTotal) {
        return LatestDayOfAll(tables);
    }
    probe.type = RecordType::Event;
    const int32_t moved = StoreCommand(EVENT_TABLE, STORE_PREVIOUS, store, probe);
    // Nothing stands before the first day total, so the log holds no events.
    if (IsStartOfTable(moved)) {
        return std::optional<std::array<int32_t, 3>>{};
    }
    if (moved != 0) {
        return Failed("cannot find the latest run", store);
    }
    return std::optional<std::array<int32_t, 3>>{DayOf(probe)};
}

TablesResult<void> SetLastRun(LogTables& tables, const LastRun& run) {
    StoreStatus& store = tables.Store();
    StoreResult<bool> exists = TableFileExists(tables.LimitsTablePath());
    // Has to come before the open, which would make a missing table.
    if (!exists || !exists.Value()) {
        return TablesError{"the summary's last run was not set: there is no " +
                           tables.LimitsTablePath() + ".db"};
    }
    if (!SetTablePath(store, tables.LimitsTablePath())) {
        return TablesError{"the folder's path is too long: " + tables.Folder()};
    }
    if (StoreCommand(LIMITS_TABLE, STORE_OPEN, store) != 0) {
        return Failed("cannot open " + tables.LimitsTablePath() + ".db", store);
    }
    // The result already holds its own copy of the error text, so closing the table cannot change
    // what is reported.
    TablesResult<void> saved = SaveIn(store, run);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, store);
    return saved;
}
