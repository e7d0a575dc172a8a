#include "platform/system/System.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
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
    if (fileDescriptor_ >= 0) {
        close(fileDescriptor_);
    }
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fileDescriptor_ >= 0) {
            close(fileDescriptor_);
        }
        fileDescriptor_ = std::exchange(other.fileDescriptor_, -1);
    }
    return *this;
}

InstanceCheck CheckPreviousInstance(std::string_view directory) {
    InstanceCheck check;
    const std::string path = std::string(directory) + std::string(INSTANCE_LOCK_FILE_NAME);
    // Close-on-exec: a program this one starts must not keep the lock after this copy ends.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        check.lockError = ErrorFromErrno(errno, "cannot open the lock file " + path);
        return check;
    }
    InstanceLock lock(fd);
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
