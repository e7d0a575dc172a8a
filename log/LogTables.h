#pragma once

// The tables of one folder as the companion command uses them: through StoreCommand, so every
// change keeps the totals in step exactly as the screens' changes do.

#include "base/Result.h"
#include "store/StoreCommand.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Why the tables cannot be used; the command ends with exit code 2.
struct TablesError {
    std::string message;
};
template <typename T> using TablesResult = pb::Result<T, TablesError>;

// The folder with a '/' at its end.
std::string FolderPath(std::string_view directory);

// The engine started and the event table of the folder open; both ended when it goes.
class LogTables {
  public:
    // Fails, creating nothing, when the folder holds no JOGTABLE.db.
    static TablesResult<std::unique_ptr<LogTables>> Open(const std::string& directory);
    LogTables(const LogTables&) = delete;
    LogTables& operator=(const LogTables&) = delete;
    ~LogTables();

    StoreStatus& Store() { return store_; }
    const std::string& Folder() const { return folder_; }
    std::string EventTablePath() const { return folder_ + std::string(EVENT_TABLE_NAME); }
    std::string LimitsTablePath() const { return folder_ + std::string(LIMITS_TABLE_NAME); }

    // Every event, oldest first (by date, then number within the day).
    TablesResult<std::vector<EventRecord>> ReadEvents();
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

    std::string folder_;
    StoreStatus store_;
    bool isStarted_ = false;
};

// The tables of the folder; or, after saying why not on `err`, none.
std::unique_ptr<LogTables> OpenTablesOrSay(const std::string& directory, std::ostream& err);
