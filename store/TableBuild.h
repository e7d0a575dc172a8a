#pragma once

// A new event table made whole from a set of events, for the companion's repair and its salvaging
// backup: the events as they are, numbers and all, with their totals rebuilt the way the store
// keeps them.

#include "base/Result.h"
#include "store/Records.h"

#include <span>
#include <string>

// The step at which the making of a table stopped, for the caller to say in its own words.
enum class TableBuildStep {
    Making,           // the table file could not be made or opened
    Writing,          // an event or the transaction that holds them could not be written
    RebuildingTotals, // the events are written, their totals could not be rebuilt
};

struct TableBuildFailure {
    TableBuildStep step = TableBuildStep::Making;
    std::string message; // the store's message, as StoreStatus.messageText holds it
};

// Makes JOGTABLE at tablePath (its path without ".db") and writes every event into it in one
// transaction, then rebuilds the totals (RebuildTotals); the table is closed again either way.
// The engine must be started. A failure can leave a part-made file behind, so build under a
// scratch name and move the file into place once it is whole (MoveTableFileIntoPlace).
pb::Result<void, TableBuildFailure> BuildEventTable(const std::string& tablePath,
                                                    std::span<const EventRecord> events);
