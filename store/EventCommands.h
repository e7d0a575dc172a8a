#pragma once

// The event and limits table commands that StoreCommand dispatches to. Each expects its table
// open (StoreCommand checks).

#include "store/StoreCommand.h"

#include <optional>
#include <span>
#include <utility>

// The transaction of one change of the event table: its own, or inside a group the group's,
// which commits (or rolls back) for all its changes together.
class [[nodiscard]] ChangeTransaction {
  public:
    static engine::Result<ChangeTransaction> Begin(StoreStatus& status);
    // Commits a transaction of its own; inside a group there is nothing to do yet.
    engine::Status Commit();

  private:
    explicit ChangeTransaction(std::optional<engine::Transaction> own) : own_(std::move(own)) {}

    std::optional<engine::Transaction> own_; // ends without Commit: rolls back
};

// Puts the seven integer fields of a record, type to flag, into the buffer.
engine::Status PutEventIntegers(engine::RecordBuffer& buffer, const EventRecord& record);
// Reads the record out of the buffer as a whole, so a failure leaves `record` untouched.
engine::Status GetEventRow(const engine::RecordBuffer& buffer, EventRecord& record);

StoreOutcome SearchEvent(StoreStatus& status, EventRecord& record);
enum class Walk { Forward, Backward };
StoreOutcome MoveToEvent(StoreStatus& status, EventRecord& record, Walk walk);

StoreOutcome InsertLimits(StoreStatus& status, const LimitsRecord& record);
StoreOutcome SearchLimits(StoreStatus& status, LimitsRecord& record);
StoreOutcome SaveLimits(StoreStatus& status, const LimitsRecord& record);
