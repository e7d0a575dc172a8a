/*
 * Finds, steps through, inserts, updates and deletes rows of the event table, and keeps the totals
 * in step with the changes. A search or a step reads the row it lands on into the caller's record
 * and, if that row is an event, keeps its key in the status. Update and delete work on the table's
 * current row and on the old values still in the shared record buffer, so they must follow the
 * read of that event with no other use of table or buffer between. The row and its totals change
 * inside one transaction, either the change's own or that of an open group.
 */
#include "store/internal/EventCommands.h"

#include "calendar/Calendar.h"
#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"
#include "store/internal/TotalsUpkeep.h"

#include <limits>
#include <optional>
#include <utility>

namespace {

// The transaction of one change of the event table: its own, or inside a group the group's,
// which commits (or rolls back) for all its changes together.
class [[nodiscard]] ChangeTransaction {
  public:
    static engine::Result<ChangeTransaction> Begin(StoreStatus& status);
    // Commits a transaction of its own; inside a group there is nothing to do yet.
    engine::Status Commit();

  private:
    explicit ChangeTransaction(std::optional<engine::Transaction> own) : own_(std::move(own)) {}

    std::optional<engine::Transaction> own_; // ends without Commit: rolls back
};

engine::Result<ChangeTransaction> ChangeTransaction::Begin(StoreStatus& status) {
    if (TablesOf(status).eventGroup) {
        // With no transaction of its own, a change that fails halfway undoes nothing here: what it
        // has written stays in the group's transaction until that one ends.
        return ChangeTransaction(std::nullopt);
    }
    engine::Result<engine::Transaction> own = TablesOf(status).eventTable->BeginTransaction();
    if (!own) {
        return own.Error();
    }
    return ChangeTransaction(std::move(own).Value());
}

engine::Status ChangeTransaction::Commit() {
    return own_ ? own_->Commit() : engine::Status{};
}

StoreOutcome ReadAndRemember(StoreStatus& status, EventRecord& record) {
    StoreOutcome read = ReadCurrentEventRow(status, record);
    // A failed read or a row of another type leaves the key remembered earlier as it was.
    if (read && record.type == RecordType::Event) {
        TablesOf(status).eventRowRead = KeyOf(record);
    }
    return read;
}

// Numbers stay unique after deletions: one more than the highest number the day still holds,
// found with one search backwards from the last number the day could hold.
engine::Result<int32_t> NewEventNumber(StoreStatus& status, const EventRecord& event) {
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    EventRecord lastOfTheDay = event;
    // The highest possible number makes a key that no event of this day can sort after, so the
    // nearest row at or before it is the day's last event, if it has one. With events 1, 2 and 5
    // the search stops at 5 and the new number is 6; the gap is not filled.
    lastOfTheDay.number = std::numeric_limits<int32_t>::max();
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, lastOfTheDay); !put) {
        return put.Error();
    }
    const engine::Status searched = TablesOf(status).eventTable->Search(
        buffer, EVENT_KEY_FIELDS, engine::SearchMode::ExactOrNearestBefore);
    // An exact hit means the highest number is itself taken, and adding one to it would overflow.
    if (searched) {
        return engine::Failure(engine::ErrorCode::ValueOutOfRange,
                               "the day has no event number left");
    }
    // No row at all comes before the key, so this is the day's first event.
    if (engine::CodeOf(searched) == engine::ErrorCode::StartOfTable) {
        return int32_t{1};
    }
    // NoSuchKey is the usual outcome here: no exact match, but the table now stands on the nearest
    // row before.
    if (engine::CodeOf(searched) != engine::ErrorCode::NoSuchKey) {
        return searched.Error();
    }
    EventRecord before;
    if (engine::Status read = TablesOf(status).eventTable->ReadCurrent(buffer); !read) {
        return read.Error();
    }
    if (engine::Status got = GetEventRow(buffer, before); !got) {
        return got.Error();
    }
    // The row before may belong to an earlier day or another record type; the day is then empty
    // and starts at 1.
    const bool isSameDay = before.type == RecordType::Event && before.year == event.year &&
                           before.month == event.month && before.week == event.week &&
                           before.day == event.day;
    return isSameDay ? before.number + 1 : int32_t{1};
}

bool IsTheEventRead(const EventRecord& record, const std::optional<EventKey>& eventRead) {
    return record.type == RecordType::Event && eventRead && *eventRead == KeyOf(record);
}

// The month is counted from 0 in the record, so day 5 with month 2 is shown as 5/3.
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
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    if (engine::Status put = PutEventValues(buffer, record); !put) {
        return put;
    }
    return TablesOf(status).eventTable->RewriteCurrent(buffer);
}

// Update (CountChange::Same) and delete (OneLess) of the event just read: it is rewritten with the
// record's values or deleted, and its totals take the difference, all in one transaction.
StoreOutcome ChangeEventRead(StoreStatus& status, const EventRecord& record,
                             const std::optional<EventKey>& eventRead, CountChange count) {
    // Checked before the transaction begins, so a refused change has touched neither the row nor
    // the totals.
    if (!IsTheEventRead(record, eventRead)) {
        return RefuseUnread(record);
    }
    engine::Result<ChangeTransaction> transaction = ChangeTransaction::Begin(status);
    if (!transaction) {
        return transaction.Error();
    }
    // Must come before the rewrite, which puts the new values into this same buffer.
    engine::Result<OldValues> old = ReadOldValues(*TablesOf(status).eventRecordBuffer);
    if (!old) {
        return old.Error();
    }
    const bool isDeletion = count == CountChange::OneLess;
    const StoreOutcome changed =
        isDeletion ? TablesOf(status).eventTable->DeleteCurrent() : RewriteEvent(status, record);
    if (!changed) {
        return changed;
    }
    // The totals are given differences, not new values: an update from 10 miles to 12 passes 2,
    // and deleting a row of 10 miles passes -10.
    EventRecord change = record;
    change.seconds = (isDeletion ? 0.0 : record.seconds) - old.Value().seconds;
    change.miles = (isDeletion ? 0.0 : record.miles) - old.Value().miles;
    if (isDeletion) {
        change.number = 0;
        change.flag = -1;
    }
    // The row has already changed at this point; returning without Commit lets the transaction's
    // destructor undo it, unless a group holds the transaction.
    if (StoreOutcome totals = ApplyToAllTotals(status, count, change); !totals) {
        return totals;
    }
    return transaction.Value().Commit();
}

} // namespace

StoreOutcome SearchEvent(StoreStatus& status, EventRecord& record) {
    ShapeSearchKey(record);
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, record); !put) {
        return put;
    }
    const engine::Status found = TablesOf(status).eventTable->Search(
        buffer, EVENT_KEY_FIELDS, engine::SearchMode::ExactOrNearestAfter);
    // NoSuchKey is no failure here: the table stands on the next row after the key, and that one
    // is read. The caller must compare the record to learn whether it got the event it asked for.
    if (!found && engine::CodeOf(found) != engine::ErrorCode::NoSuchKey) {
        return found;
    }
    return ReadAndRemember(status, record);
}

StoreOutcome MoveToEvent(StoreStatus& status, EventRecord& record, Walk walk) {
    // Taken from the record before the read below overwrites it. The step itself starts from the
    // table's current position, not from the record's key.
    const std::array<int32_t, 1> type = {static_cast<int32_t>(record.type)};
    engine::Table& table = *TablesOf(status).eventTable;
    const engine::Status moved = walk == Walk::Forward ? table.Next(type) : table.Previous(type);
    if (!moved) {
        return moved;
    }
    return ReadAndRemember(status, record);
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
    // Cleared in the copy only, so the event's text does not reach the totals while the row
    // written below keeps it.
    change.description.clear();
    if (StoreOutcome totals = ApplyToAllTotals(status, CountChange::OneMore, change); !totals) {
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
    // Set only after Commit succeeds, so a failed insert leaves the caller's record unchanged.
    // Inside a group the number is set although the group may still roll back.
    record.number = event.number;
    return {};
}

StoreOutcome UpdateEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead) {
    return ChangeEventRead(status, record, eventRead, CountChange::Same);
}

StoreOutcome DeleteEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead) {
    // The amounts taken off the totals are those stored in the row, whatever seconds and miles the
    // record carries.
    return ChangeEventRead(status, record, eventRead, CountChange::OneLess);
}
