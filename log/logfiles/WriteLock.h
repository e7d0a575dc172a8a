#pragma once

// Changing the tables while Pace Book has them open would change rows under its screens, so the
// companion's writes take the same instance lock a running copy of the program holds.

#include "log/logfiles/LogFolder.h"
#include "platform/system/System.h"

#include <string>

// The locks of one write (pb::CheckTablesInstance): the folder's, and that of the folder the table
// file really lies in when a link leads elsewhere, so a second path to the same table finds it
// locked.
using WriteLock = pb::InstanceLock;

// The lock of the folder (ending in '/'), of the table file (tablePath, without ".db") and of the
// folder's JOGUSER.db, held while the result lives. Fails with a message when Pace Book (or another
// write of this command) holds it, when it cannot be taken at all, or when a lock file is not a
// plain file.
TablesResult<WriteLock> TakeWriteLock(const std::string& folder, const std::string& tablePath);
