#pragma once

// The opening of the log: a restore cut short finished, JOGTABLE and JOGUSER opened or created
// in the tables' folder, what could not be opened or only read said, the write-ahead logs moved
// aside said, and the background checks for damage inside the tables and their report. Start-up
// says where the log lies; the notice opens it once its first frame is on the screen.

#include "platform/Window.h"

#include <string_view>

// What start-up says after the findings when a table is damaged.
inline constexpr std::string_view DAMAGED_LOG_NOTICE =
    "The log is damaged: Pace Book shows what it can still read, but writes nothing more to a "
    "damaged table, so no run can be added, changed or deleted there.";

// A first copy's log lies in `directory`; `isLockHeld` says whether the copy holds the lock
// beside the tables, which a restore cut short is finished under. A later copy calls nothing,
// so it opens nothing.
void PrepareLogOpening(std::string_view directory, bool isLockHeld);

// A first copy opens its tables once the notice's first frame is on the screen, saying over
// `owner` which could not be opened or only read; then damage inside them is looked for in the
// background, on a connection of its own, while reading goes on and a change waits for the
// verdict. Once a run; nothing for a later copy.
void OpenTablesAndStartChecks(pb::WindowId owner);
// Says in one message over `owner` which tables the checks found damaged, waiting for a check
// still running; once a run, and nothing when all are sound.
void ReportDamagedTables(pb::WindowId owner);
