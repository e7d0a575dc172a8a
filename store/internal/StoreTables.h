#pragma once

// Inside StoreStatus: what the store keeps of the engine (reached with TablesOf). Only the
// store's own files include this; everything above the store sees StoreStatus alone.

#include "store/Records.h"
#include "store/engine/TableEngine.h"

#include <optional>
#include <string>

// A group of commands open on a table. Once a change in it failed and the group was rolled
// back, `failure` holds that change's message until the group is ended.
struct StoreGroup {
    std::optional<std::string> failure;
};

struct StoreTables {
    std::optional<engine::Table> eventTable;
    std::optional<engine::RecordBuffer> eventRecordBuffer;
    std::optional<engine::Table> limitsTable;
    std::optional<engine::RecordBuffer> limitsRecordBuffer;
    // The key of the event row that the last event table command read, if it read one; it is
    // what STORE_UPDATE and STORE_DELETE may act on.
    std::optional<EventKey> eventRowRead;
    // The group open on each table, if any (StoreBeginGroup); plain data, as the open
    // transaction itself is held by the engine's table.
    std::optional<StoreGroup> eventGroup;
    std::optional<StoreGroup> limitsGroup;
};
