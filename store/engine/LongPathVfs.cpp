#include "store/engine/LongPathVfs.h"

#include "store/engine/SqliteLibrary.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace engine {

namespace {

// Below this, a path and every name SQLite derives from it ("-journal") fit the unix layer.
constexpr size_t SHORT_PATH_LIMIT = 480;

class DirectoryHandle {
  public:
    explicit DirectoryHandle(int descriptor) : descriptor_(descriptor) {}
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    ~DirectoryHandle() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int Get() const { return descriptor_; }

  private:
    int descriptor_;
};

// The unix layer keeps the name it opened a file by until the file closes, so aliases and the
// directory handles behind them live as long as the program: one per long name used. They are
// never destroyed, not even at exit, since a table in a global may close after static objects.
struct Aliases {
    std::map<std::string, std::unique_ptr<DirectoryHandle>> directories;
    std::map<std::string, std::string> names;
};

Aliases& TheAliases() {
    static Aliases* const aliases = std::make_unique<Aliases>().release();
    return *aliases;
}

sqlite3_vfs* UnixVfs() {
    static sqlite3_vfs* unix = Sqlite().vfsFind("unix");
    return unix;
}

// nullptr when the directory of a long path cannot be opened.
const char* ShortName(const char* path) {
    if (path == nullptr || std::strlen(path) < SHORT_PATH_LIMIT) {
        return path;
    }
    // The integrity check opens its connection from a thread of its own.
    static std::mutex guard;
    const std::lock_guard<std::mutex> locked(guard);
    Aliases& aliases = TheAliases();
    const auto known = aliases.names.find(path);
    if (known != aliases.names.end()) {
        return known->second.c_str();
    }
    const std::string full(path);
    const size_t slash = full.rfind('/');
    const std::string directory = full.substr(0, slash);
    auto& handle = aliases.directories[directory];
    if (!handle) {
        const int descriptor = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            aliases.directories.erase(directory);
            return nullptr;
        }
        handle = std::make_unique<DirectoryHandle>(descriptor);
    }
    std::string alias = "/proc/self/fd/" + std::to_string(handle->Get()) + full.substr(slash);
    // Extra terminators: SQLite may look for URI parameters after a file name's end.
    alias.append(3, '\0');
    return aliases.names.emplace(full, std::move(alias)).first->second.c_str();
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const char* shortName = ShortName(name);
    if (name != nullptr && shortName == nullptr) {
        return SQLITE_CANTOPEN;
    }
    return UnixVfs()->xOpen(UnixVfs(), shortName, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
    const char* shortName = ShortName(name);
    return shortName == nullptr ? SQLITE_IOERR_DELETE
                                : UnixVfs()->xDelete(UnixVfs(), shortName, syncDirectory);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
    const char* shortName = ShortName(name);
    if (shortName == nullptr) {
        *result = 0;
        return SQLITE_OK;
    }
    return UnixVfs()->xAccess(UnixVfs(), shortName, flags, result);
}

// Long absolute paths are taken as they are; SQLite's own resolution of symbolic links would
// rebuild the long path it cannot hold.
int FullPathname(sqlite3_vfs*, const char* name, int outSize, char* out) {
    const size_t length = std::strlen(name);
    if (name[0] != '/' || length < SHORT_PATH_LIMIT) {
        return UnixVfs()->xFullPathname(UnixVfs(), name, outSize, out);
    }
    if (length + 1 > static_cast<size_t>(outSize)) {
        return SQLITE_CANTOPEN;
    }
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

sqlite3_vfs MakeVfs() {
    sqlite3_vfs vfs = *UnixVfs();
    vfs.pNext = nullptr;
    vfs.zName = LONG_PATH_VFS;
    vfs.mxPathname = PATH_MAX;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    return vfs;
}

} // namespace

Status RegisterLongPathVfs() {
    if (UnixVfs() == nullptr) {
        return Failure(ErrorCode::EngineFailure, "SQLite has no file layer");
    }
    static sqlite3_vfs vfs = MakeVfs();
    if (Sqlite().vfsFind(LONG_PATH_VFS) == &vfs) {
        return {};
    }
    if (const int registered = Sqlite().vfsRegister(&vfs, 0); registered != SQLITE_OK) {
        return Failure(ErrorCode::EngineFailure, Sqlite().errstr(registered));
    }
    return {};
}

} // namespace engine
