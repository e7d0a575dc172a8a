#include "platform/system/System.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace pb {

SystemError ErrorFromErrno(int errorNumber, std::string_view what) {
    return {errorNumber, std::string(what) + ": " + std::strerror(errorNumber)};
}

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

// The lock file says who holds it, so a copy that meets the lock can say who it met. Only
// words: the lock is the flock, and a text left by a crash names no one who still runs.
constexpr size_t HOLDER_LENGTH = 64;

// False when the name could not be written (a full disk): the lock holds as strongly, and a
// later copy that meets it then names no one.
bool WriteHolder(int fd, std::string_view holder) {
    if (ftruncate(fd, 0) != 0) {
        return false;
    }
    const size_t length = std::min(holder.size(), HOLDER_LENGTH);
    return length == 0 || pwrite(fd, holder.data(), length, 0) == static_cast<ssize_t>(length);
}

std::string ReadHolder(int fd) {
    std::array<char, HOLDER_LENGTH> text{};
    const ssize_t length = pread(fd, text.data(), text.size(), 0);
    return length > 0 ? std::string(text.data(), static_cast<size_t>(length)) : std::string();
}

// Takes the flock of the lock file `name` in the folder open as `folderDescriptor` (or AT_FDCWD),
// creating the file when needed; `shown` is its path in messages.
InstanceCheck LockPlainFile(int folderDescriptor, const std::string& name, const std::string& shown,
                            mode_t mode, std::string_view holder) {
    InstanceCheck check;
    // No link is followed and no folder or device opened (a fifo would not even lock): only a
    // plain file is the lock every copy takes. Close-on-exec: a program this one starts must not
    // keep the lock after this copy ends.
    const int fd = openat(folderDescriptor, name.c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        const int openError = errno;
        struct stat info {};
        if (fstatat(folderDescriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(info.st_mode)) {
            check.refusal = NotAPlainFile(shown);
        } else {
            check.lockError = ErrorFromErrno(openError, "cannot open the lock file " + shown);
        }
        return check;
    }
    InstanceLock lock(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        check.refusal = NotAPlainFile(shown);
        return check;
    }
    int result = 0;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        static_cast<void>(WriteHolder(fd, holder)); // only the message depends on it
        check.lock = std::move(lock);
    } else if (errno == EWOULDBLOCK) {
        check.isPreviousInstance = true;
        check.holder = ReadHolder(fd);
    } else {
        check.lockError = ErrorFromErrno(errno, "cannot lock " + shown);
    }
    return check;
}

// Adds what the other check found to the check: a running copy or a refusal wins, the first
// error is kept, and the other's lock is held along.
void Join(InstanceCheck& check, InstanceCheck&& other) {
    check.isPreviousInstance = check.isPreviousInstance || other.isPreviousInstance;
    if (check.holder.empty()) {
        check.holder = std::move(other.holder);
    }
    if (!check.refusal) {
        check.refusal = std::move(other.refusal);
    }
    if (!check.lockError) {
        check.lockError = std::move(other.lockError);
    }
    check.lock.Keep(std::move(other.lock));
}

bool Stops(const InstanceCheck& check) {
    return check.isPreviousInstance || check.refusal.has_value();
}

struct FileIdentity {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The table files that exist as plain files, each once however many paths lead to it; one not
// made yet has no identity (its folder's lock covers it), and one that is not a plain file is
// refused by the table's own opening.
std::vector<std::string> ExistingFiles(std::span<const std::string> files) {
    std::vector<FileIdentity> identities;
    std::vector<std::string> existing;
    for (const std::string& file : files) {
        struct stat info {};
        if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        const FileIdentity identity{info.st_dev, info.st_ino};
        if (std::find(identities.begin(), identities.end(), identity) == identities.end()) {
            identities.push_back(identity);
            existing.push_back(file);
        }
    }
    return existing;
}

// SQLite locks bytes from 1 GiB on (its pending, reserved and shared bytes); this one lies far
// past them, so the two never meet.
constexpr off_t TABLE_LOCK_BYTE = off_t{1} << 62;

// The lock on the table file itself: an open file description lock (F_OFD_SETLK) on one byte of
// it, which every path to the file meets, hard links and bind mounts included, from any session
// and whatever the environment says. A file that cannot be written is locked for reading, which
// still keeps every writer out. The descriptor stays open while the lock lives, and since closing
// any descriptor of a file drops the process's own SQLite locks on it, the tables must be closed
// before the lock goes.
InstanceCheck LockTableFile(const std::string& file) {
    InstanceCheck check;
    constexpr int FLAGS = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = open(file.c_str(), O_RDWR | FLAGS);
    short type = F_WRLCK;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = open(file.c_str(), O_RDONLY | FLAGS);
        type = F_RDLCK;
    }
    if (fd < 0) {
        check.lockError = ErrorFromErrno(errno, "cannot open " + file + " to lock it");
        return check;
    }
    InstanceLock lock(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return check;
    }
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = TABLE_LOCK_BYTE;
    request.l_len = 1;
    int result = 0;
    do {
        result = fcntl(fd, F_OFD_SETLK, &request);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        check.lock = std::move(lock);
    } else if (errno == EAGAIN || errno == EACCES) {
        check.isPreviousInstance = true;
    } else {
        check.lockError = ErrorFromErrno(errno, "cannot lock " + file);
    }
    return check;
}

InstanceCheck LockTableFiles(std::span<const std::string> files) {
    InstanceCheck check;
    for (const std::string& file : ExistingFiles(files)) {
        Join(check, LockTableFile(file));
        if (Stops(check)) {
            break;
        }
    }
    return check;
}

} // namespace

// A line of /proc/locks reads "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10972144 0 EOF", the device
// as major:minor in hexadecimal; a waiting request's line has "->" after the number.
std::vector<int32_t> ProcessesHoldingLock(const std::string& path) {
    struct stat info {};
    std::vector<int32_t> holders;
    if (stat(path.c_str(), &info) != 0) {
        return holders;
    }
    std::ostringstream identity;
    identity << std::hex << std::setfill('0') << std::setw(2) << major(info.st_dev) << ':'
             << std::setw(2) << minor(info.st_dev) << ':' << std::dec << info.st_ino;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number;
        std::string kind;
        std::string mode;
        std::string access;
        int32_t pid = 0;
        std::string file;
        if (fields >> number >> kind >> mode >> access >> pid >> file && kind == "FLOCK" &&
            file == identity.str() &&
            std::find(holders.begin(), holders.end(), pid) == holders.end()) {
            holders.push_back(pid);
        }
    }
    return holders;
}

InstanceCheck CheckPreviousInstance(std::string_view directory, std::string_view holder) {
    const std::string path = std::string(directory) + std::string(INSTANCE_LOCK_FILE_NAME);
    return LockPlainFile(AT_FDCWD, path, path, 0644, holder);
}

InstanceCheck CheckTablesInstance(std::string_view directory,
                                  std::span<const std::string> tableFiles,
                                  std::string_view holder) {
    InstanceCheck check = CheckPreviousInstance(directory, holder);
    std::vector<std::string> locked;
    if (std::optional<std::string> own = RealFolder(std::string(directory))) {
        locked.push_back(*own);
    }
    for (const std::string& file : tableFiles) {
        const std::optional<std::string> folder = RealFolderOf(file);
        if (Stops(check) || !folder ||
            std::find(locked.begin(), locked.end(), *folder) != locked.end()) {
            continue;
        }
        locked.push_back(*folder);
        Join(check, CheckPreviousInstance(*folder, holder));
    }
    if (!Stops(check)) {
        Join(check, LockTableFiles(tableFiles));
    }
    if (Stops(check)) {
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
