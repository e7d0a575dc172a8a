/*
 * Makes sure, before an import, that the limits table can take the last run. PrepareLimitsTable
 * looks at the file's kind first, then opens the table, has it checked and its missing rows
 * filled, and closes it again. It returns a sentence on what it made or added, an empty text when
 * it had nothing to do, or an error.
 */
#include "log/logfiles/LimitsTableCheck.h"

#include "store/LimitsDefaults.h"
#include "store/StoreError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe)";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

TablesError Refused(const std::string& fileName, const std::string& why) {
    return {fileName + " cannot take the summary's last run: " + why +
            "; nothing was imported. JOGUSER.db holds only the graphs' limits and the last run: "
            "moved aside, it is made again with the default limits by the next import or start "
            "of Pace Book"};
}

// Whether the file is there; a file that is there but no plain file is refused before anything
// opens it (opening a FIFO would wait for a writer for ever).
TablesResult<bool> IsPlainFileThere(const std::string& fileName) {
    // stat follows links, so a link to a plain file passes and is judged by its target.
    struct stat info {};
    if (stat(fileName.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return false;
        }
        return Refused(fileName, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Refused(fileName, "it is " + KindOf(info.st_mode) + ", not a table file");
    }
    return true;
}

// The rows 651 to 657 that are missing, written with their defaults; how many were.
TablesResult<size_t> AddMissingRows(StoreStatus& store, const std::string& fileName) {
    size_t added = 0;
    for (LimitsRecord row : DefaultLimitsRows()) {
        // The search reads into a record of its own, so that `row` still holds the defaults when
        // it has to be inserted.
        LimitsRecord read{.type = row.type};
        const int32_t found = StoreCommand(LIMITS_TABLE, STORE_SEARCH, store, read);
        if (found == 0) {
            continue;
        }
        // Only a missing key may lead to an insert. After another failure the row may well exist,
        // so the table is refused.
        if (!IsNoSuchKey(found)) {
            return Refused(fileName, "its row " + std::to_string(row.type) + " cannot be read (" +
                                         store.messageText + ")");
        }
        if (StoreCommand(LIMITS_TABLE, STORE_INSERT, store, row) != 0) {
            return Refused(fileName, "its missing row " + std::to_string(row.type) +
                                         " cannot be written (" + store.messageText + ")");
        }
        ++added;
    }
    return added;
}

TablesResult<size_t> CheckOpenTable(StoreStatus& store, const std::string& fileName) {
    // The check comes before AddMissingRows, so that nothing is written into a table that failed
    // it. If the check cannot start, no verdict is asked for.
    if (StartTableCheck(store, LIMITS_TABLE) != 0 || TableCheckVerdict(store, LIMITS_TABLE) != 0) {
        return Refused(fileName, store.messageText);
    }
    if (IsTableReadOnly(store, LIMITS_TABLE)) {
        return Refused(fileName, "it cannot be written");
    }
    return AddMissingRows(store, fileName);
}

} // namespace

TablesResult<std::string> PrepareLimitsTable(LogTables& tables) {
    const std::string fileName = tables.LimitsTablePath() + ".db";
    TablesResult<bool> isThere = IsPlainFileThere(fileName);
    if (!isThere) {
        return isThere.Error();
    }
    StoreStatus& store = tables.Store();
    if (!SetTablePath(store, tables.LimitsTablePath())) {
        return TablesError{"the folder's path is too long: " + tables.Folder()};
    }
    // Opening makes a missing table, as Pace Book's start does.
    if (StoreCommand(LIMITS_TABLE, STORE_OPEN, store) != 0) {
        return Refused(fileName, store.messageText);
    }
    // The table is closed before the result is looked at, so it is closed after a refusal too.
    TablesResult<size_t> added = CheckOpenTable(store, fileName);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, store);
    if (!added) {
        return added.Error();
    }
    // isThere was found before the open, so false means that this call made the file. This is
    // tested ahead of the count, because a new table's added rows are not a repair to report.
    if (!isThere.Value()) {
        return "made " + fileName + " with the default limits, as Pace Book's first start does";
    }
    if (added.Value() > 0) {
        return fileName + " lacked " + std::to_string(added.Value()) +
               " of its rows (Pace Book's first start did not finish): gave them the default "
               "limits, as that start does";
    }
    return std::string();
}
