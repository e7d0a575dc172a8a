#pragma once

// What a store command returns: 0, an engine error number, or one of the store's own numbers
// below for a request the store refuses before the engine is asked. Callers above the store ask
// what a number means with the questions below and never compare the engine's numbers.

#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class StoreErrorCode : int32_t {
    UnknownCommand = 201,        // no such command for that table
    RecordDoesNotFitTable = 202, // no record, or the record of the other table
    NotTheEventRead = 203,       // update or delete without the event just read
    BadTablePath = 204,          // TablePath is empty or not terminated
    TableAlreadyOpen = 205,
    GroupNotOpen = 206,       // commit or roll back without StoreBeginGroup
    GroupAlreadyOpen = 207,   // groups do not nest
    GroupRolledBack = 208,    // a change of the group failed: the whole group was rolled back
    RestoreNotRecorded = 209, // a restore's record could not be written: nothing was put in place
    RestoreNotFinished = 210, // a restore's record could not be finished (store/RestoreRecord.h)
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

// What a result says about the table.
bool IsDamage(int32_t result);       // the table is damaged: nothing more is written to it
bool IsReadOnly(int32_t result);     // the table can be read but not written
bool IsLocked(int32_t result);       // another program holds the table
bool IsDiskFull(int32_t result);     // the disk has no room for the change
bool IsEndOfTable(int32_t result);   // a next found no further row of its type
bool IsStartOfTable(int32_t result); // a previous found no earlier row of its type
bool IsNoSuchKey(int32_t result);    // no row has the key (a search then reads the row after it)
bool IsTableNotOpen(int32_t result); // the command needs the table open
// The plain sentence of the kinds above; empty for None and Other.
std::string_view StoreFailureInPlainWords(StoreFailureKind kind);

// The sentence for a store error number; engine numbers get the engine's sentence.
std::string_view StoreErrorText(int32_t number);

class [[nodiscard]] StoreOutcome {
  public:
    StoreOutcome() = default;
    // The engine's statuses and errors pass through unchanged, number and detail; taken by their
    // shape, so that this header, which the screens read, needs none of the engine's.
    template <typename EngineStatus>
    requires requires(const EngineStatus& status) {
        status.IsOk();
        status.Error().Number();
        status.Error().detail;
    }
    StoreOutcome(const EngineStatus& status)
        : StoreOutcome(status.IsOk() ? 0 : status.Error().Number(),
                       status.IsOk() ? std::string{} : status.Error().detail) {}
    template <typename EngineError>
    requires requires(const EngineError& error) {
        error.Number();
        error.detail;
    }
    StoreOutcome(const EngineError& error) : StoreOutcome(error.Number(), error.detail) {}
    StoreOutcome(StoreErrorCode code, std::string detail);

    bool IsOk() const { return number_ == 0; }
    explicit operator bool() const { return IsOk(); }
    int32_t Number() const { return number_; }
    // The sentence for the number, followed by the detail when there is one.
    std::string Message() const;

  private:
    StoreOutcome(int32_t number, std::string detail);

    int32_t number_ = 0;
    std::string detail_;
};

// A value read from the store, or the outcome that says why there is none.
template <typename T> using StoreResult = pb::Result<T, StoreOutcome>;
