#include "log/LogTables.h"

#include "store/TableWalk.h"
#include "store/engine/TableEngine.h"

#include <algorithm>
#include <cmath>

namespace {

TablesError StoreFailure(const std::string& doing, const StoreStatus& store) {
    return {doing + ": " + store.messageText};
}

bool IsSameDay(const EventRecord& a, const EventRecord& b) {
    return a.type == b.type && a.year == b.year && a.month == b.month && a.day == b.day;
}

} // namespace

std::string FolderPath(std::string_view directory) {
    std::string folder(directory.empty() ? "." : directory);
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

TablesResult<std::unique_ptr<LogTables>> LogTables::Open(const std::string& directory) {
    std::unique_ptr<LogTables> tables(new LogTables(FolderPath(directory)));
    if (StoreCommand(0, STORE_START, tables->store_) != 0) {
        return StoreFailure("cannot start the table engine", tables->store_);
    }
    tables->isStarted_ = true;
    engine::Result<bool> exists = engine::TableExists(tables->EventTablePath());
    if (!exists) {
        return TablesError{"cannot look for the tables: " + exists.Error().Message()};
    }
    if (!exists.Value()) {
        return TablesError{"no tables in " + tables->folder_ +
                           " (no JOGTABLE.db): give the folder "
                           "of Pace Book with --dir, or start Pace Book there once"};
    }
    if (!SetTablePath(tables->store_, tables->EventTablePath())) {
        return TablesError{"the folder's path is too long: " + tables->folder_};
    }
    if (StoreCommand(EVENT_TABLE, STORE_OPEN, tables->store_) != 0) {
        return StoreFailure("cannot open " + tables->EventTablePath() + ".db", tables->store_);
    }
    return tables;
}

std::unique_ptr<LogTables> OpenTablesOrSay(const std::string& directory, std::ostream& err) {
    TablesResult<std::unique_ptr<LogTables>> tables = LogTables::Open(directory);
    if (!tables) {
        err << "pacebook-log: " << tables.Error().message << '\n';
        return nullptr;
    }
    return std::move(tables).Value();
}

LogTables::~LogTables() {
    if (IsTableOpen(store_, EVENT_TABLE)) {
        StoreCommand(EVENT_TABLE, STORE_CLOSE, store_);
    }
    if (isStarted_) {
        StoreCommand(0, STORE_STOP, store_);
    }
}

TablesResult<std::vector<EventRecord>> LogTables::ReadEvents() {
    StoreResult<std::vector<EventRecord>> events = ReadEventsInKeyOrder(store_);
    if (!events) {
        return TablesError{"cannot read the events: " + events.Error().Message()};
    }
    return std::move(events).Value();
}

TablesResult<bool> LogTables::HoldsRunLike(const EventRecord& event) {
    EventRecord row = event;
    row.number = 0;
    int32_t result = StoreCommand(EVENT_TABLE, STORE_SEARCH, store_, row);
    while (result == 0 && IsSameDay(row, event)) {
        if (IsSameFigure(row.seconds, event.seconds) && IsSameFigure(row.miles, event.miles)) {
            return true;
        }
        result = StoreCommand(EVENT_TABLE, STORE_NEXT, store_, row);
    }
    const bool isEnd = result == 0 || IsEndOfTable(result);
    if (!isEnd) {
        return StoreFailure("cannot search the events", store_);
    }
    return false;
}

TablesResult<EventRecord> LogTables::Insert(EventRecord event) {
    if (StoreCommand(EVENT_TABLE, STORE_INSERT, store_, event) != 0) {
        return StoreFailure("cannot add the run", store_);
    }
    return event;
}

TablesResult<void> LogTables::BeginGroup() {
    if (StoreBeginGroup(EVENT_TABLE, store_) != 0) {
        return StoreFailure("cannot start writing", store_);
    }
    return {};
}

TablesResult<void> LogTables::CommitGroup() {
    if (StoreCommitGroup(EVENT_TABLE, store_) != 0) {
        return StoreFailure("cannot save the runs", store_);
    }
    return {};
}
