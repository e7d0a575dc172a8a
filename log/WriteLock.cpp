#include "log/WriteLock.h"

TablesResult<pb::InstanceLock> TakeWriteLock(const std::string& folder) {
    pb::InstanceCheck check = pb::CheckPreviousInstance(folder);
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
