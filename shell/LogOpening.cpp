#include "shell/LogOpening.h"

#include "screenkit/NotSavedMessage.h"
#include "screenkit/ReadOnlyLog.h"
#include "shell/ProgramPaths.h"
#include "state/ProgramValues.h"
#include "state/SharedState.h"
#include "store/RestoreRecord.h"
#include "store/StoreCommand.h"
#include "store/TableFiles.h"

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::array<int32_t, 2> TABLES = {EVENT_TABLE, LIMITS_TABLE};
// The background checks for damage inside the tables: started once a run, said once.
enum class TableChecks { NotStarted, Running, Said };

// What the opening of the log keeps for the run, one value reset by one assignment.
struct LogOpeningState {
    // Where a first copy opens its tables (a later copy is given none), whether it holds the lock
    // a restore cut short is finished under, and whether it has opened them.
    std::string logDirectory;
    bool isFirstCopy = false;
    bool isLockHeld = false;
    bool areTablesOpened = false;
    TableChecks checks = TableChecks::NotStarted;
    // The files of TABLES, as they were opened, for the checks' findings.
    std::array<std::string, 2> tableFiles;
};

LogOpeningState LogOpening;
[[maybe_unused]] const bool IS_LOG_OPENING_REGISTERED = RegisterProgramValue(LogOpening);

std::string& LogDirectory = LogOpening.logDirectory;
bool& IsFirstCopy = LogOpening.isFirstCopy;
bool& IsLockHeld = LogOpening.isLockHeld;
bool& AreTablesOpened = LogOpening.areTablesOpened;
TableChecks& Checks = LogOpening.checks;
std::array<std::string, 2>& TableFiles = LogOpening.tableFiles;

// A table start-up could not open, or opened for reading only (no reason then).
struct TableFailure {
    std::string file;
    std::string reason;
};

struct TableReport {
    std::vector<TableFailure> unusable;
    std::vector<std::string> readOnly;
};

// A path that would not fit is not opened at all: on this system "?" is an ordinary file name, so
// opening it would make a table of that name.
void OpenTable(int32_t table, const std::string& directory, std::string_view name,
               TableReport& report) {
    std::vector<TableFailure>& failures = report.unusable;
    const std::optional<std::string> path = TablePathIn(directory, name);
    if (!path || !SetTablePath(Store, *path)) {
        if (!SetTablePath(Store, directory + std::string(NAME_THAT_DOES_NOT_FIT))) {
            Store.TablePath.fill('\0');
        }
        failures.push_back({directory + std::string(name) + std::string(TABLE_FILE_SUFFIX),
                            "the path is longer than the system allows"});
        return;
    }
    const std::string file = *path + std::string(TABLE_FILE_SUFFIX);
    TableFiles[table == EVENT_TABLE ? 0 : 1] = file;
    if (StoreCommand(table, STORE_OPEN, Store) != 0) {
        failures.push_back({file, Store.messageText});
    } else if (IsTableReadOnly(Store, table)) {
        report.readOnly.push_back(file);
    }
}

// Said once, before the notice: without the tables nothing the runner enters is kept, and
// with tables that can only be read the log can be looked at but not changed.
void ReportTables(const TableReport& report, pb::WindowId owner) {
    if (report.unusable.empty() && report.readOnly.empty()) {
        return;
    }
    std::string text;
    for (const TableFailure& failure : report.unusable) {
        text += "The table " + failure.file + " cannot be used.\n" + failure.reason + "\n\n";
    }
    for (const std::string& file : report.readOnly) {
        text += "The table " + file + " can be read but not written.\n\n";
    }
    text += report.unusable.empty() ? READ_ONLY_LOG_NOTICE
                                    : "Pace Book runs on, but nothing you enter can be kept.";
    std::cerr << "pacebook: " << text << '\n';
    ShowMessage(owner, "", text);
}

// Said after the tables' own report: the engine moved a write-ahead log and its index that lay
// beside a new table's name aside, as they belong to another table.
void ReportSetAsideLogs(pb::WindowId owner) {
    const std::vector<std::string> moved = TakeSetAsideTableFiles();
    if (moved.empty()) {
        return;
    }
    std::string text = "A new table was made where files of another table were left beside its "
                       "name. They were moved aside, to be looked at or removed:\n";
    for (const std::string& file : moved) {
        text += file + "\n";
    }
    std::cerr << "pacebook: " << text;
    ShowMessage(owner, "", text);
}

// Said after the tables' own report: a write-ahead log beside a table that was not written on
// it (a table copied back by hand beside its old log, or another log's) was moved aside before
// the table was opened, so the table is as it was.
void ReportForeignLogs(pb::WindowId owner) {
    std::string text;
    for (const ForeignTableLog& log : TakeForeignTableLogs()) {
        text += DescribeForeignTableLog(log) + ".\n\n";
    }
    if (text.empty()) {
        return;
    }
    text += "Nothing in your log was changed because of it.";
    std::cerr << "pacebook: " << text << '\n';
    ShowMessage(owner, "", text);
}

// A restore of a backup that pacebook-log began and was cut short is finished before either table
// is opened, under this copy's lock, so the program never works on one table of the backup beside
// one of the old log; what was finished is said. One that cannot be finished leaves both tables
// closed, and the tables' report says why.
bool FinishCutShortRestore(pb::WindowId owner, TableReport& report) {
    if (!HasRestoreRecord(LogDirectory)) {
        return true;
    }
    StoreResult<std::optional<FinishedRestore>> finished =
        IsLockHeld ? FinishRestore(LogDirectory)
                   : StoreOutcome(StoreErrorCode::RestoreNotFinished,
                                  "the lock beside the tables cannot be taken");
    if (!finished) {
        report.unusable.push_back(
            {LogDirectory + std::string(EVENT_TABLE_NAME) + std::string(TABLE_FILE_SUFFIX),
             finished.Error().Message() + ". " + UnfinishedRestoreAdvice(LogDirectory) + "."});
        report.unusable.push_back(
            {LogDirectory + std::string(LIMITS_TABLE_NAME) + std::string(TABLE_FILE_SUFFIX),
             "It is not opened either while the restore is not finished."});
        return false;
    }
    if (finished.Value()) {
        const std::string text = DescribeFinishedRestore(*finished.Value());
        std::cerr << "pacebook: " << text << '\n';
        ShowMessage(owner, "", text);
    }
    return true;
}

void OpenTables(pb::WindowId owner) {
    if (!IsFirstCopy || AreTablesOpened) {
        return;
    }
    AreTablesOpened = true;
    StoreCommand(0, STORE_START, Store);
    TableReport report;
    if (FinishCutShortRestore(owner, report)) {
        OpenTable(EVENT_TABLE, LogDirectory, EVENT_TABLE_NAME, report);
        OpenTable(LIMITS_TABLE, LogDirectory, LIMITS_TABLE_NAME, report);
    }
    ReportTables(report, owner);
    ReportSetAsideLogs(owner);
    ReportForeignLogs(owner);
}

void StartTableChecks() {
    if (!IsFirstCopy || Checks != TableChecks::NotStarted) {
        return;
    }
    Checks = TableChecks::Running;
    // A table that did not open was reported at start-up; one whose check cannot start is
    // still checked by every change, which then fails in its own words.
    for (const int32_t table : TABLES) {
        if (StartTableCheck(Store, table) != 0 && !IsTableNotOpen(Store.result)) {
            std::cerr << "pacebook: a table cannot be checked for damage: " << Store.messageText
                      << '\n';
        }
    }
}

} // namespace

void PrepareLogOpening(std::string_view directory, bool isLockHeld) {
    Checks = TableChecks::NotStarted;
    TableFiles = {};
    LogDirectory = directory;
    IsLockHeld = isLockHeld;
    IsFirstCopy = true;
}

void OpenTablesAndStartChecks(pb::WindowId owner) {
    OpenTables(owner);
    StartTableChecks();
}

void ReportDamagedTables(pb::WindowId owner) {
    // Left before the checks had their start: they run now, and are waited for.
    OpenTablesAndStartChecks(owner);
    if (Checks != TableChecks::Running) {
        return;
    }
    Checks = TableChecks::Said;
    std::string text;
    for (size_t i = 0; i < TABLES.size(); ++i) {
        if (IsDamage(TableCheckVerdict(Store, TABLES[i]))) {
            text += "The table " + TableFiles[i] + " is damaged.\n" + Store.messageText + "\n\n";
        }
    }
    if (text.empty()) {
        return;
    }
    text += DAMAGED_LOG_NOTICE;
    std::cerr << "pacebook: " << text << '\n';
    ShowMessage(owner, "", text);
}
