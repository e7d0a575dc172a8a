#include "store/TableWalk.h"

#include "store/internal/RowCodec.h"
#include "store/internal/StoreTables.h"

StoreResult<std::vector<EventRecord>> ReadEventsInKeyOrder(StoreStatus& status) {
    std::optional<engine::Table>& table = TablesOf(status).eventTable;
    if (!table) {
        return NotOpen(EVENT_TABLE);
    }
    engine::Result<std::vector<EventRecord>> events = ReadRowsInKeyOrder(*table, RecordType::Event);
    if (!events) {
        return StoreOutcome(events.Error());
    }
    return std::move(events).Value();
}
