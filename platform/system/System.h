#pragma once

#include "base/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the program asks of the operating system: where its executable lies, whether another copy
// runs from the same directory, and the local date and time.

namespace pb {

struct SystemError {
    int32_t errorNumber = 0; // errno of the failed call; 0 when none applies
    std::string message;
};

// A value or the reason there is none.
template <typename T> using SystemResult = Result<T, SystemError>;
// The error of a failed call: what was being done, then the system's words for errno.
SystemError ErrorFromErrno(int errorNumber, std::string_view what);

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
// What the lock file says of who holds it.
inline constexpr std::string_view PROGRAM_LOCK_HOLDER = "Pace Book";
inline constexpr std::string_view COMPANION_LOCK_HOLDER = "pacebook-log";

// Advisory locks on files (flock), held while the object lives. The system releases them when
// the process ends in any way, so a crashed copy never leaves a stale lock behind.
class InstanceLock {
  public:
    InstanceLock() = default;
    explicit InstanceLock(int fileDescriptor) : fileDescriptors_{fileDescriptor} {}
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept
        : fileDescriptors_(std::exchange(other.fileDescriptors_, {})) {}
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool IsHeld() const { return !fileDescriptors_.empty(); }
    // Holds the other's locks too, for as long as this one lives.
    void Keep(InstanceLock&& other);

  private:
    void Release();
    std::vector<int> fileDescriptors_;
};

struct InstanceCheck {
    // Another running copy holds the lock.
    bool isPreviousInstance = false;
    // Who holds it, as its lock file says ("Pace Book", "pacebook-log"); empty when not known.
    std::string holder;
    // Held when this copy got the lock; keep it for the life of the process.
    InstanceLock lock;
    // Set when the lock file could not be made or locked for another reason than a running
    // copy: that counts as "no previous instance", but the caller learns why.
    std::optional<SystemError> lockError;
    // Set when the lock file is a folder, a link or another thing than a plain file: no lock it
    // gives would be the one the other copies take, so nothing may change the tables until it is
    // removed.
    std::optional<SystemError> refusal;
};

// Tries to lock the lock file in the directory (which ends in '/'), creating the file when needed;
// the file then names `holder`.
InstanceCheck CheckPreviousInstance(std::string_view directory, std::string_view holder = {});

// The lock of a set of tables: the lock file in the directory (ending in '/'); for each table
// file (full path) that really lies in another folder, through a link to the file or to a folder
// on its path, the lock file of that folder too; and for each table file that exists, a lock on
// the file itself (an open file description lock on one byte far past SQLite's), which every
// path to the file meets, hard links included, whatever the environment of the copy that asks.
// The lock files name `holder`. Fails as CheckPreviousInstance does; a previous instance or a
// refusal anywhere holds no lock at all. The tables must be closed before the lock is let go:
// closing the table file's descriptor drops the process's own SQLite locks on it.
InstanceCheck CheckTablesInstance(std::string_view directory,
                                  std::span<const std::string> tableFiles,
                                  std::string_view holder = {});

// The processes that hold a lock (flock, as InstanceLock takes) on the file at `path`, as the
// system's list of locks (/proc/locks) names them by the file's device and inode: the copy that
// runs from a directory, for a later copy to find. Empty when none does, or when the file or the
// list cannot be read.
std::vector<int32_t> ProcessesHoldingLock(const std::string& path);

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
