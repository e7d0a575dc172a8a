#pragma once

// The row codec: EventRecord and LimitsRecord to and from the engine's record buffers, in the
// columns of store/internal/TableDefinitions.h, and whole event rows of the open JOGTABLE.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"
#include "store/engine/TableEngine.h"

#include <optional>
#include <vector>

// Puts the seven integer fields of a record, type to flag, into the buffer.
engine::Status PutEventIntegers(engine::RecordBuffer& buffer, const EventRecord& record);
// Puts the route, description, seconds and miles of a record into the buffer.
engine::Status PutEventValues(engine::RecordBuffer& buffer, const EventRecord& record);
// Reads the record out of the buffer as a whole, so a failure leaves `record` untouched.
engine::Status GetEventRow(const engine::RecordBuffer& buffer, EventRecord& record);

// A row as the file holds it, for the readers of the whole log (the check, the rebuild, export):
// as GetEventRow, but a seconds or miles that is no number, which no screen stores (a blank, or
// a text another program put there), reads as NaN instead of 0, so it is an impossible event or
// a wrong total rather than a figure of 0.
engine::Status GetStoredEventRow(const engine::RecordBuffer& buffer, EventRecord& record);

// Puts the record's key into the buffer.
engine::Status PutLimitsKey(engine::RecordBuffer& buffer, const LimitsRecord& record);
// Puts the ten times and ten distances of a limits row into the buffer.
engine::Status PutLimitValues(engine::RecordBuffer& buffer, const LimitsRecord& record);
// Reads the ten times and ten distances; a failure leaves `record` untouched.
engine::Status GetLimitValues(const engine::RecordBuffer& buffer, LimitsRecord& record);

// Writes the record as a new JOGTABLE row, inside the caller's transaction.
StoreOutcome WriteNewEventRow(StoreStatus& status, const EventRecord& record);
// Reads the current JOGTABLE row into the engine's record buffer and into `record`, which
// changes only when the whole row was read.
StoreOutcome ReadCurrentEventRow(StoreStatus& status, EventRecord& record);

// Every row of an open JOGTABLE, or only the rows of one type, in key order (one forward walk,
// engine::Table::ReadForward). The table's current row stays where it was.
engine::Result<std::vector<EventRecord>>
ReadRowsInKeyOrder(engine::Table& table, std::optional<RecordType> only = std::nullopt);
