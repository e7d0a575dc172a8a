#pragma once

// A log that can be read but not written (read-only table files, a read-only disk) is still
// shown: the summary, the graph and the report work. Start-up says so once; every screen that
// changes the log asks IsLogReadOnly before the runner types anything, and says why it cannot go
// on with ShowLogIsReadOnly.

#include "platform/Window.h"

#include <string_view>

// What start-up says, after naming the tables, when the log can only be read.
inline constexpr std::string_view READ_ONLY_LOG_NOTICE =
    "The log is read-only: Pace Book shows the runs it holds, but none can be added, changed or "
    "deleted, and the limits cannot be saved.";

// Whether either table was opened for reading only.
bool IsLogReadOnly();

// Says over the screen that `refused` ("No run can be added") cannot be done because the log is
// read-only. False when the box cannot be shown (the message then goes to standard error).
bool ShowLogIsReadOnly(pb::WindowId screen, std::string_view refused);
