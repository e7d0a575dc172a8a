#pragma once

// Changing the tables while Pace Book has them open would change rows under its screens, so the
// companion's writes take the same instance lock a running copy of the program holds.

#include "log/LogTables.h"
#include "platform/system/System.h"

#include <string>

// The lock of the folder (ending in '/'), held while the result lives. Fails with a message when
// Pace Book (or another write of this command) holds it, or when it cannot be taken at all.
TablesResult<pb::InstanceLock> TakeWriteLock(const std::string& folder);
