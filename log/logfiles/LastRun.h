#pragma once

// The summary's last run, which the entry screen sets for every run it adds: the first two
// distances of JOGUSER's pace row hold its seconds and miles.

#include "log/logfiles/LogTables.h"
#include "log/readers/Run.h"

#include <optional>

// The key (year, month, day) a run is ordered by in the log.
inline std::array<int32_t, 3> DayOf(const Run& run) {
    return {run.year, run.month, run.day};
}

// The latest run already in the log, by day; none in an empty log.
TablesResult<std::optional<std::array<int32_t, 3>>> LatestDay(LogTables& tables);

// Writes the run's seconds and miles as the last run, keeping the rest of the row.
TablesResult<void> SetLastRun(LogTables& tables, const Run& run);
