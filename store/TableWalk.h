#pragma once

// Reading the whole of JOGTABLE in key order in one forward walk (engine::Table::ReadForward), for
// the readers of the whole log: the totals check and pacebook-log's export. The screens page
// through the table with STORE_SEARCH, STORE_NEXT and STORE_PREVIOUS instead.

#include "store/StoreCommand.h"

#include <optional>
#include <vector>

// Every row of an open JOGTABLE, or only the rows of one type, in key order. The table's current
// row stays where it was.
engine::Result<std::vector<EventRecord>>
ReadRowsInKeyOrder(engine::Table& table, std::optional<RecordType> only = std::nullopt);

// The events of the store's open event table, oldest first (by date, then number within the
// day); TableNotOpen when it is not open. The event a screen read for a change stays its own.
engine::Result<std::vector<EventRecord>> ReadEventsInKeyOrder(StoreStatus& status);
