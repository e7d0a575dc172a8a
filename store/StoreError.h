#pragma once

// What a store command returns: 0, an engine error number, or one of the store's own numbers
// below for a request the store refuses before the engine is asked.

#include "store/engine/EngineError.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class StoreErrorCode : int32_t {
    UnknownCommand = 201,        // no such command for that table
    RecordDoesNotFitTable = 202, // no record, or the record of the other table
    NotTheEventRead = 203,       // update or delete without the event just read
    BadTablePath = 204,          // TablePath is empty or not terminated
    TableAlreadyOpen = 205,
    GroupNotOpen = 206,     // commit or roll back without StoreBeginGroup
    GroupAlreadyOpen = 207, // groups do not nest
    GroupRolledBack = 208,  // a change of the group failed: the whole group was rolled back
};

// What a failed change means to the user, for the screens to say in plain words.
enum class StoreFailureKind {
    None,     // 0: nothing failed
    DiskFull, // DiskFull (109): "The disk is full"
    ReadOnly, // ReadOnlyTable (108): "The log is read-only"
    InUse,    // TableLocked (110): "Another program is using the log"
    Damaged,  // TableDamaged (103): "The log is damaged"
    Other,    // any other number: the message text says what failed
};
StoreFailureKind StoreFailureKindOf(int32_t result);
// The plain sentence of the kinds above; empty for None and Other.
std::string_view StoreFailureInPlainWords(StoreFailureKind kind);

// The sentence for a store error number; engine numbers get the engine's sentence.
std::string_view StoreErrorText(int32_t number);

class [[nodiscard]] StoreOutcome {
  public:
    StoreOutcome() = default;
    // Engine results pass through unchanged.
    StoreOutcome(const engine::Status& status);
    StoreOutcome(const engine::EngineError& error);
    StoreOutcome(StoreErrorCode code, std::string detail);

    bool IsOk() const { return number_ == 0; }
    explicit operator bool() const { return IsOk(); }
    int32_t Number() const { return number_; }
    // The sentence for the number, followed by the detail when there is one.
    std::string Message() const;

  private:
    int32_t number_ = 0;
    std::string detail_;
};
