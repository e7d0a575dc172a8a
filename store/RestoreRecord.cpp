/*
 * Lets a restore that was cut short be carried through later. Writing the record notes which
 * copies in the scratch folder belong to which tables, and syncs copies, folders and record before
 * it reports success. Finishing reads the record back, finds each copy by device and inode, puts
 * those still in the scratch folder in place, moves leftover logs aside, and removes first the
 * scratch folder and then the record. As the record goes last and a copy already in place is
 * recognized, a run that stopped partway can be started again.
 */
#include "store/RestoreRecord.h"

#include "store/StoreStatus.h"
#include "store/TableFiles.h"
#include "store/engine/TableFile.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The record, one item a line:
//
//   pacebook-restore 1
//   scratch .pacebook-restore-Ab12Cd
//   table JOGUSER 2049 1835011 JOGUSER.db.before-restore-20240305-063000
//   table JOGTABLE 2049 1835012 -
//   end
//
// A table line gives the device and inode of the backup's copy in the scratch folder (the same
// file once it is renamed into place) and the name the table it replaces is kept as, "-" when
// there was none. The last line tells a whole record from one cut short by another hand.
constexpr std::string_view RECORD_HEADING = "pacebook-restore 1";
constexpr std::string_view SCRATCH_PREFIX = ".pacebook-restore-";
constexpr std::string_view SOURCE_SCRATCH_PREFIX = ".pacebook-restore-source-";
// In bytes. ReadRecordFile makes room for one more, which tells a file of just this length from a
// longer one.
constexpr size_t LONGEST_RECORD = 4096;

// A rename within a file system keeps both numbers, and no two files that exist at the same time
// share them, so they show that a file is the very copy the record meant, whatever its name.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct RecordedTable {
    RestoredTableFile file;
    FileIdentity copy;
};

struct Record {
    // A bare name within the restored folder, not a path. It is empty until the scratch line has
    // been read, which is how ReadLine notices a second one.
    std::string scratchFolder;
    std::vector<RecordedTable> tables;
};

// For a record that exists but cannot be read or carried through; NotRecorded is for one that
// could not be written.
StoreOutcome NotFinished(std::string detail) {
    return {StoreErrorCode::RestoreNotFinished, std::move(detail)};
}

StoreOutcome NotRecorded(std::string detail) {
    return {StoreErrorCode::RestoreNotRecorded, std::move(detail)};
}

// Reads errno, so it must be called before another system call can change it.
std::string SystemWords() {
    return std::strerror(errno);
}

std::string FileOf(std::string_view tablePath) {
    return std::string(tablePath) + std::string(TABLE_FILE_SUFFIX);
}

// Letters, digits, '-' and '_' only: no '/', so the name stays inside its folder.
bool IsPlainName(std::string_view text) {
    // '.' is refused too, so ".." cannot pass, and neither can an empty name.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

bool IsTableName(std::string_view name) {
    return name == EVENT_TABLE_NAME || name == LIMITS_TABLE_NAME;
}

// The name must be the table's own file name, then the infix, then a plain tail that is not empty.
// One table can therefore not be kept under the other's name.
bool IsKeptName(std::string_view table, std::string_view kept) {
    const std::string prefix =
        std::string(table) + std::string(TABLE_FILE_SUFFIX) + std::string(BEFORE_RESTORE_INFIX);
    return kept.starts_with(prefix) && IsPlainName(kept.substr(prefix.size()));
}

// The file's identity when `path` itself (not where a link leads) is a plain file.
std::optional<FileIdentity> PlainFileAt(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// Uses lstat, so a link counts as there even when it leads nowhere. Any failure of lstat, not just
// a missing file, answers false.
bool IsThere(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Called before the table is added to the record, so a single match among the record's tables
// already means a second line for the same name.
std::optional<std::string> WhyNotTable(const RecordedTable& table, const Record& record) {
    if (!IsTableName(table.file.name)) {
        return "it names " + table.file.name + ", which is not one of the tables";
    }
    const auto sameName = [&](const RecordedTable& other) {
        return other.file.name == table.file.name;
    };
    if (std::count_if(record.tables.begin(), record.tables.end(), sameName) > 0) {
        return "it names " + table.file.name + " twice";
    }
    if (!table.file.keptName.empty() && !IsKeptName(table.file.name, table.file.keptName)) {
        return "it would keep " + table.file.name + " as " + table.file.keptName +
               ", which is not a name a restore keeps it under";
    }
    return std::nullopt;
}

// Reads one line of the record into it; why not, when the line is not one a restore writes.
std::optional<std::string> ReadLine(const std::string& line, Record& record) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::string rest;
    // The tests take words from the line as they go. A line of another kind stops at the first
    // test, with its words still unread for the table test below. A second scratch line, or one
    // with a word too many, falls through to the refusal at the end.
    if (kind == "scratch" && record.scratchFolder.empty() && words >> record.scratchFolder &&
        !(words >> rest)) {
        if (!IsRestoreScratchName(record.scratchFolder)) {
            return "its scratch folder " + record.scratchFolder + " is not one a restore makes";
        }
        return std::nullopt;
    }
    RecordedTable table;
    std::string kept;
    // Device and inode must read as numbers: "table JOGTABLE 2049 x -" stops at the x and is
    // refused.
    if (kind == "table" &&
        words >> table.file.name >> table.copy.device >> table.copy.inode >> kept &&
        !(words >> rest)) {
        // The line is split at blanks and could not carry an empty name, so "-" stands for it;
        // RecordText writes it the same way.
        table.file.keptName = kept == "-" ? "" : kept;
        if (std::optional<std::string> why = WhyNotTable(table, record)) {
            return why;
        }
        record.tables.push_back(std::move(table));
        return std::nullopt;
    }
    // Quotes at most 80 characters, so that a damaged file cannot fill the message.
    return "the line \"" + line.substr(0, 80) + "\" is not one a restore writes";
}

StoreResult<Record> ParseRecord(const std::string& text, const std::string& recordFile) {
    const auto unreadable = [&](const std::string& why) {
        return NotFinished(recordFile + " is not a whole record of a restore: " + why);
    };
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != RECORD_HEADING) {
        return unreadable("it does not begin as one does");
    }
    Record record;
    // Stops at "end" or when the lines run out; the test after the loop tells the two apart.
    while (std::getline(lines, line) && line != "end") {
        if (std::optional<std::string> why = ReadLine(line, record)) {
            return unreadable(*why);
        }
    }
    const bool hasEventTable =
        std::any_of(record.tables.begin(), record.tables.end(),
                    [](const RecordedTable& table) { return table.file.name == EVENT_TABLE_NAME; });
    // The left side looks at the line the loop stopped on, before getline on the right can replace
    // it. A record without "end" fails on the left, one with anything after "end" on the right.
    if (line != "end" || std::getline(lines, line)) {
        return unreadable("it does not end as one does");
    }
    // JOGUSER may be absent, since a backup can hold the events alone, but a restore without
    // JOGTABLE is not accepted.
    if (record.scratchFolder.empty() || !hasEventTable) {
        return unreadable("it names no scratch folder or no JOGTABLE");
    }
    return record;
}

// The text of the record file; none when there is no record. Neither a link nor anything but a
// plain file is read, and a pipe cannot hang the read.
StoreResult<std::optional<std::string>> ReadRecordFile(const std::string& recordFile) {
    const int descriptor = open(recordFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Only a missing file means that there is no record. A link under this name makes open
        // fail with ELOOP, which is reported as an error.
        if (errno == ENOENT) {
            return std::optional<std::string>();
        }
        return NotFinished("cannot read " + recordFile + ": " + SystemWords());
    }
    struct stat info {};
    std::string text(LONGEST_RECORD + 1, '\0');
    size_t length = 0;
    ssize_t got = 0;
    const bool isPlain = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    // One read may bring less than was asked for, so the loop goes on until the end of the file,
    // an error or a full buffer. For anything but a plain file it does not run, and got stays 0.
    while (isPlain && length < text.size() &&
           (got = read(descriptor, text.data() + length, text.size() - length)) > 0) {
        length += static_cast<size_t>(got);
    }
    // Saved before close, which may set errno itself.
    const int readError = got < 0 ? errno : 0;
    close(descriptor);
    if (!isPlain) {
        return NotFinished(recordFile + " is not a plain file");
    }
    if (readError != 0) {
        return NotFinished("cannot read " + recordFile + ": " + std::strerror(readError));
    }
    if (length > LONGEST_RECORD) {
        return NotFinished(recordFile + " is far longer than a record of a restore");
    }
    text.resize(length);
    return std::optional<std::string>(std::move(text));
}

// InPlace marks a copy that an earlier, interrupted run had already moved to its table's name.
enum class CopyPlace { InScratch, InPlace };

// Where each table's copy is now, every one checked before anything moves.
StoreResult<std::vector<CopyPlace>> FindCopies(const std::string& folder, const Record& record) {
    const std::string scratch = folder + record.scratchFolder;
    struct stat info {};
    // A missing scratch folder is accepted here: an earlier run may have stopped after removing
    // it, and the copies are then found in place.
    if (lstat(scratch.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        return NotFinished(scratch + " is not the folder a restore made");
    }
    std::vector<CopyPlace> places;
    for (const RecordedTable& table : record.tables) {
        const std::string source = FileOf(scratch + "/" + table.file.name);
        const std::string target = FileOf(folder + table.file.name);
        // An empty optional does not equal an identity, so a missing source goes on to the later
        // tests. A different file under the source's name is refused before the target is looked
        // at, even if the copy is already in place.
        if (PlainFileAt(source) == table.copy) {
            places.push_back(CopyPlace::InScratch);
        } else if (IsThere(source)) {
            return NotFinished(source + " is not the copy of the backup the restore made");
        } else if (PlainFileAt(target) == table.copy) {
            places.push_back(CopyPlace::InPlace);
        } else {
            return NotFinished("the backup's " + FileOf(table.file.name) + " is neither in " +
                               scratch + " nor in place as " + target +
                               " (was the scratch folder removed?)");
        }
    }
    return places;
}

// The replaced table's write-ahead log and its index go with its kept copy; whatever else lies
// beside the table's name was not written on the backup's table and is set aside.
void MoveLogsAlong(const std::string& folder, const RestoredTableFile& table,
                   FinishedRestore& finished) {
    const std::string target = FileOf(folder + table.name);
    // A write-ahead log can hold changes that are not in the table file yet, and it is found by
    // the table's name, so it has to take the kept copy's name.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string log = target + suffix;
        const std::string kept = folder + table.keptName + suffix;
        // RENAME_NOREPLACE protects a log already stored under the kept name. A log that is not
        // moved here, for that or another reason, is left to the setting aside below.
        if (!table.keptName.empty() && IsThere(log) &&
            renameat2(AT_FDCWD, log.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
            finished.logsMoved.emplace_back(log, kept);
        }
    }
    for (const std::string& aside : SetAsideStaleTableLogs(target)) {
        // The old name is what stands before the last ".set-aside" of the new one. Searching from
        // the end keeps the same text in the folder's path from cutting it short.
        finished.logsMoved.emplace_back(aside.substr(0, aside.rfind(".set-aside")), aside);
    }
}

// The places run parallel to the record's tables, one for each index. When a replacement fails,
// the tables placed before it stay where they are, and the next run finds them in place.
StoreOutcome PlaceCopies(const std::string& folder, const Record& record,
                         const std::vector<CopyPlace>& places, FinishedRestore& finished,
                         const RestoreStep& step) {
    for (size_t index = 0; index < record.tables.size(); ++index) {
        const std::string& name = record.tables[index].file.name;
        const std::string target = FileOf(folder + name);
        if (places[index] == CopyPlace::InPlace) {
            finished.placedBefore.push_back(target);
            continue;
        }
        const std::string source = FileOf(folder + record.scratchFolder + "/" + name);
        if (StoreOutcome placed = ReplaceTableFile(source, target, "the backup's " + FileOf(name));
            !placed) {
            return NotFinished(placed.Message());
        }
        finished.placedNow.push_back(target);
        // Reported only once the table has been placed, so a step seen by the caller is one that
        // was done.
        step("placed " + name);
    }
    return {};
}

StoreOutcome SyncFolder(const std::string& folder) {
    // The path names a file inside the folder; what gets synced is the directory that holds it.
    return engine::SyncDirectory(folder + std::string(RESTORE_RECORD_FILE_NAME));
}

// The scratch folder was seen to be a folder, not a link; remove_all never follows a link in it.
void RemoveScratch(const std::string& folder, const Record& record, FinishedRestore& finished) {
    const std::string scratch = folder + record.scratchFolder;
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
    // Does not fail the restore, as the tables are in place by now; the leftover is only noted for
    // the message.
    if (error) {
        finished.scratchLeft = scratch + " (" + error.message() + ")";
    }
}

// A descriptor opened for reading is enough, because fsync flushes the file's data whoever wrote
// it. The failure text is left as it was when the sync succeeds.
void SyncCopy(const std::string& file, std::string& failure) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        failure = "cannot sync " + file + ": " + SystemWords();
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
}

// Each copy is synced before its line is added, so the record does not point to data that a power
// loss could still take away. The first copy that is missing or cannot be synced ends the whole
// attempt.
StoreResult<std::string> RecordText(const std::string& folder, const RestorePlan& plan) {
    std::string text = std::string(RECORD_HEADING) + "\nscratch " + plan.scratchFolder + "\n";
    for (const RestoredTableFile& table : plan.tables) {
        const std::string copy = FileOf(folder + plan.scratchFolder + "/" + table.name);
        const std::optional<FileIdentity> identity = PlainFileAt(copy);
        std::string failure = identity ? "" : copy + " is not there";
        if (identity) {
            SyncCopy(copy, failure);
        }
        if (!failure.empty()) {
            return NotRecorded(failure);
        }
        text += "table " + table.name + " " + std::to_string(identity->device) + " " +
                std::to_string(identity->inode) + " " +
                (table.keptName.empty() ? std::string("-") : table.keptName) + "\n";
    }
    return text + "end\n";
}

StoreOutcome WriteSynced(const std::string& file, const std::string& text) {
    // O_EXCL below refuses a name that exists, so a file left by an earlier attempt has to go
    // first. Finding none is the usual case and no error.
    if (std::remove(file.c_str()) != 0 && errno != ENOENT) {
        return NotRecorded("cannot remove " + file + ": " + SystemWords());
    }
    const int descriptor =
        open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return NotRecorded("cannot make " + file + ": " + SystemWords());
    }
    // A short write counts as a failure, and the file is then removed, so half a text is not left
    // behind.
    const bool isWritten =
        write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
        fsync(descriptor) == 0;
    // The words are fetched before close and remove, either of which may change errno.
    const std::string why = isWritten ? "" : SystemWords();
    close(descriptor);
    if (!isWritten) {
        std::remove(file.c_str());
        return NotRecorded("cannot write " + file + ": " + why);
    }
    return {};
}

} // namespace

// ".pacebook-restore-Ab12Cd" passes with the tail "Ab12Cd". ".pacebook-restore-source-Ab12Cd"
// begins with the same prefix and its tail is plain as well, so it needs the test of its own to be
// refused.
bool IsRestoreScratchName(std::string_view name) {
    return name.starts_with(SCRATCH_PREFIX) && !name.starts_with(SOURCE_SCRATCH_PREFIX) &&
           IsPlainName(name.substr(SCRATCH_PREFIX.size()));
}

// The folder is joined to names as it stands, so it must end in '/'. The order is what makes the
// record reliable: the copies are synced first, then the folder that holds them, then the record's
// text, and last the folder in which the record gets its name.
StoreOutcome WriteRestoreRecord(const std::string& folder, const RestorePlan& plan) {
    const std::string recordFile = folder + std::string(RESTORE_RECORD_FILE_NAME);
    StoreResult<std::string> text = RecordText(folder, plan);
    if (!text) {
        return text.Error();
    }
    // What is written must read back as it was meant, or no one could finish it.
    if (StoreResult<Record> back = ParseRecord(text.Value(), recordFile); !back) {
        return NotRecorded(back.Error().Message());
    }
    // The folder that holds the copies, not the folder above it.
    if (engine::Status synced = engine::SyncDirectory(folder + plan.scratchFolder + "/"); !synced) {
        return NotRecorded(StoreOutcome(synced).Message());
    }
    // The text is written under another name and renamed when complete, so the record's own name
    // does not show a half-written file.
    const std::string partial = recordFile + ".partial";
    if (StoreOutcome written = WriteSynced(partial, text.Value()); !written) {
        return written;
    }
    if (std::rename(partial.c_str(), recordFile.c_str()) != 0) {
        const std::string why = SystemWords();
        std::remove(partial.c_str());
        return NotRecorded("cannot move " + partial + " to " + recordFile + ": " + why);
    }
    // A record that may not last is taken back: the caller removes the scratch folder it names.
    if (StoreOutcome synced = SyncFolder(folder); !synced) {
        std::remove(recordFile.c_str());
        return NotRecorded(synced.Message());
    }
    return {};
}

// True for anything under the record's name, even a link or a damaged file that FinishRestore
// would then refuse.
bool HasRestoreRecord(const std::string& folder) {
    return IsThere(folder + std::string(RESTORE_RECORD_FILE_NAME));
}

// Answers nothing when there is no record. An error before the record is removed leaves it there,
// so a later call can try again from what it finds.
StoreResult<std::optional<FinishedRestore>> FinishRestore(const std::string& folder,
                                                          const RestoreStep& step) {
    const RestoreStep noStep = [](std::string_view) {};
    // Both choices are named objects of one type, so this binds to one of them without a copy, and
    // noStep has to live as long as stepDone. Later steps can then call it without testing for an
    // empty callback.
    const RestoreStep& stepDone = step ? step : noStep;
    const std::string recordFile = folder + std::string(RESTORE_RECORD_FILE_NAME);
    StoreResult<std::optional<std::string>> text = ReadRecordFile(recordFile);
    if (!text || !text.Value()) {
        return text ? StoreResult<std::optional<FinishedRestore>>(std::nullopt)
                    : StoreResult<std::optional<FinishedRestore>>(text.Error());
    }
    StoreResult<Record> record = ParseRecord(*text.Value(), recordFile);
    // Carries a parse error along, so the one test below covers both results, and the record's
    // value is used only after it.
    StoreResult<std::vector<CopyPlace>> places =
        record ? FindCopies(folder, record.Value())
               : StoreResult<std::vector<CopyPlace>>(record.Error());
    if (!places) {
        return places.Error();
    }
    FinishedRestore finished;
    if (StoreOutcome placed =
            PlaceCopies(folder, record.Value(), places.Value(), finished, stepDone);
        !placed) {
        return placed;
    }
    for (const RecordedTable& table : record.Value().tables) {
        MoveLogsAlong(folder, table.file, finished);
    }
    // The renames must be on disk before the scratch folder and the record go. Otherwise a power
    // loss could undo a rename after the information needed to repeat it was gone.
    if (StoreOutcome synced = SyncFolder(folder); !synced) {
        return NotFinished(synced.Message());
    }
    stepDone("logs moved");
    RemoveScratch(folder, record.Value(), finished);
    stepDone("scratch removed");
    // Comes after everything else, since the record is what lets another run finish the work. A
    // record that is already gone is as good as removed.
    if (std::remove(recordFile.c_str()) != 0 && errno != ENOENT) {
        return NotFinished("the backup's tables are in place, but " + recordFile +
                           " cannot be removed: " + SystemWords());
    }
    // Makes the removal last as well; a record that came back after a crash would be taken for an
    // unfinished restore.
    if (StoreOutcome synced = SyncFolder(folder); !synced) {
        return NotFinished(synced.Message());
    }
    return std::optional<FinishedRestore>(std::move(finished));
}

std::string UnfinishedRestoreAdvice(const std::string& folder) {
    return "Neither table is opened until it is: restore a backup that holds both tables with "
           "pacebook-log restore, or look at the tables and remove " +
           folder + std::string(RESTORE_RECORD_FILE_NAME) + " yourself";
}

// Tells the tables an earlier run had placed from those placed now. If JOGTABLE was there before
// and JOGUSER is placed now, the sentence names both files, and the part in brackets only
// JOGUSER's.
std::string DescribeFinishedRestore(const FinishedRestore& finished) {
    const auto names = [](const std::vector<std::string>& files) {
        std::string text;
        for (const std::string& file : files) {
            text += (text.empty() ? "" : " and ") + file;
        }
        return text;
    };
    std::vector<std::string> all = finished.placedBefore;
    all.insert(all.end(), finished.placedNow.begin(), finished.placedNow.end());
    std::string text =
        "A restore of a backup was cut short, and it is finished now: the backup's " + names(all) +
        (all.size() > 1 ? " are" : " is") + " in place (" +
        (finished.placedNow.empty() ? "it had put them there before it stopped"
                                    : "put there now: " + names(finished.placedNow)) +
        ")";
    // A record names JOGTABLE and at most JOGUSER besides, so a single file means that the limits
    // were not part of the backup.
    if (all.size() == 1) {
        text += "; the backup held no JOGUSER.db, so the limits are as they were";
    }
    for (const auto& [from, to] : finished.logsMoved) {
        text += "\nmoved " + from + " aside to " + to;
    }
    if (finished.scratchLeft) {
        text += "\ncould not remove the scratch folder " + *finished.scratchLeft +
                "; the next restore removes it";
    }
    return text;
}
