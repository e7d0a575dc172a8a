#pragma once

// The record that makes putting a backup's two tables in place one step.
//
// No file system renames two files at once, so a restore that renames JOGUSER.db and then
// JOGTABLE.db into place could be cut short between the two and leave one table of the backup
// beside one of the old log. Instead the restore copies the backup's tables into a scratch
// folder beside the log's and, before the first rename, writes this record
// (RESTORE_RECORD_FILE_NAME beside the tables) and syncs it: the scratch folder, each table to be
// put in place, and the name the table it replaces is kept under. From then on the restore is as
// good as done: whoever opens the tables next, holding their lock, finishes the record first
// (FinishRestore), the restore itself included. So an opener meets either no record and the old
// pair, or a record it finishes into the backup's pair; never a mix.
//
// The record is read back as outside input: it must name a restore's scratch folder inside the
// tables' folder, only the two tables, kept names of their own, and for each table the very file
// (device and inode) the restore copied; anything else moves nothing and is said.

#include "store/StoreError.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::string_view RESTORE_RECORD_FILE_NAME = "pacebook.restore";
// A table a restore replaces is kept as NAME.db.before-restore-STAMP (numbered when taken).
inline constexpr std::string_view BEFORE_RESTORE_INFIX = ".before-restore-";

// Whether a folder's name is that of a restore's scratch folder (.pacebook-restore-XXXXXX); not
// that of the copy of a single table file a restore starts from (.pacebook-restore-source-...).
bool IsRestoreScratchName(std::string_view name);

struct RestoredTableFile {
    std::string name;     // EVENT_TABLE_NAME or LIMITS_TABLE_NAME
    std::string keptName; // the file the replaced table is kept as, in the folder; empty for none
};

struct RestorePlan {
    std::string scratchFolder;             // its name in the tables' folder
    std::vector<RestoredTableFile> tables; // in the order they are put in place
};

// Syncs the plan's copies (SCRATCH/NAME.db, which must be there) and writes the record beside the
// tables in `folder` (ending in '/'): under a scratch name first, then renamed into place and the
// folder synced, so after a crash there is the whole record or none.
StoreOutcome WriteRestoreRecord(const std::string& folder, const RestorePlan& plan);

// Whether a record lies in the folder (anything of its name counts), without reading it.
bool HasRestoreRecord(const std::string& folder);

// What finishing a record did, for the caller to say.
struct FinishedRestore {
    std::vector<std::string> placedNow;    // table files put in place by this call
    std::vector<std::string> placedBefore; // already in place when the restore stopped
    std::vector<std::pair<std::string, std::string>> logsMoved; // from, to
    std::optional<std::string> scratchLeft; // the scratch folder and why it could not be removed
};

// Called after each step of finishing ("placed JOGUSER", "placed JOGTABLE", "logs moved",
// "scratch removed"), for a test to stop there as a crash would.
using RestoreStep = std::function<void(std::string_view)>;

// Finishes the record in `folder` (ending in '/'), if there is one: puts each copy still in the
// scratch folder in place by one rename, moves the replaced tables' write-ahead logs along with
// their kept copies (and any other left beside a table aside), removes the scratch folder and then
// the record. None when there was no record. The caller holds the tables' lock and has neither
// table open. Fails with RestoreNotFinished when the record cannot be read, names anything but
// what a restore writes, or the copies are not where and what it says: then nothing is moved, and
// the record stays for the runner to see.
StoreResult<std::optional<FinishedRestore>> FinishRestore(const std::string& folder,
                                                          const RestoreStep& step = {});

// What the runner can do about a record FinishRestore could not finish, for whoever then leaves
// the tables closed.
std::string UnfinishedRestoreAdvice(const std::string& folder);

// One sentence that says what was finished, and a line for each log moved.
std::string DescribeFinishedRestore(const FinishedRestore& finished);
