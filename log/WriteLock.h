#pragma once

// Changing the tables while Pace Book has them open would change rows under its screens, so the
// companion's writes take the same instance lock a running copy of the program holds.

#include "log/LogTables.h"
#include "platform/System.h"

#include <string>
#include <vector>

// The locks of one write: the folder's, and, when the table file is a link into another folder,
// that folder's too, so a second path to the same table finds it locked.
struct WriteLock {
    std::vector<pb::InstanceLock> locks;
};

// The lock of the folder (ending in '/') and of the folder the table file (tablePath, without
// ".db") really lies in, held while the result lives. Fails with a message when Pace Book (or
// another write of this command) holds one, or when one cannot be taken at all, e.g. because
// the lock file is not a plain file.
TablesResult<WriteLock> TakeWriteLock(const std::string& folder, const std::string& tablePath);
