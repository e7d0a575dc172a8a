#pragma once

// The table engine's error numbers. 0 and 89 are the numbers the store's callers test for; every
// other failure has its own number, and ErrorText gives a sentence that says what failed.

#include <cstdint>
#include <optional>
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

// The sentence for an error number; numbers the engine does not know get a sentence saying so.
std::string_view ErrorText(int32_t errorNumber);

struct EngineError {
    ErrorCode code = ErrorCode::Success;
    std::string detail; // what and where, e.g. the file name and the system's reason

    int32_t Number() const { return static_cast<int32_t>(code); }
    // ErrorText of the code, followed by the detail when there is one.
    std::string Message() const;
};

// The result of an operation that gives nothing back but can fail.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(EngineError error) : error_(std::move(error)) {}
    Status(ErrorCode code, std::string detail = {}) : error_{code, std::move(detail)} {}

    bool IsOk() const { return error_.code == ErrorCode::Success; }
    explicit operator bool() const { return IsOk(); }
    ErrorCode Code() const { return error_.code; }
    const EngineError& Error() const { return error_; }

  private:
    EngineError error_;
};

// A value or the reason there is none; the engine's stand-in for std::expected.
template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {}
    Result(ErrorCode code, std::string detail = {}) : status_(code, std::move(detail)) {}

    bool IsOk() const { return status_.IsOk(); }
    explicit operator bool() const { return IsOk(); }
    const Status& GetStatus() const { return status_; }
    // Callers check IsOk first; asking an empty result is a programming mistake (throws).
    T& Value() & { return value_.value(); }
    const T& Value() const& { return value_.value(); }
    T&& Value() && { return std::move(value_).value(); }

  private:
    std::optional<T> value_;
    Status status_;
};

} // namespace engine
