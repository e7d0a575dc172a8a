#pragma once

// Keeping the total rows of JOGTABLE in step with its events.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"

#include <cstdint>

// The month under which the total of a week is stored: the month holding the week's seventh day.
// Week 53, whose seventh day falls after 31 December, is stored under December (11); weeks below
// 1 under January.
int32_t WeekTotalMonth(int32_t yearValue, int32_t week);

// Makes 0 the date fields that the record's type does not use in its key: a week total's day, a
// month total's week and day, a year total's month too, the lifetime total's year too. A search
// names a total this way; the month of a week total stays the caller's.
void ShapeSearchKey(EventRecord& record);

// Shapes the key of a total row in `record` from its type and the event's date: number 0; a week
// total takes day 0 and WeekTotalMonth; a month total week and day 0; a year total month 0 too;
// the lifetime total year 0 too. Event and day keys stay as they are.
void MakeTotalKey(EventRecord& record);

// What an event's change does to the count of each of its totals: an insertion counts one more
// event, an update the same, a deletion one less.
enum class CountChange : int32_t { OneLess = -1, Same = 0, OneMore = 1 };

// Adds one event's change to one total row. `workingCopy` has the total's type, the event's date,
// and as seconds and miles the change (the event's values on insertion, new minus old on update,
// minus the old values on deletion). A total that reaches 0 events is deleted; a missing total is
// created with count 1 for OneMore; otherwise it fails with NoSuchKey, and the caller's
// transaction rolls the whole command back.
StoreOutcome ApplyToTotal(StoreStatus& status, CountChange count, EventRecord& workingCopy);
// ApplyToTotal for each of the five totals (TOTAL_TYPES) of the event whose date and change
// `change` holds, in the caller's transaction.
StoreOutcome ApplyToAllTotals(StoreStatus& status, CountChange count, const EventRecord& change);
