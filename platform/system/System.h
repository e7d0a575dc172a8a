#pragma once

#include "base/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What the program asks of the operating system: where its executable lies, whether another copy
// runs from the same directory, and the local date and time.

namespace pb {

struct SystemError {
    int32_t errorNumber = 0; // errno of the failed call; 0 when none applies
    std::string message;
};

// A value or the reason there is none.
template <typename T> using SystemResult = Result<T, SystemError>;

// The running executable's full path, as the system knows it (symbolic links resolved). Paths up
// to the platform's longest path (PATH_MAX) are accepted.
SystemResult<std::string> GetExecutablePath();
// The directory part of a path: everything up to and including its last '/'; empty when the
// path has no '/'.
std::string DirectoryOfPath(std::string_view path);
// The executable's directory, ending in '/'.
SystemResult<std::string> GetExecutableDirectory();

// The lock file that marks a running copy, beside the tables.
inline constexpr std::string_view INSTANCE_LOCK_FILE_NAME = "pacebook.lock";

// An advisory lock on a file (flock), held while the object lives. The system releases it when
// the process ends in any way, so a crashed copy never leaves a stale lock behind.
class InstanceLock {
  public:
    InstanceLock() = default;
    explicit InstanceLock(int fileDescriptor) : fileDescriptor_(fileDescriptor) {}
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept
        : fileDescriptor_(std::exchange(other.fileDescriptor_, -1)) {}
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool IsHeld() const { return fileDescriptor_ >= 0; }

  private:
    int fileDescriptor_ = -1;
};

struct InstanceCheck {
    // Another running copy holds the lock.
    bool isPreviousInstance = false;
    // Held when this copy got the lock; keep it for the life of the process.
    InstanceLock lock;
    // Set when the lock file could not be made or locked for another reason than a running
    // copy: that counts as "no previous instance", but the caller learns why.
    std::optional<SystemError> lockError;
};

// Tries to lock the lock file in the directory (which ends in '/'), creating the file when needed.
InstanceCheck CheckPreviousInstance(std::string_view directory);

struct LocalDateTime {
    int32_t year = 0;  // e.g. 2000
    int32_t month = 0; // 1..12
    int32_t day = 0;   // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The local calendar date and clock time of a moment (seconds since 1970 UTC), in the time zone
// the system is set to (TZ).
SystemResult<LocalDateTime> LocalDateTimeAt(int64_t secondsSinceEpoch);
SystemResult<LocalDateTime> GetLocalDateTime();

} // namespace pb
