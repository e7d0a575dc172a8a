#include "log/logfiles/WriteLock.h"

#include "store/StoreStatus.h"

#include <array>

TablesResult<WriteLock> TakeWriteLock(const std::string& folder, const std::string& tablePath) {
    // JOGUSER.db too: an import writes the last run there, and it may be a link to the limits
    // table of a folder Pace Book has open while JOGTABLE.db is not.
    const std::array<std::string, 2> tableFiles = {
        tablePath + ".db", FolderPath(folder) + std::string(LIMITS_TABLE_NAME) + ".db"};
    pb::InstanceCheck check =
        pb::CheckTablesInstance(folder, tableFiles, pb::COMPANION_LOCK_HOLDER);
    if (check.refusal) {
        return TablesError{"nothing was changed: " + check.refusal->message};
    }
    if (check.isPreviousInstance && check.holder == pb::PROGRAM_LOCK_HOLDER) {
        return TablesError{"Pace Book is open on the tables in " + folder +
                           " or in a folder linked to them: close it and try again (nothing was "
                           "changed)"};
    }
    if (check.isPreviousInstance && check.holder == pb::COMPANION_LOCK_HOLDER) {
        return TablesError{"another pacebook-log is writing to the tables in " + folder +
                           " or in a folder linked to them: wait for it and try again (nothing "
                           "was changed)"};
    }
    if (check.isPreviousInstance) {
        // The lock met may be that of another folder whose tables these are through a link, and
        // another write of this command holds the same lock, so neither the folder nor Pace Book
        // is certain.
        return TablesError{"Pace Book is open on the tables in " + folder +
                           " or in a folder linked to them, or another pacebook-log is writing "
                           "to them: close it or wait for it, and try again (nothing was changed)"};
    }
    if (check.lockError) {
        return TablesError{"cannot take the lock beside the tables, so nothing was changed: " +
                           check.lockError->message};
    }
    return std::move(check.lock);
}
