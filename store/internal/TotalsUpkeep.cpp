#include "store/internal/TotalsUpkeep.h"

#include "calendar/Calendar.h"
#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"

namespace {

StoreOutcome CreateTotal(StoreStatus& status, EventRecord& workingCopy) {
    workingCopy.flag = 1;
    return WriteNewEventRow(status, workingCopy);
}

// Adds the change to the total in one step; the total is then current, with its new count read
// back into the record buffer.
StoreOutcome ChangeTotal(StoreStatus& status, CountChange count, EventRecord& workingCopy) {
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    engine::Table& table = *TablesOf(status).eventTable;
    const std::array<engine::FieldAmount, 3> amounts = {
        engine::FieldAmount{JOGEFLAG, int64_t{static_cast<int32_t>(count)}},
        engine::FieldAmount{JOGESEC, workingCopy.seconds},
        engine::FieldAmount{JOGEMILE, workingCopy.miles}};
    if (engine::Status added = table.AddToRow(buffer, amounts); !added) {
        return added;
    }
    if (engine::Status read = table.ReadCurrent(buffer); !read) {
        return read;
    }
    engine::Result<int32_t> newCount = buffer.GetInteger(JOGEFLAG);
    if (!newCount) {
        return newCount.Error();
    }
    if (newCount.Value() <= 0) {
        return table.DeleteCurrent();
    }
    workingCopy.flag = newCount.Value();
    return {};
}

// The change an event brings to one of its totals.
EventRecord TotalChange(const EventRecord& change, RecordType total) {
    EventRecord totalChange = change;
    totalChange.type = total;
    return totalChange;
}

} // namespace

int32_t WeekTotalMonth(int32_t yearValue, int32_t week) {
    // 64 bits: a damaged row may hold any week, and seven of them must not overflow.
    const int64_t seventhDay = int64_t{7} * week;
    int32_t month = 0;
    while (month < 11 && DaysBeforeMonth(yearValue, month + 1) < seventhDay) {
        ++month;
    }
    return month;
}

void ShapeSearchKey(EventRecord& record) {
    switch (record.type) {
    case RecordType::LifetimeTotal:
        record.year = 0;
        [[fallthrough]];
    case RecordType::YearTotal:
        record.month = 0;
        [[fallthrough]];
    case RecordType::MonthTotal:
        record.week = 0;
        [[fallthrough]];
    case RecordType::WeekTotal:
        record.day = 0;
        break;
    default:
        break;
    }
}

void MakeTotalKey(EventRecord& record) {
    if (record.type == RecordType::Event) {
        return;
    }
    record.number = 0;
    ShapeSearchKey(record);
    if (record.type == RecordType::WeekTotal) {
        record.month = WeekTotalMonth(record.year, record.week);
    }
}

StoreOutcome ApplyToTotal(StoreStatus& status, CountChange count, EventRecord& workingCopy) {
    MakeTotalKey(workingCopy);
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, workingCopy); !put) {
        return put;
    }
    const StoreOutcome changed = ChangeTotal(status, count, workingCopy);
    if (IsNoSuchKey(changed.Number())) {
        // Only an insertion brings a new total; an event already stored that finds its total
        // gone has lost count, and writing a total of its change alone would be wrong.
        return count == CountChange::OneMore ? CreateTotal(status, workingCopy) : changed;
    }
    return changed;
}

StoreOutcome ApplyToAllTotals(StoreStatus& status, CountChange count, const EventRecord& change) {
    for (const RecordType total : TOTAL_TYPES) {
        EventRecord workingCopy = TotalChange(change, total);
        if (StoreOutcome applied = ApplyToTotal(status, count, workingCopy); !applied) {
            return applied;
        }
    }
    return {};
}
