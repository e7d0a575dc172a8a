#pragma once

// The event table commands that StoreCommand dispatches to. Each expects the table open
// (StoreCommand checks); insert, update and delete each run in a transaction of their own, or in
// the group's.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"

#include <optional>

StoreOutcome SearchEvent(StoreStatus& status, EventRecord& record);
enum class Walk { Forward, Backward };
StoreOutcome MoveToEvent(StoreStatus& status, EventRecord& record, Walk walk);

StoreOutcome InsertEvent(StoreStatus& status, EventRecord& record);
// Update and delete act only on `eventRead`, the event the command before them read.
StoreOutcome UpdateEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead);
StoreOutcome DeleteEvent(StoreStatus& status, const EventRecord& record,
                         const std::optional<EventKey>& eventRead);
