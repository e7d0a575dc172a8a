#include "log/WriteLock.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

TablesResult<pb::InstanceLock> TakeFolderLock(const std::string& folder) {
    const std::string lockFile = folder + std::string(pb::INSTANCE_LOCK_FILE_NAME);
    struct stat info {};
    // A lock through a link or on a folder would not be the one the program takes.
    if (lstat(lockFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return TablesError{"the lock file " + lockFile +
                           " is not a plain file (a folder or a link), so nothing was changed: "
                           "remove it while Pace Book is closed and try again"};
    }
    pb::InstanceCheck check = pb::CheckPreviousInstance(folder);
    if (check.isPreviousInstance) {
        return TablesError{"Pace Book is open on the tables in " + folder +
                           ": close it and try again (nothing was changed)"};
    }
    if (check.lockError) {
        return TablesError{"cannot take the lock beside the tables, so nothing was changed: " +
                           check.lockError->message};
    }
    return std::move(check.lock);
}

// The folder the table file really lies in, every link followed; none when it is the folder.
std::optional<std::string> RealTableFolder(const std::string& folder,
                                           const std::string& tablePath) {
    std::error_code error;
    const std::filesystem::path real =
        std::filesystem::canonical(tablePath + ".db", error).parent_path();
    const std::filesystem::path own = std::filesystem::canonical(folder, error);
    if (error || real.empty() || real == own) {
        return std::nullopt;
    }
    return FolderPath(real.string());
}

} // namespace

TablesResult<WriteLock> TakeWriteLock(const std::string& folder, const std::string& tablePath) {
    WriteLock lock;
    TablesResult<pb::InstanceLock> own = TakeFolderLock(folder);
    if (!own) {
        return own.Error();
    }
    lock.locks.push_back(std::move(own).Value());
    if (const std::optional<std::string> real = RealTableFolder(folder, tablePath)) {
        TablesResult<pb::InstanceLock> other = TakeFolderLock(*real);
        if (!other) {
            return other.Error();
        }
        lock.locks.push_back(std::move(other).Value());
    }
    return lock;
}
