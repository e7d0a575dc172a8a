#include "log/WriteLock.h"

#include <array>

TablesResult<WriteLock> TakeWriteLock(const std::string& folder, const std::string& tablePath) {
    const std::array<std::string, 1> tableFiles = {tablePath + ".db"};
    pb::InstanceCheck check = pb::CheckTablesInstance(folder, tableFiles);
    if (check.refusal) {
        return TablesError{"nothing was changed: " + check.refusal->message};
    }
    if (check.isPreviousInstance) {
        return TablesError{"Pace Book is open on the tables in " + folder +
                           ": close it and try again (nothing was changed)"};
    }
    if (check.lockError) {
        return TablesError{"cannot take the lock beside the tables, so nothing was changed: " +
                           check.lockError->message};
    }
    return std::move(check.lock);
}
