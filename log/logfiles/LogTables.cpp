/*
 * Opens the event table of one folder, checks it for damage, and reads, searches and adds rows
 * through the store's commands. A command comes in by OpenTablesOrSay, which finishes a cut-short
 * restore under the write lock and then calls LogTables::Open; that starts the engine, looks for
 * the table file, opens it and runs the check. The methods share one StoreStatus, which also
 * carries the words of a failure, so these are copied into a TablesError before the next store
 * call. Destruction undoes the steps in reverse, however far Open came.
 */
#include "log/logfiles/LogTables.h"

#include "log/logfiles/WriteLock.h"
#include "store/RestoreRecord.h"
#include "store/StoreError.h"
#include "store/TableFiles.h"
#include "store/TableWalk.h"

#include <algorithm>

namespace {

// Reads the text the failed command left in the status, so it must be called before another
// command uses that status.
TablesError StoreFailure(const std::string& doing, const StoreStatus& store) {
    return {doing + ": " + store.messageText};
}

// The type is compared as well as the date because totals are rows of the same table; the number
// is left out, so two runs of one date match.
bool IsSameDay(const EventRecord& a, const EventRecord& b) {
    return a.type == b.type && a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string RecordFileIn(const std::string& folder) {
    return folder + std::string(RESTORE_RECORD_FILE_NAME);
}

// A restore that was cut short, finished under the write lock before anything of the folder is
// opened, so a command meets the old tables or the backup's, never one of each; the words that
// say what was finished, none when there was nothing to finish.
TablesResult<std::optional<std::string>> FinishCutShortRestore(const std::string& folder) {
    // Looked for before locking, so a folder without a record needs no write lock, not even for a
    // command that only reads.
    if (!HasRestoreRecord(folder)) {
        return std::optional<std::string>();
    }
    // Held until this function returns, so the restore is finished and the lock let go before
    // LogTables::Open runs.
    TablesResult<WriteLock> lock = TakeWriteLock(folder, folder + std::string(EVENT_TABLE_NAME));
    if (!lock) {
        return TablesError{"a restore of a backup was cut short (" + RecordFileIn(folder) +
                           "), and the tables are not opened before it is finished, which cannot "
                           "be done now: " +
                           lock.Error().message};
    }
    StoreResult<std::optional<FinishedRestore>> finished = FinishRestore(folder);
    if (!finished) {
        return TablesError{finished.Error().Message() + ". " + UnfinishedRestoreAdvice(folder)};
    }
    // Empty when nothing was left to do, for instance because another command finished the restore
    // between the look above and the taking of the lock.
    if (!finished.Value()) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(DescribeFinishedRestore(*finished.Value()));
}

} // namespace

std::string DamageAdvice(const std::string& tablePath, const std::string& damage) {
    return "the log " + tablePath + ".db is damaged (" + damage + ")";
}

TablesResult<std::unique_ptr<LogTables>> LogTables::Open(const std::string& directory,
                                                         TablesUse use) {
    // Made first, so each early return below runs the destructor, which then closes and stops only
    // what was reached.
    std::unique_ptr<LogTables> tables(new LogTables(FolderPath(directory)));
    if (HasRestoreRecord(tables->folder_)) {
        return TablesError{"a restore of a backup was cut short and is not finished (" +
                           RecordFileIn(tables->folder_) + "), so the tables are not opened"};
    }
    if (StoreCommand(0, STORE_START, tables->store_) != 0) {
        return StoreFailure("cannot start the table engine", tables->store_);
    }
    // Set only after a successful start: the destructor stops the engine on this flag alone.
    tables->isStarted_ = true;
    StoreResult<bool> exists = TableFileExists(tables->EventTablePath());
    if (!exists) {
        return TablesError{"cannot look for the tables: " + exists.Error().Message()};
    }
    // A look that failed and a file that is not there get different messages; only the second
    // means that --dir may name the wrong folder.
    if (!exists.Value()) {
        return TablesError{"no tables in " + tables->folder_ +
                           " (no JOGTABLE.db): give the folder "
                           "of Pace Book with --dir, or start Pace Book there once"};
    }
    if (TablesResult<void> opened = tables->OpenEventTable(use); !opened) {
        return opened.Error();
    }
    // For Reading and Repairing the open succeeds with damage_ set, so those callers have to ask
    // Damage() themselves.
    if (use == TablesUse::Writing && tables->damage_) {
        return TablesError{DamageAdvice(tables->EventTablePath(), *tables->damage_) +
                           "; nothing was changed. `pacebook-log repair` saves the runs that can "
                           "still be read (see DAMAGED LOG in the manual)"};
    }
    return tables;
}

TablesResult<void> LogTables::OpenEventTable(TablesUse use) {
    const std::string fileName = EventTablePath() + ".db";
    if (use == TablesUse::Writing) {
        // The path travels to STORE_OPEN inside the status, so it has to be set before the
        // command.
        if (!SetTablePath(store_, EventTablePath())) {
            return TablesError{"the folder's path is too long: " + folder_};
        }
        if (StoreCommand(EVENT_TABLE, STORE_OPEN, store_) != 0) {
            return StoreFailure("cannot open " + fileName, store_);
        }
    } else {
        if (StoreOutcome opened = OpenEventTableForReading(store_, EventTablePath()); !opened) {
            return TablesError{"cannot open " + fileName + ": " + opened.Message()};
        }
    }
    if (StartTableCheck(store_, EVENT_TABLE) != 0) {
        return StoreFailure("cannot check " + fileName, store_);
    }
    // Three outcomes: 0 leaves damage_ empty, a damage code keeps the store's words in damage_ and
    // still counts as opened, and another code means the check itself failed, which says nothing
    // about the table.
    const int32_t verdict = TableCheckVerdict(store_, EVENT_TABLE);
    if (IsDamage(verdict)) {
        damage_ = store_.messageText;
    } else if (verdict != 0) {
        return StoreFailure("cannot check " + fileName, store_);
    }
    return {};
}

void SayForeignLogs(std::ostream& err) {
    for (const ForeignTableLog& log : TakeForeignTableLogs()) {
        err << "pacebook-log: " << DescribeForeignTableLog(log) << '\n';
    }
}

std::unique_ptr<LogTables> OpenTablesOrSay(const std::string& directory, TablesUse use,
                                           std::ostream& err) {
    TablesResult<std::optional<std::string>> finished =
        FinishCutShortRestore(FolderPath(directory));
    if (!finished) {
        err << "pacebook-log: " << finished.Error().message << '\n';
        return nullptr;
    }
    if (finished.Value()) {
        err << "pacebook-log: " << *finished.Value() << '\n';
    }
    TablesResult<std::unique_ptr<LogTables>> tables = LogTables::Open(directory, use);
    // Comes before the result is tested, since an open that failed may have moved a log aside too.
    SayForeignLogs(err);
    if (!tables) {
        err << "pacebook-log: " << tables.Error().message << '\n';
        return nullptr;
    }
    return std::move(tables).Value();
}

std::unique_ptr<LogTables> OpenTablesOrSay(const std::string& directory, std::ostream& err) {
    return OpenTablesOrSay(directory, TablesUse::Writing, err);
}

LogTables::~LogTables() {
    // The table is closed before the engine stops. Results are dropped, as a destructor has nobody
    // to answer to.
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

TablesResult<LogTables::Salvage> LogTables::ReadSalvaging() {
    StoreResult<std::vector<EventRecord>> salvaged = ReadEventRowsSalvaging(store_);
    if (!salvaged) {
        return TablesError{"cannot read the events: " + salvaged.Error().Message()};
    }
    Salvage salvage;
    std::optional<int64_t> lifetimeCount;
    int64_t events = 0;
    // A row whose figures do not fit an event is as good as lost: the store leaves it out.
    for (EventRecord& row : salvaged.Value()) {
        events += row.type == RecordType::Event ? 1 : 0;
        // The flag of a lifetime total holds its count of events. Without such a row the count
        // stays empty, and the loss is reported as unknown rather than as 0.
        if (row.type == RecordType::LifetimeTotal) {
            lifetimeCount = row.flag;
        }
        salvage.rows.push_back(std::move(row));
    }
    if (lifetimeCount) {
        // A total of 120 with 117 events read gives 3 lost; a total of 115 with 117 read gives 0,
        // not -2.
        salvage.eventsLost = std::max<int64_t>(0, *lifetimeCount - events);
    }
    return salvage;
}

TablesResult<bool> LogTables::HoldsRunLike(const EventRecord& event) {
    EventRecord row = event;
    // Number 0 starts the search at the front of the day, and STORE_NEXT then walks on in key
    // order until the day or the table ends. The commands write into row, so event stays as given
    // for the comparisons.
    row.number = 0;
    int32_t result = StoreCommand(EVENT_TABLE, STORE_SEARCH, store_, row);
    while (result == 0 && IsSameDay(row, event)) {
        if (IsSameFigure(row.seconds, event.seconds) && IsSameFigure(row.miles, event.miles)) {
            return true;
        }
        result = StoreCommand(EVENT_TABLE, STORE_NEXT, store_, row);
    }
    // The loop also ends on a store failure. That must not pass for "no such run", or an import
    // could add a duplicate.
    const bool isEnd = result == 0 || IsEndOfTable(result);
    if (!isEnd) {
        return StoreFailure("cannot search the events", store_);
    }
    return false;
}

// Works on its own copy and answers with the record as the store left it; the caller's record does
// not change.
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
