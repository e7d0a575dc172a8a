#pragma once

// The tables of one folder as the companion command uses them: through StoreCommand, so every
// change keeps the totals in step exactly as the screens' changes do.

#include "log/logfiles/LogFolder.h"
#include "platform/system/System.h"
#include "store/StoreCommand.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// "the log PATH.db is damaged (WHAT)": how every message about a damaged log begins.
std::string DamageAdvice(const std::string& tablePath, const std::string& damage);

// What a command does with the tables. Reading opens them for reading only, so nothing is
// written to them or beside them; writing refuses a damaged log, as the program does; repairing
// opens a damaged log for reading, to save what can be read.
enum class TablesUse { Reading, Writing, Repairing };

// The engine started and the event table of the folder open; both ended when it goes.
class LogTables {
  public:
    // Fails, creating nothing, when the folder holds no JOGTABLE.db, or the record of a restore
    // that was cut short (OpenTablesOrSay finishes one first). The whole file is checked for
    // damage first (the check the program runs at start-up); for Writing a damaged log is
    // refused, otherwise Damage() says what was found.
    static TablesResult<std::unique_ptr<LogTables>> Open(const std::string& directory,
                                                         TablesUse use = TablesUse::Writing);
    LogTables(const LogTables&) = delete;
    LogTables& operator=(const LogTables&) = delete;
    ~LogTables();

    StoreStatus& Store() { return store_; }
    const std::string& Folder() const { return folder_; }
    std::string EventTablePath() const { return folder_ + std::string(EVENT_TABLE_NAME); }
    std::string LimitsTablePath() const { return folder_ + std::string(LIMITS_TABLE_NAME); }

    // Keeps the write lock until the tables are closed: closing the lock's descriptor of the
    // table file first would drop this process's SQLite locks on it.
    void HoldUntilClosed(pb::InstanceLock lock) { lock_ = std::move(lock); }

    // The damage the check found in JOGTABLE.db, if any.
    const std::optional<std::string>& Damage() const { return damage_; }

    // Every event, oldest first (by date, then number within the day).
    TablesResult<std::vector<EventRecord>> ReadEvents();
    // Every row that can still be read from a damaged table (the store's salvaging read), and
    // how many events could not be: the lifetime total's count less the events read, when that
    // total could be read; none when it could not.
    struct Salvage {
        std::vector<EventRecord> rows;
        std::optional<int64_t> eventsLost;
    };
    TablesResult<Salvage> ReadSalvaging();
    // Whether an event of the run's day has the same seconds and miles.
    TablesResult<bool> HoldsRunLike(const EventRecord& event);
    // Adds the event through STORE_INSERT, with its totals.
    TablesResult<EventRecord> Insert(EventRecord event);

    // A group of changes to the event table (StoreBeginGroup): everything from here to
    // CommitGroup is one transaction, kept whole or not at all; a failing change or closing the
    // tables first keeps none of it. Reads inside the group see its changes.
    TablesResult<void> BeginGroup();
    TablesResult<void> CommitGroup();

  private:
    explicit LogTables(std::string folder) : folder_(std::move(folder)) {}

    TablesResult<void> OpenEventTable(TablesUse use);

    std::string folder_;
    StoreStatus store_;
    bool isStarted_ = false;
    std::optional<std::string> damage_;
    // Declared last, so it goes after the destructor has closed the tables.
    pb::InstanceLock lock_;
};

// Says on `err` each write-ahead log the engine moved aside because it was not written on the
// table beside it.
void SayForeignLogs(std::ostream& err);

// The tables of the folder; or, after saying why not on `err`, none. A restore that was cut short
// is finished first, under the write lock, and said; either way the logs moved aside on the way
// are said first.
std::unique_ptr<LogTables> OpenTablesOrSay(const std::string& directory, TablesUse use,
                                           std::ostream& err);
std::unique_ptr<LogTables> OpenTablesOrSay(const std::string& directory, std::ostream& err);
