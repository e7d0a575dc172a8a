#pragma once

// pacebook-log stats: records, streaks and the year so far, as a table or as JSON.

#include "log/commands/Commands.h"
#include "log/readers/TextValues.h"

#include <string>

enum class StatsFormat { Text, Json };

struct StatsRequest {
    std::string since; // "YYYY-MM-DD", or empty for the first run
    std::string until; // "YYYY-MM-DD", or empty for the last run
    StatsFormat format = StatsFormat::Text;
    CalendarDate today; // what counts as today for the current streak and the year so far
};

// Reads the log of the folder without changing it, also while Pace Book is open.
int StatsCommand(const std::string& directory, const StatsRequest& request, CommandStreams streams);
