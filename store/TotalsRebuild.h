#pragma once

// Rebuilding the total rows of JOGTABLE from its events, for a table whose totals were changed
// by hand or by a program other than this one.

#include "store/StoreError.h"
#include "store/StoreStatus.h"

#include <cstdint>

struct TotalsRebuild {
    StoreOutcome outcome;
    int64_t events = 0;      // events added to their totals
    int64_t rowsRemoved = 0; // total rows (and rows of unknown type) taken out first
};

// In one transaction on the open event table: removes every row that is not an event, then adds
// each event, in key order, to its five totals with the upkeep that STORE_INSERT uses, so the
// rebuilt totals are exactly those the store would have kept. Events are left as they are. After
// a failure nothing has changed.
TotalsRebuild RebuildTotals(StoreStatus& status);
