#include "store/TotalsRebuild.h"

#include "store/TotalsCheck.h"
#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"
#include "store/internal/TableDefinitions.h"
#include "store/internal/TotalsUpkeep.h"

#include <vector>

namespace {

// Every row in key order; the table's current row ends up anywhere.
engine::Result<std::vector<EventRecord>> ReadEveryRow(StoreStatus& status) {
    engine::Table& table = *TablesOf(status).eventTable;
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    buffer.Clear();
    EventRecord beforeEveryRow;
    beforeEveryRow.type = static_cast<RecordType>(0);
    if (engine::Status put = PutEventIntegers(buffer, beforeEveryRow); !put) {
        return put.Error();
    }
    engine::Status moved =
        table.Search(buffer, EVENT_KEY_FIELDS, engine::SearchMode::ExactOrNearestAfter);
    std::vector<EventRecord> rows;
    while (moved || engine::CodeOf(moved) == engine::ErrorCode::NoSuchKey) {
        EventRecord row;
        if (engine::Status read = table.ReadCurrent(buffer); !read) {
            return read.Error();
        }
        if (engine::Status got = GetStoredEventRow(buffer, row); !got) {
            return got.Error();
        }
        rows.push_back(std::move(row));
        moved = table.Next();
    }
    if (engine::CodeOf(moved) != engine::ErrorCode::EndOfTable) {
        return moved.Error();
    }
    return rows;
}

engine::Status RemoveRow(StoreStatus& status, const EventRecord& row) {
    engine::RecordBuffer& buffer = *TablesOf(status).eventRecordBuffer;
    buffer.Clear();
    if (engine::Status put = PutEventIntegers(buffer, row); !put) {
        return put;
    }
    if (engine::Status found = TablesOf(status).eventTable->Search(buffer, EVENT_KEY_FIELDS,
                                                                   engine::SearchMode::Exact);
        !found) {
        return found;
    }
    return TablesOf(status).eventTable->DeleteCurrent();
}

StoreOutcome AddToTotals(StoreStatus& status, const EventRecord& event) {
    EventRecord change = event;
    change.description.clear();
    return ApplyToAllTotals(status, CountChange::OneMore, change);
}

StoreOutcome Rebuild(StoreStatus& status, TotalsRebuild& rebuild) {
    engine::Result<engine::Transaction> transaction =
        TablesOf(status).eventTable->BeginTransaction();
    if (!transaction) {
        return transaction.Error();
    }
    engine::Result<std::vector<EventRecord>> rows = ReadEveryRow(status);
    if (!rows) {
        return rows.Error();
    }
    for (const EventRecord& row : rows.Value()) {
        if (row.type != RecordType::Event) {
            if (engine::Status removed = RemoveRow(status, row); !removed) {
                return removed;
            }
            ++rebuild.rowsRemoved;
        }
    }
    for (const EventRecord& row : rows.Value()) {
        // An impossible event stays, for the check to list, but counts in no total, so the
        // rebuilt totals are finite and agree with the check.
        if (row.type == RecordType::Event && !IsImpossibleEvent(row)) {
            if (StoreOutcome added = AddToTotals(status, row); !added) {
                return added;
            }
            ++rebuild.events;
        }
    }
    return transaction.Value().Commit();
}

} // namespace

TotalsRebuild RebuildTotals(StoreStatus& status) {
    TotalsRebuild rebuild;
    // The rows this touches are not the event a screen read for update or deletion.
    TablesOf(status).eventRowRead.reset();
    if (!TablesOf(status).eventTable || !TablesOf(status).eventRecordBuffer) {
        rebuild.outcome = NotOpen(EVENT_TABLE);
        return rebuild;
    }
    rebuild.outcome = Rebuild(status, rebuild);
    if (!rebuild.outcome) {
        rebuild.events = 0;
        rebuild.rowsRemoved = 0;
    }
    return rebuild;
}
