#pragma once

// The summary's last run, which the entry screen sets for every run it adds: the first two
// distances of JOGUSER's pace row hold its seconds and miles.

#include "log/logfiles/LogTables.h"
#include "store/LastRunRow.h"

#include <array>
#include <cstdint>
#include <optional>

// The latest run already in the log, by its day as the log holds it (year, month, day); none in
// an empty log.
TablesResult<std::optional<std::array<int32_t, 3>>> LatestDay(LogTables& tables);

// Writes the run as the last run, keeping the rest of the row.
TablesResult<void> SetLastRun(LogTables& tables, const LastRun& run);
