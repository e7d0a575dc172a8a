#include "store/engine/TableFile.h"

#include "store/engine/Sqlite.h"
#include "store/engine/WriteAheadLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int Get() const { return descriptor_; }

  private:
    int descriptor_;
};

std::string SystemReason(std::string_view doing) {
    return std::string(doing) + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

void RemoveScratchFiles(const std::string& scratchName) {
    std::remove(scratchName.c_str());
    std::remove((scratchName + "-journal").c_str());
}

EngineError AsCannotCreate(EngineError error) {
    error.code = ErrorCode::CannotCreateFile;
    return error;
}

// SQLite, refused a new file, tries to open it for reading and reports why that failed (it does
// not exist); making the empty file first gives the system's true reason, such as a folder that
// cannot be written. An empty file is an empty database to SQLite.
Status MakeEmptyFile(const std::string& scratchName, const std::string& fileName) {
    const FileDescriptor descriptor(
        open(scratchName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (descriptor.Get() < 0) {
        const bool isFull = errno == ENOSPC || errno == EDQUOT;
        return Failure(isFull ? ErrorCode::DiskFull : ErrorCode::CannotCreateFile,
                       SystemReason("creating " + fileName));
    }
    return {};
}

Status WriteScratchFile(const std::string& scratchName, const std::string& fileName,
                        const std::string& sql) {
    const std::string doing = "creating " + fileName;
    // Checked first, so a missing library is said as itself and leaves no file behind.
    if (Status loaded = RequireSqlite(doing); !loaded) {
        return loaded;
    }
    if (Status made = MakeEmptyFile(scratchName, fileName); !made) {
        return made;
    }
    Result<Connection> connection =
        OpenConnection(scratchName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, doing);
    if (!connection) {
        return AsCannotCreate(connection.Error());
    }
    sqlite3* db = connection.Value().get();
    if (Status synced = Execute(db, "PRAGMA synchronous=FULL", doing); !synced) {
        return synced;
    }
    if (Status created = Execute(db, sql, doing); !created) {
        return AsCannotCreate(created.Error());
    }
    // A state of its own from the start, so no other table's log can pass for this one's.
    return StampWrite(db, fileName);
}

bool IsWithoutHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK;
}

std::vector<std::string> setAsideFiles;

} // namespace

// A rename is only durable once the directory that records it is on disk.
Status SyncDirectory(const std::string& fileName) {
    const std::string directory = DirectoryOf(fileName);
    const FileDescriptor descriptor(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.Get() < 0 || fsync(descriptor.Get()) != 0) {
        return Failure(ErrorCode::InputOutputError, SystemReason("syncing " + directory));
    }
    return {};
}

std::vector<std::string> SetAsideStaleLogs(const std::string& fileName) {
    std::vector<std::string> moved;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string stale = fileName + suffix;
        struct stat info {};
        if (lstat(stale.c_str(), &info) != 0) {
            continue;
        }
        std::string aside = stale + ".set-aside";
        for (int32_t number = 2; lstat(aside.c_str(), &info) == 0; ++number) {
            aside = stale + ".set-aside-" + std::to_string(number);
        }
        if (std::rename(stale.c_str(), aside.c_str()) == 0) {
            moved.push_back(aside);
        }
    }
    return moved;
}

std::vector<std::string> TakeSetAsideFiles() {
    return std::exchange(setAsideFiles, {});
}

Status MoveIntoPlace(const std::string& scratchName, const std::string& fileName,
                     std::string_view what) {
    int moved = link(scratchName.c_str(), fileName.c_str());
    if (moved != 0 && IsWithoutHardLinks(errno)) {
        moved =
            renameat2(AT_FDCWD, scratchName.c_str(), AT_FDCWD, fileName.c_str(), RENAME_NOREPLACE);
    }
    if (moved != 0) {
        const bool isTaken = errno == EEXIST;
        return Failure(isTaken ? ErrorCode::TableExists : ErrorCode::CannotCreateFile,
                       SystemReason("moving " + std::string(what) + " to " + fileName));
    }
    std::remove(scratchName.c_str());
    return SyncDirectory(fileName);
}

Status ReplaceWith(const std::string& scratchName, const std::string& fileName,
                   std::string_view what) {
    if (std::rename(scratchName.c_str(), fileName.c_str()) != 0) {
        const bool isFull = errno == ENOSPC || errno == EDQUOT;
        return Failure(isFull ? ErrorCode::DiskFull : ErrorCode::CannotCreateFile,
                       SystemReason("moving " + std::string(what) + " to " + fileName));
    }
    return SyncDirectory(fileName);
}

Status LinkAs(const std::string& fileName, const std::string& newName) {
    if (link(fileName.c_str(), newName.c_str()) != 0) {
        const bool isTaken = errno == EEXIST;
        return Failure(isTaken ? ErrorCode::TableExists : ErrorCode::CannotCreateFile,
                       SystemReason("keeping " + fileName + " as " + newName));
    }
    return SyncDirectory(newName);
}

std::string TableFileName(const std::string& tableName) {
    return tableName + ".db";
}

Result<std::string> SqlTableName(const std::string& tableName) {
    const size_t slash = tableName.rfind('/');
    std::string name = slash == std::string::npos ? tableName : tableName.substr(slash + 1);
    if (name.empty()) {
        return Failure(ErrorCode::BadTableName, "\"" + tableName + "\" names no table");
    }
    return name;
}

std::string CreateTableSql(const std::string& sqlTableName, const TableDefinition& definition) {
    std::string sql = "CREATE TABLE " + QuoteIdentifier(sqlTableName) + " (";
    for (size_t index = 0; index < definition.fields.size(); ++index) {
        const FieldDefinition& field = definition.fields[index];
        const bool isKey = static_cast<int32_t>(index) < definition.keyFieldCount;
        sql += QuoteIdentifier(field.name);
        sql += field.type == FieldType::Integer ? " INTEGER"
               : field.type == FieldType::Real  ? " REAL"
                                                : " TEXT";
        sql += isKey ? " NOT NULL, " : ", ";
    }
    sql += "PRIMARY KEY (";
    for (int32_t index = 0; index < definition.keyFieldCount; ++index) {
        sql += index == 0 ? "" : ", ";
        sql += QuoteIdentifier(definition.fields[static_cast<size_t>(index)].name);
    }
    return sql + ")) WITHOUT ROWID";
}

Status CreateTableFile(const std::string& tableName, const TableDefinition& definition) {
    Result<std::string> sqlName = SqlTableName(tableName);
    if (!sqlName) {
        return sqlName.Error();
    }
    const std::string fileName = TableFileName(tableName);
    // A scratch file left by a crash during an earlier creation is ours to replace.
    const std::string scratchName = fileName + "-new";
    RemoveScratchFiles(scratchName);
    Status written =
        WriteScratchFile(scratchName, fileName, CreateTableSql(sqlName.Value(), definition));
    if (written) {
        // The name is free (CreateTable made sure), so a log beside it is another file's.
        std::vector<std::string> moved = SetAsideStaleLogs(fileName);
        setAsideFiles.insert(setAsideFiles.end(), moved.begin(), moved.end());
        written = MoveIntoPlace(scratchName, fileName, "the new table");
    }
    RemoveScratchFiles(scratchName);
    return written;
}

} // namespace engine
