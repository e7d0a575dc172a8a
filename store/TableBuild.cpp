/*
 * Builds an event table on a StoreStatus of its own: BuildEventTable opens it, WriteEvents commits
 * the events as one group and then has the totals rebuilt, and a failure names the step that
 * stopped.
 */
#include "store/TableBuild.h"

#include "store/StoreCommand.h"
#include "store/TotalsRebuild.h"
#include "store/internal/RowCodec.h"

namespace {

// Copies the message, so the failure outlives the StoreStatus that is local to BuildEventTable.
TableBuildFailure Failed(TableBuildStep step, const StoreStatus& store) {
    return {step, store.messageText};
}

// The events as new rows, without their totals, in one group: all of them or none.
pb::Result<void, TableBuildFailure> WriteEvents(StoreStatus& store,
                                                std::span<const EventRecord> events) {
    if (StoreBeginGroup(EVENT_TABLE, store) != 0) {
        return Failed(TableBuildStep::Writing, store);
    }
    for (const EventRecord& event : events) {
        if (StoreOutcome written = WriteNewEventRow(store, event); !written) {
            return TableBuildFailure{TableBuildStep::Writing, written.Message()};
        }
    }
    if (StoreCommitGroup(EVENT_TABLE, store) != 0) {
        return Failed(TableBuildStep::Writing, store);
    }
    // Runs only once the commit has succeeded, so a failure here leaves the events in the file.
    if (const TotalsRebuild rebuild = RebuildTotals(store); !rebuild.outcome) {
        return TableBuildFailure{TableBuildStep::RebuildingTotals, rebuild.outcome.Message()};
    }
    return {};
}

} // namespace

pb::Result<void, TableBuildFailure> BuildEventTable(const std::string& tablePath,
                                                    std::span<const EventRecord> events) {
    StoreStatus store;
    // The path has to be set first, because STORE_OPEN acts on TablePath.
    if (!SetTablePath(store, tablePath) || StoreCommand(EVENT_TABLE, STORE_OPEN, store) != 0) {
        return Failed(TableBuildStep::Making, store);
    }
    pb::Result<void, TableBuildFailure> built = WriteEvents(store, events);
    // The result is already held in built, so closing cannot change its step or message.
    StoreCommand(EVENT_TABLE, STORE_CLOSE, store);
    return built;
}
