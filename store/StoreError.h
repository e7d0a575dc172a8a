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
};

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
