#include "store/TableWalk.h"

#include "store/TotalsCheck.h"

engine::Result<std::vector<EventRecord>> ReadRowsInKeyOrder(engine::Table& table,
                                                            std::optional<RecordType> only) {
    std::vector<int32_t> leadingKey;
    if (only) {
        leadingKey.push_back(static_cast<int32_t>(*only));
    }
    engine::Result<engine::RowCursor> cursor = table.ReadForward(leadingKey);
    if (!cursor) {
        return cursor.Error();
    }
    engine::RecordBuffer buffer = table.CreateRecordBuffer();
    std::vector<EventRecord> rows;
    for (;;) {
        engine::Result<bool> read = cursor.Value().Next(buffer);
        if (!read) {
            return read.Error();
        }
        if (!read.Value()) {
            return rows;
        }
        EventRecord row;
        if (engine::Status got = GetStoredEventRow(buffer, row); !got) {
            return got.Error();
        }
        rows.push_back(std::move(row));
    }
}

engine::Result<std::vector<EventRecord>> ReadEventsInKeyOrder(StoreStatus& status) {
    if (!status.eventTable) {
        return engine::Failure(engine::ErrorCode::TableNotOpen, "JOGTABLE");
    }
    return ReadRowsInKeyOrder(*status.eventTable, RecordType::Event);
}
