#include "store/TotalsUpkeep.h"

#include "calendar/Calendar.h"
#include "store/EventCommands.h"
#include "store/TableDefinitions.h"

#include <limits>

namespace {

constexpr std::array<RecordType, 5> TOTALS = {RecordType::DayTotal, RecordType::WeekTotal,
                                              RecordType::MonthTotal, RecordType::YearTotal,
                                              RecordType::LifetimeTotal};

int32_t CountChange(int32_t command) {
    switch (command) {
    case STORE_INSERT:
        return 1;
    case STORE_DELETE:
        return -1;
    default:
        return 0;
    }
}

StoreOutcome CreateTotal(StoreStatus& status, EventRecord& workingCopy) {
    workingCopy.flag = 1;
    return WriteNewEventRow(status, workingCopy);
}

// Adds the change to the total in one step; the total is then current, with its new count read
// back into the record buffer.
StoreOutcome ChangeTotal(StoreStatus& status, int32_t command, EventRecord& workingCopy) {
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    engine::Table& table = *status.eventTable;
    const std::array<engine::FieldAmount, 3> amounts = {
        engine::FieldAmount{JOGEFLAG, int64_t{CountChange(command)}},
        engine::FieldAmount{JOGESEC, workingCopy.seconds},
        engine::FieldAmount{JOGEMILE, workingCopy.miles}};
    if (engine::Status added = table.AddToRow(buffer, amounts); !added) {
        return added;
    }
    if (engine::Status read = table.ReadCurrent(buffer); !read) {
        return read;
    }
    engine::Result<int32_t> count = buffer.GetInteger(JOGEFLAG);
    if (!count) {
        return count.Error();
    }
    if (count.Value() <= 0) {
        return table.DeleteCurrent();
    }
    workingCopy.flag = count.Value();
    return {};
}

// The change an event brings to one of its totals.
EventRecord TotalChange(const EventRecord& event, RecordType total, double seconds, double miles) {
    EventRecord change = event;
    change.type = total;
    change.seconds = seconds;
    change.miles = miles;
    return change;
}

StoreOutcome ApplyToAllTotals(StoreStatus& status, int32_t command, const EventRecord& change) {
    for (const RecordType total : TOTALS) {
        EventRecord workingCopy = TotalChange(change, total, change.seconds, change.miles);
        if (StoreOutcome applied = ApplyToTotal(status, command, workingCopy); !applied) {
            return applied;
        }
    }
    return {};
}

// Numbers stay unique after deletions: one more than the highest number the day still holds,
// found with one search backwards from the last number the day could hold.
engine::Result<int32_t> NewEventNumber(StoreStatus& status, const EventRecord& event) {
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    EventRecord lastOfTheDay = event;
    lastOfTheDay.number = std::numeric_limits<int32_t>::max();
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, lastOfTheDay); !put) {
        return put.Error();
    }
    const engine::Status searched = status.eventTable->Search(
        buffer, EVENT_KEY_FIELDS, engine::SearchMode::ExactOrNearestBefore);
    if (searched) {
        return engine::Failure(engine::ErrorCode::ValueOutOfRange,
                               "the day has no event number left");
    }
    if (engine::CodeOf(searched) == engine::ErrorCode::StartOfTable) {
        return int32_t{1};
    }
    if (engine::CodeOf(searched) != engine::ErrorCode::NoSuchKey) {
        return searched.Error();
    }
    EventRecord before;
    if (engine::Status read = status.eventTable->ReadCurrent(buffer); !read) {
        return read.Error();
    }
    if (engine::Status got = GetEventRow(buffer, before); !got) {
        return got.Error();
    }
    const bool isSameDay = before.type == RecordType::Event && before.year == event.year &&
                           before.month == event.month && before.week == event.week &&
                           before.day == event.day;
    return isSameDay ? before.number + 1 : int32_t{1};
}

bool IsTheEventRead(const EventRecord& record, const std::optional<EventKey>& eventRead) {
    return record.type == RecordType::Event && eventRead && *eventRead == KeyOf(record);
}

StoreOutcome RefuseUnread(const EventRecord& record) {
    return {StoreErrorCode::NotTheEventRead,
            "event " + std::to_string(record.number) + " of " + std::to_string(record.day) + "/" +
                std::to_string(record.month + 1) + "/" + YearText(record.year)};
}

struct OldValues {
    double seconds = 0.0;
    double miles = 0.0;
};

// The event just read is still in the record buffer.
engine::Result<OldValues> ReadOldValues(const engine::RecordBuffer& buffer) {
    engine::Result<double> seconds = buffer.GetDouble(JOGESEC);
    engine::Result<double> miles = buffer.GetDouble(JOGEMILE);
    if (!seconds || !miles) {
        return !seconds ? seconds.Error() : miles.Error();
    }
    return OldValues{seconds.Value(), miles.Value()};
}

StoreOutcome RewriteEvent(StoreStatus& status, const EventRecord& record) {
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    for (const engine::Status& put :
         {buffer.PutText(JOGEROUT, record.route), buffer.PutText(JOGEDESC, record.description),
          buffer.PutDouble(JOGESEC, record.seconds), buffer.PutDouble(JOGEMILE, record.miles)}) {
        if (!put) {
            return put;
        }
    }
    return status.eventTable->RewriteCurrent(buffer);
}

} // namespace

int32_t WeekTotalMonth(int32_t yearValue, int32_t week) {
    // 64 bits: a damaged row may hold any week, and seven of them must not overflow.
    int64_t daysLeft = int64_t{7} * week;
    int32_t month = 0;
    while (daysLeft > 0 && month < 12) {
        daysLeft -= MonthLength(yearValue, month);
        ++month;
    }
    if (daysLeft > 0) {
        return 11;
    }
    return month > 0 ? month - 1 : 0;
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

StoreOutcome ApplyToTotal(StoreStatus& status, int32_t command, EventRecord& workingCopy) {
    MakeTotalKey(workingCopy);
    engine::RecordBuffer& buffer = *status.eventRecordBuffer;
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, workingCopy); !put) {
        return put;
    }
    const StoreOutcome changed = ChangeTotal(status, command, workingCopy);
    if (changed.Number() == static_cast<int32_t>(engine::ErrorCode::NoSuchKey)) {
        // Only an insertion brings a new total; an event already stored that finds its total
        // gone has lost count, and writing a total of its change alone would be wrong.
        return command == STORE_INSERT ? CreateTotal(status, workingCopy) : changed;
    }
    return changed;
}

StoreOutcome InsertEvent(StoreStatus& status, EventRecord& record) {
    engine::Result<ChangeTransaction> transaction = ChangeTransaction::Begin(status);
    if (!transaction) {
        return transaction.Error();
    }
    engine::Result<int32_t> number = NewEventNumber(status, record);
    if (!number) {
        return number.Error();
    }
    EventRecord change = record;
    change.description.clear();
    if (StoreOutcome totals = ApplyToAllTotals(status, STORE_INSERT, change); !totals) {
        return totals;
    }
    EventRecord event = record;
    event.number = number.Value();
    if (StoreOutcome written = WriteNewEventRow(status, event); !written) {
        return written;
    }
    if (engine::Status committed = transaction.Value().Commit(); !committed) {
        return committed;
    }
    record.number = event.number;
    return {};
}

StoreOutcome UpdateEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead) {
    if (!IsTheEventRead(record, eventRead)) {
        return RefuseUnread(record);
    }
    engine::Result<ChangeTransaction> transaction = ChangeTransaction::Begin(status);
    if (!transaction) {
        return transaction.Error();
    }
    engine::Result<OldValues> old = ReadOldValues(*status.eventRecordBuffer);
    if (!old) {
        return old.Error();
    }
    if (StoreOutcome rewritten = RewriteEvent(status, record); !rewritten) {
        return rewritten;
    }
    EventRecord change = record;
    change.seconds = record.seconds - old.Value().seconds;
    change.miles = record.miles - old.Value().miles;
    if (StoreOutcome totals = ApplyToAllTotals(status, STORE_UPDATE, change); !totals) {
        return totals;
    }
    return transaction.Value().Commit();
}

StoreOutcome DeleteEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead) {
    if (!IsTheEventRead(record, eventRead)) {
        return RefuseUnread(record);
    }
    engine::Result<ChangeTransaction> transaction = ChangeTransaction::Begin(status);
    if (!transaction) {
        return transaction.Error();
    }
    engine::Result<OldValues> old = ReadOldValues(*status.eventRecordBuffer);
    if (!old) {
        return old.Error();
    }
    if (engine::Status deleted = status.eventTable->DeleteCurrent(); !deleted) {
        return deleted;
    }
    EventRecord change = record;
    change.seconds = 0.0 - old.Value().seconds;
    change.miles = 0.0 - old.Value().miles;
    change.number = 0;
    change.flag = -1;
    if (StoreOutcome totals = ApplyToAllTotals(status, STORE_DELETE, change); !totals) {
        return totals;
    }
    return transaction.Value().Commit();
}
