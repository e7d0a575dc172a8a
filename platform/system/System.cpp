#include "platform/system/System.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pb {
namespace {

SystemError ErrorFromErrno(int errorNumber, std::string_view what) {
    return {errorNumber, std::string(what) + ": " + std::strerror(errorNumber)};
}

} // namespace

SystemResult<std::string> GetExecutablePath() {
    // One byte more than the longest path, so a result that fills the buffer shows truncation.
    std::array<char, PATH_MAX + 1> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
        return ErrorFromErrno(errno, "cannot read /proc/self/exe");
    }
    if (static_cast<size_t>(length) >= buffer.size()) {
        return SystemError{ENAMETOOLONG, "the executable's path is longer than the system allows"};
    }
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string DirectoryOfPath(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash + 1));
}

SystemResult<std::string> GetExecutableDirectory() {
    auto path = GetExecutablePath();
    if (!path) {
        return path.Error();
    }
    return DirectoryOfPath(path.Value());
}

InstanceLock::~InstanceLock() {
    Release();
}

void InstanceLock::Release() {
    for (const int fileDescriptor : fileDescriptors_) {
        close(fileDescriptor);
    }
    fileDescriptors_.clear();
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fileDescriptors_ = std::exchange(other.fileDescriptors_, {});
    }
    return *this;
}

void InstanceLock::Keep(InstanceLock&& other) {
    fileDescriptors_.insert(fileDescriptors_.end(), other.fileDescriptors_.begin(),
                            other.fileDescriptors_.end());
    other.fileDescriptors_.clear();
}

namespace {

SystemError NotAPlainFile(const std::string& path) {
    return {EEXIST, "the lock file " + path +
                        " is not a plain file (a folder, a link or a device): remove it while "
                        "Pace Book is closed, and start again"};
}

// A folder's own path (ending in '/'), every link followed; none when it cannot be found.
std::optional<std::string> RealFolder(const std::string& folder) {
    char* real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (real == nullptr) {
        return std::nullopt;
    }
    std::string path(real);
    free(real);
    return path.ends_with('/') ? path : path + "/";
}

// The folder the file really lies in, every link followed; for a file not made yet, the folder
// its name is in.
std::optional<std::string> RealFolderOf(const std::string& file) {
    char* real = realpath(file.c_str(), nullptr);
    if (real == nullptr) {
        return RealFolder(DirectoryOfPath(file));
    }
    std::string path(real);
    free(real);
    return DirectoryOfPath(path);
}

} // namespace

InstanceCheck CheckPreviousInstance(std::string_view directory) {
    InstanceCheck check;
    const std::string path = std::string(directory) + std::string(INSTANCE_LOCK_FILE_NAME);
    // No link is followed and no folder or device opened (a fifo would not even lock): only a
    // plain file is the lock every copy takes. Close-on-exec: a program this one starts must not
    // keep the lock after this copy ends.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int openError = errno;
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            check.refusal = NotAPlainFile(path);
        } else {
            check.lockError = ErrorFromErrno(openError, "cannot open the lock file " + path);
        }
        return check;
    }
    InstanceLock lock(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        check.refusal = NotAPlainFile(path);
        return check;
    }
    int result = 0;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        check.lock = std::move(lock);
    } else if (errno == EWOULDBLOCK) {
        check.isPreviousInstance = true;
    } else {
        check.lockError = ErrorFromErrno(errno, "cannot lock " + path);
    }
    return check;
}

InstanceCheck CheckTablesInstance(std::string_view directory,
                                  std::span<const std::string> tableFiles) {
    InstanceCheck check = CheckPreviousInstance(directory);
    std::vector<std::string> locked;
    if (std::optional<std::string> own = RealFolder(std::string(directory))) {
        locked.push_back(*own);
    }
    for (const std::string& file : tableFiles) {
        const std::optional<std::string> folder = RealFolderOf(file);
        if (check.isPreviousInstance || check.refusal || !folder ||
            std::find(locked.begin(), locked.end(), *folder) != locked.end()) {
            continue;
        }
        locked.push_back(*folder);
        InstanceCheck other = CheckPreviousInstance(*folder);
        check.isPreviousInstance = other.isPreviousInstance;
        check.refusal = std::move(other.refusal);
        if (!check.lockError) {
            check.lockError = std::move(other.lockError);
        }
        check.lock.Keep(std::move(other.lock));
    }
    if (check.isPreviousInstance || check.refusal) {
        check.lock = {};
    }
    return check;
}

SystemResult<LocalDateTime> LocalDateTimeAt(int64_t secondsSinceEpoch) {
    const time_t moment = static_cast<time_t>(secondsSinceEpoch);
    std::tm parts{};
    // localtime_r, unlike localtime, need not look at TZ again; a long-running copy should follow
    // a change of time zone.
    tzset();
    if (localtime_r(&moment, &parts) == nullptr) {
        return ErrorFromErrno(errno, "cannot convert the time to the local date");
    }
    return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                         parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

SystemResult<LocalDateTime> GetLocalDateTime() {
    return LocalDateTimeAt(static_cast<int64_t>(std::time(nullptr)));
}

} // namespace pb
