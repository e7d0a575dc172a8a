#pragma once

// The table engine's error numbers. 0 and 89 are the numbers the store's callers test for; every
// other failure has its own number, and ErrorText gives a sentence that says what failed.

#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class ErrorCode : int32_t {
    Success = 0,
    NoSuchKey = 89,
    KeyViolation = 90,
    EndOfTable = 91,
    StartOfTable = 92,
    NoCurrentRow = 93,
    TableNotOpen = 94,
    EngineNotStarted = 95,
    EngineAlreadyStarted = 96,
    TablesStillOpen = 97,
    TableNotFound = 98,
    TableExists = 99,
    CannotCreateFile = 100,
    CannotOpenFile = 101,
    NotAPaceBookTable = 102,
    TableDamaged = 103,
    BadFieldNumber = 104,
    FieldTypeMismatch = 105,
    BlankKeyField = 106,
    ValueOutOfRange = 107,
    ReadOnlyTable = 108,
    DiskFull = 109,
    TableLocked = 110,
    InputOutputError = 111,
    BadTableDefinition = 112,
    TransactionFailed = 113,
    EngineFailure = 114,
    RecordBufferMismatch = 115,
    BadTableName = 116,
};

// How long a change waits for a table that another program (or another copy of Pace Book, or the
// sqlite3 tool) holds locked before it fails with TableLocked: long enough for a short
// transaction of theirs, short enough that the screen is never frozen for long.
inline constexpr int LOCK_WAIT_MILLISECONDS = 1000;

// The sentence for an error number; numbers the engine does not know get a sentence saying so.
std::string_view ErrorText(int32_t errorNumber);

struct EngineError {
    ErrorCode code = ErrorCode::Success;
    std::string detail; // what and where, e.g. the file name and the system's reason

    int32_t Number() const { return static_cast<int32_t>(code); }
    // ErrorText of the code, followed by the detail when there is one.
    std::string Message() const;
};

// The engine's results: a value or the EngineError that says why there is none, and the status
// of an operation that gives nothing back. A failure is made with `return Failure(code, detail)`
// and passed up unchanged with `return failed.Error();`.
using Status = pb::Result<void, EngineError>;
template <typename T> using Result = pb::Result<T, EngineError>;

inline EngineError Failure(ErrorCode code, std::string detail = {}) {
    return {code, std::move(detail)};
}

// The code of a result: Success when it holds a value.
template <typename T> ErrorCode CodeOf(const Result<T>& result) {
    return result.IsOk() ? ErrorCode::Success : result.Error().code;
}

} // namespace engine
