#include "limitsrecord/Limits.h"

#include "screenkit/ProgramState.h"
#include "screenkit/ScreenState.h"
#include "store/Records.h"
#include "store/StoreCommand.h"

LimitsState Limits;

namespace {

[[maybe_unused]] const bool IS_LIMITS_REGISTERED = RegisterProgramValue(Limits);

using LimitsRows = std::array<LimitsRecord, LIMITS_ROW_COUNT>;

constexpr size_t PACE_ROW_INDEX = LIMITS_ROW_COUNT - 1;

// Rows 651 to 657 as an empty table receives them, from the daily and pace scales in memory.
LimitsRows DefaultRows() {
    return DefaultLimitsRows(TimeScale[LimitPeriod::Daily], DistanceScale[LimitPeriod::Daily],
                             PaceScale);
}

void TakeRows(const LimitsRows& rows) {
    for (LimitPeriod period : LIMIT_PERIODS) {
        TimeScale[period] = rows[static_cast<size_t>(period)].times;
        DistanceScale[period] = rows[static_cast<size_t>(period)].distances;
    }
    const LimitsRecord& pace = rows[PACE_ROW_INDEX];
    PaceScale = pace.times;
    LastRunSeconds = pace.distances[LAST_RUN_SECONDS_STEP];
    LastRunMiles = pace.distances[LAST_RUN_MILES_STEP];
}

int32_t InsertRows(const LimitsRows& rows) {
    int32_t result = 0;
    for (LimitsRecord row : rows) {
        result = StoreCommand(LIMITS_TABLE, STORE_INSERT, Store, row);
    }
    return result;
}

// A row that cannot be read keeps its default, so no scale is left undefined.
int32_t ReadRows(LimitsRows& rows) {
    int32_t result = 0;
    for (LimitsRecord& row : rows) {
        LimitsRecord read{.type = row.type};
        result = StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, read);
        if (result == 0) {
            row = read;
        }
    }
    return result;
}

} // namespace

int32_t LoadLimits() {
    LimitsRecord first{.type = LIMITS_EVENT_ROW};
    const bool hasRows = StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, first) == 0;
    LimitsRows rows = DefaultRows();
    const int32_t result = hasRows ? ReadRows(rows) : InsertRows(rows);
    TakeRows(rows);
    SetWorkDateToToday();
    DistanceUnit = calendar::DistanceUnit::Miles;
    return result;
}
