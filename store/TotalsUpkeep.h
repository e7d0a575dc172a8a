#pragma once

// Keeping the total rows of JOGTABLE in step with its events.

#include "store/StoreCommand.h"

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

// Adds one event's change to one total row. `workingCopy` has the total's type, the event's date,
// and as seconds and miles the change (the event's values on insertion, new minus old on update,
// minus the old values on deletion). `command` is STORE_INSERT, STORE_UPDATE or STORE_DELETE and
// decides the count: one more, the same, one less. A total that reaches 0 events is deleted; a
// missing total is created with count 1 on insertion; on update and deletion it fails with
// NoSuchKey, and the caller's transaction rolls the whole command back.
StoreOutcome ApplyToTotal(StoreStatus& status, int32_t command, EventRecord& workingCopy);

StoreOutcome InsertEvent(StoreStatus& status, EventRecord& record);
StoreOutcome UpdateEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead);
StoreOutcome DeleteEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead);
