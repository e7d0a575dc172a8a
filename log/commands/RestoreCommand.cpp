// pacebook-log restore BACKUP: a backup put back in the place of the log.
//
// The backup is checked before anything is touched, and copied into a scratch folder beside the
// tables; the tables it replaces are kept under a dated name. Then the restore's record is written
// (store/RestoreRecord.h) and finished: each table goes in place by one rename, and the old
// tables' write-ahead logs go with their kept copies. Whoever opens the tables after a crash
// finishes the record first, so they are met as the old pair or the backup's, never one of each.

#include "log/commands/Commands.h"
#include "log/logfiles/DatedNames.h"
#include "log/logfiles/LogTables.h"
#include "log/logfiles/ScratchFolder.h"
#include "log/logfiles/WriteLock.h"
#include "store/RestoreRecord.h"
#include "store/TableFiles.h"
#include "store/TotalsCheck.h"

#include <array>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// One of the two tables: where the backup has it and where the log keeps it.
struct RestoredTable {
    std::string_view name;
    int32_t table = 0;
    std::string source; // the backup's, without ".db"
    std::string live;   // the log's, without ".db"
    std::string kept;   // the file the replaced table is kept as; empty when there was none
};

std::string FileOf(const std::string& tablePath) {
    return tablePath + std::string(TABLE_FILE_SUFFIX);
}

// The engine started for the checks, and stopped again when the object goes.
class EngineStarted {
  public:
    EngineStarted() { isStarted_ = StoreCommand(0, STORE_START, store_) == 0; }
    ~EngineStarted() {
        if (isStarted_) {
            StoreCommand(0, STORE_STOP, store_);
        }
    }
    EngineStarted(const EngineStarted&) = delete;
    EngineStarted& operator=(const EngineStarted&) = delete;
    bool IsStarted() const { return isStarted_; }
    const std::string& Why() const { return store_.messageText; }

  private:
    StoreStatus store_;
    bool isStarted_ = false;
};

// A copy of a single table file (a repair's JOGTABLE.db.before-repair-...), under the name a
// table is opened by, in a scratch folder of the log's: the folder to restore from.
TablesResult<ScratchFolder> FolderForFile(const std::string& file, const std::string& folder) {
    TablesResult<ScratchFolder> scratch = ScratchFolder::Make(folder, "restore-source");
    if (!scratch) {
        return scratch.Error();
    }
    std::error_code error;
    fs::copy_file(file, FileOf(scratch.Value().TablePath(EVENT_TABLE_NAME)), error);
    if (error) {
        return TablesError{"nothing was changed: cannot read " + file + ": " + error.message()};
    }
    return scratch;
}

// The tables of the backup folder: JOGTABLE.db always, JOGUSER.db when it is there.
TablesResult<std::vector<RestoredTable>> FindBackup(const std::string& backup,
                                                    const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(backup, error)) {
        return TablesError{"nothing was changed: " + backup +
                           " is not a folder of a backup or a copy of JOGTABLE.db"};
    }
    if (fs::equivalent(backup, folder, error)) {
        return TablesError{"nothing was changed: " + backup +
                           " is the log's own folder; give the folder of a backup"};
    }
    const std::string from = FolderPath(backup);
    std::vector<RestoredTable> tables;
    for (const auto& [name, table] :
         {std::pair{EVENT_TABLE_NAME, EVENT_TABLE}, std::pair{LIMITS_TABLE_NAME, LIMITS_TABLE}}) {
        const std::string source = from + std::string(name);
        if (!fs::exists(fs::symlink_status(FileOf(source), error))) {
            if (table == EVENT_TABLE) {
                return TablesError{"nothing was changed: there is no JOGTABLE.db in " + from};
            }
            continue;
        }
        tables.push_back({name, table, source, folder + std::string(name), {}});
    }
    return tables;
}

// The backup as the program would meet it: sound files of Pace Book's tables, totals that agree
// with the runs. Impossible events are kept as they are and counted in no total, as check says.
TablesResult<int64_t> CheckBackup(const std::vector<RestoredTable>& tables) {
    for (const RestoredTable& table : tables) {
        if (StoreOutcome sound = CheckTableFileSound(table.source, table.table); !sound) {
            return TablesError{"nothing was changed: the backup's " + FileOf(table.source) +
                               " cannot be put back: " + sound.Message()};
        }
    }
    const TotalsCheckReport report = CheckTotals(tables.front().source);
    if (!report.outcome) {
        return TablesError{"nothing was changed: cannot read the backup's JOGTABLE.db: " +
                           report.outcome.Message()};
    }
    for (const TotalsDifference& difference : report.differences) {
        if (difference.kind != TotalsDifferenceKind::ImpossibleEvent) {
            return TablesError{"nothing was changed: the totals of the backup's JOGTABLE.db do "
                               "not agree with its runs (" +
                               DescribeDifference(difference) + ")"};
        }
    }
    return std::count_if(report.rows.begin(), report.rows.end(),
                         [](const EventRecord& row) { return row.type == RecordType::Event; });
}

TablesResult<void> CopyIn(const std::vector<RestoredTable>& tables, const ScratchFolder& scratch) {
    std::vector<TableFileCopy> copies;
    for (const RestoredTable& table : tables) {
        copies.push_back({table.source, FileOf(scratch.TablePath(table.name))});
    }
    if (StoreOutcome copied = BackUpTableFiles(copies); !copied) {
        return TablesError{"nothing was changed: cannot copy the backup into " +
                           scratch.TablePath("") + ": " + copied.Message()};
    }
    return {};
}

// The table the backup replaces, kept whole under a dated name: a copy read through its
// write-ahead log, or, when it is too damaged to be copied, a second name for the file itself,
// which its log joins once the backup is in place.
TablesResult<void> KeepOld(RestoredTable& table, const std::string& stamp, std::ostream& out) {
    const std::string file = FileOf(table.live);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error))) {
        return {};
    }
    table.kept = FreeName(file + std::string(BEFORE_RESTORE_INFIX) + stamp);
    const std::array<TableFileCopy, 1> copy = {TableFileCopy{table.live, table.kept}};
    if (StoreOutcome copied = BackUpTableFiles(copy); !copied) {
        if (StoreOutcome linked = LinkTableFile(file, table.kept); !linked) {
            return TablesError{"nothing was changed: cannot keep " + file + ": " +
                               linked.Message()};
        }
    }
    out << "kept the table it replaces as " << table.kept << '\n';
    return {};
}

TablesResult<void> CheckResult(const std::vector<RestoredTable>& tables, int64_t runs) {
    for (const RestoredTable& table : tables) {
        if (StoreOutcome sound = CheckTableFileSound(table.live, table.table); !sound) {
            return TablesError{FileOf(table.live) + " does not pass the check: " + sound.Message()};
        }
    }
    const TotalsCheckReport report = CheckTotals(tables.front().live);
    const auto events = std::count_if(report.rows.begin(), report.rows.end(), [](const auto& row) {
        return row.type == RecordType::Event;
    });
    if (!report.outcome || events != runs) {
        return TablesError{
            "JOGTABLE.db does not hold the backup's " + std::to_string(runs) + " runs: " +
            (report.outcome ? std::to_string(events) + " found" : report.outcome.Message())};
    }
    return {};
}

// The scratch folders of a restore that was cut short before its record was written (only a
// restore holding the lock makes them, and this one holds it now, with no record left), removed
// and named.
void RemoveLeftScratch(const std::string& folder, std::ostream& out) {
    std::error_code error;
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (IsRestoreScratchName(entry.path().filename().string()) && entry.is_directory(error)) {
            left.push_back(entry.path());
        }
    }
    for (const fs::path& path : left) {
        if (fs::remove_all(path, error) > 0) {
            out << "removed " << path.string() << ", left by a restore that was cut short\n";
        }
    }
}

int Refuse(const TablesError& error, std::ostream& err, int code = EXIT_USAGE) {
    err << "pacebook-log: " << error.message << '\n';
    return code;
}

// A record left by a restore that was cut short: finished first and said. One that cannot be
// finished is said too; it leaves the tables as they were or mixed, so only a backup of both
// tables may go on over it, and its record then takes the old one's place.
TablesResult<void> FinishLeftRestore(const std::string& folder, size_t tableCount,
                                     std::ostream& out) {
    StoreResult<std::optional<FinishedRestore>> left = FinishRestore(folder);
    if (left && left.Value()) {
        out << DescribeFinishedRestore(*left.Value()) << '\n';
        return {};
    }
    if (left) {
        return {};
    }
    const std::string record = folder + std::string(RESTORE_RECORD_FILE_NAME);
    if (tableCount < 2) {
        return TablesError{"nothing was changed: a restore before this one was cut short, and it "
                           "cannot be finished (" +
                           left.Error().Message() +
                           "). This backup holds no JOGUSER.db, so it would leave the limits as "
                           "that restore left them: restore a backup that holds both tables, or "
                           "look at the tables and remove " +
                           record + " yourself"};
    }
    out << "a restore before this one was cut short, and it cannot be finished ("
        << left.Error().Message() << "); this restore puts both tables in place over it\n";
    return {};
}

// The record of what goes where, written before the first table moves.
RestorePlan PlanOf(const std::vector<RestoredTable>& tables, const ScratchFolder& scratch) {
    RestorePlan plan{scratch.Name(), {}};
    for (const RestoredTable& table : tables) {
        plan.tables.push_back({std::string(table.name),
                               table.kept.empty() ? "" : fs::path(table.kept).filename().string()});
    }
    return plan;
}

// The backup's tables in place, through the record, and what was moved on the way said.
TablesResult<void> PutInPlace(const std::string& folder, const std::vector<RestoredTable>& tables,
                              ScratchFolder& scratch, std::ostream& out, const RestoreStep& step) {
    if (StoreOutcome recorded = WriteRestoreRecord(folder, PlanOf(tables, scratch)); !recorded) {
        return TablesError{"nothing was changed: " + recorded.Message()};
    }
    // From here the record names the folder, and whoever finishes the record needs it.
    scratch.Keep();
    step("recorded");
    StoreResult<std::optional<FinishedRestore>> finished = FinishRestore(folder, step);
    if (!finished || !finished.Value()) {
        return TablesError{
            "the backup is not in place yet: " +
            (finished ? "its record " + folder + std::string(RESTORE_RECORD_FILE_NAME) + " is gone"
                      : finished.Error().Message()) +
            ". Pace Book and pacebook-log finish the restore before they open the tables, and "
            "refuse them until it is done"};
    }
    for (const auto& [from, to] : finished.Value()->logsMoved) {
        out << "moved " << from << " aside to " << to << '\n';
    }
    return {};
}

} // namespace

int RestoreCommand(const std::string& directory, const std::string& backup, CommandStreams streams,
                   const RestoreStep& step) {
    const std::string folder = FolderPath(directory);
    std::error_code error;
    std::optional<ScratchFolder> fileCopy;
    if (fs::is_regular_file(backup, error)) {
        TablesResult<ScratchFolder> copied = FolderForFile(backup, folder);
        if (!copied) {
            return Refuse(copied.Error(), streams.err);
        }
        fileCopy.emplace(std::move(copied).Value());
    }
    TablesResult<std::vector<RestoredTable>> found =
        FindBackup(fileCopy ? fileCopy->TablePath("") : backup, folder);
    if (!found) {
        return Refuse(found.Error(), streams.err);
    }
    std::vector<RestoredTable>& tables = found.Value();
    const EngineStarted engine;
    if (!engine.IsStarted()) {
        return Refuse({"cannot start the table engine: " + engine.Why()}, streams.err);
    }
    TablesResult<int64_t> runs = CheckBackup(tables);
    SayForeignLogs(streams.err);
    if (!runs) {
        return Refuse(runs.Error(), streams.err, EXIT_REFUSED);
    }
    streams.out << "checked the backup " << backup << ": " << runs.Value()
                << " runs, every total agrees\n";
    TablesResult<WriteLock> lock = TakeWriteLock(folder, folder + std::string(EVENT_TABLE_NAME));
    if (!lock) {
        return Refuse(lock.Error(), streams.err);
    }
    step("locked");
    if (TablesResult<void> left = FinishLeftRestore(folder, tables.size(), streams.out); !left) {
        return Refuse(left.Error(), streams.err);
    }
    RemoveLeftScratch(folder, streams.out);
    TablesResult<ScratchFolder> scratch = ScratchFolder::Make(folder, "restore");
    TablesResult<void> copied =
        scratch ? CopyIn(tables, scratch.Value()) : TablesResult<void>(scratch.Error());
    if (!copied) {
        return Refuse(copied.Error(), streams.err);
    }
    step("copied");
    const std::string stamp = TimeStamp();
    for (RestoredTable& table : tables) {
        if (TablesResult<void> kept = KeepOld(table, stamp, streams.out); !kept) {
            return Refuse(kept.Error(), streams.err);
        }
    }
    step("kept");
    if (TablesResult<void> placed = PutInPlace(folder, tables, scratch.Value(), streams.out, step);
        !placed) {
        return Refuse(placed.Error(), streams.err);
    }
    if (TablesResult<void> checked = CheckResult(tables, runs.Value()); !checked) {
        return Refuse({"the backup was put in place, but " + checked.Error().message}, streams.err);
    }
    streams.out << "put the backup in place: " << FileOf(tables.front().live) << " with "
                << runs.Value() << " runs"
                << (tables.size() > 1 ? " and " + FileOf(tables.back().live) : std::string())
                << ", and checked it\n";
    if (tables.size() == 1) {
        streams.out << "(the backup holds no JOGUSER.db, so the limits are as they were)\n";
    }
    return EXIT_DONE;
}
