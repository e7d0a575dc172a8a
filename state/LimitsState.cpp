#include "state/LimitsState.h"

#include "state/ProgramValues.h"
#include "state/SharedState.h"
#include "store/LastRunRow.h"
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
    const LastRun lastRun = LastRunOf(pace);
    LastRunSeconds = lastRun.seconds;
    LastRunMiles = lastRun.miles;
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

// The unit row's one value; the other nineteen stay 0.
constexpr size_t UNIT_STEP = 0;

calendar::DistanceUnit StoredUnit() {
    LimitsRecord row{.type = LIMITS_UNIT_ROW};
    if (StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, row) != 0) {
        return calendar::DistanceUnit::Miles;
    }
    return UnitOfRow(row);
}

} // namespace

LimitsRecord UnitRow(calendar::DistanceUnit unit) {
    LimitsRecord row{.type = LIMITS_UNIT_ROW};
    row.times[UNIT_STEP] = static_cast<int32_t>(unit);
    return row;
}

calendar::DistanceUnit UnitOfRow(const LimitsRecord& row) {
    const bool isKilometres =
        row.times[UNIT_STEP] == static_cast<int32_t>(calendar::DistanceUnit::Kilometres);
    return isKilometres ? calendar::DistanceUnit::Kilometres : calendar::DistanceUnit::Miles;
}

int32_t LoadLimits() {
    // Read first, so that the seven rows' last result is the one left in the store's status.
    const calendar::DistanceUnit unit = StoredUnit();
    LimitsRecord first{.type = LIMITS_EVENT_ROW};
    const bool hasRows = StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, first) == 0;
    LimitsRows rows = DefaultRows();
    const int32_t result = hasRows ? ReadRows(rows) : InsertRows(rows);
    TakeRows(rows);
    SetWorkDateToToday();
    DistanceUnit = unit;
    return result;
}
