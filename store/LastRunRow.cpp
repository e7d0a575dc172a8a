/*
 * Reads and writes the last run through whole-row commands on the limits table. A write reads the
 * row first and changes two distances in it, so that the times and the other distances go back as
 * they were; if that read fails, nothing is saved.
 */
#include "store/LastRunRow.h"

#include "store/StoreCommand.h"

namespace {

void PutLastRun(LimitsRecord& paceRow, const LastRun& run) {
    paceRow.distances[LAST_RUN_SECONDS_STEP] = run.seconds;
    paceRow.distances[LAST_RUN_MILES_STEP] = run.miles;
}

} // namespace

LastRun LastRunOf(const LimitsRecord& paceRow) {
    return {paceRow.distances[LAST_RUN_SECONDS_STEP], paceRow.distances[LAST_RUN_MILES_STEP]};
}

LimitsRecord PaceRowWith(const LastRun& run) {
    LimitsRecord paceRow{.type = LIMITS_PACE_ROW};
    PutLastRun(paceRow, run);
    return paceRow;
}

int32_t ReadPaceRow(StoreStatus& status, LimitsRecord& paceRow) {
    paceRow = LimitsRecord{.type = LIMITS_PACE_ROW};
    const int32_t found = StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, paceRow);
    if (found != 0) {
        paceRow = LimitsRecord{.type = LIMITS_PACE_ROW};
    }
    return found;
}

LastRunWrite WriteLastRun(StoreStatus& status, const LastRun& run) {
    LimitsRecord paceRow;
    if (const int32_t read = ReadPaceRow(status, paceRow); read != 0) {
        // Saving now would replace the pace scale with zeros, as a failed read leaves an empty
        // row.
        return {.read = read};
    }
    PutLastRun(paceRow, run);
    return {.saved = StoreCommand(LIMITS_TABLE, STORE_SAVE, status, paceRow)};
}
