#pragma once

// Reading the whole of JOGTABLE's events in key order in one forward walk, for pacebook-log's
// export and the readers of the whole log. The screens page through the table with STORE_SEARCH,
// STORE_NEXT and STORE_PREVIOUS instead.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"

#include <vector>

// The events of the store's open event table, oldest first (by date, then number within the
// day); TableNotOpen when it is not open. The event a screen read for a change stays its own.
StoreResult<std::vector<EventRecord>> ReadEventsInKeyOrder(StoreStatus& status);
