#include "store/engine/WriteAheadLog.h"

#include "store/engine/Sqlite.h"
#include "store/engine/TableState.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {

constexpr uint32_t LOG_MAGIC = 0x377f0682;
constexpr size_t LOG_HEADER_SIZE = 32;
constexpr size_t FRAME_HEADER_SIZE = 24;
constexpr size_t TABLE_HEADER_SIZE = 100;
// Where SQLite keeps them in a table file's header (and so in every page 1 of its log).
constexpr size_t USER_VERSION_AT = 60;
constexpr size_t APPLICATION_ID_AT = 68;
// The byte of the log's index that every connection to the table holds a lock on while it has
// the table open (SQLite's "dead man switch").
constexpr int64_t INDEX_OPEN_BYTE = 128;

std::vector<ForeignLog> foreignLogs;

uint32_t BigEndian(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

uint32_t LittleEndian(const uint8_t* bytes) {
    return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) |
           uint32_t{bytes[0]};
}

// SQLite's log checksum, carried on from (first, second) over data of a multiple of 8 bytes.
void AddToChecksum(bool isBigEndian, const uint8_t* data, size_t size, uint32_t& first,
                   uint32_t& second) {
    for (size_t at = 0; at + 8 <= size; at += 8) {
        const uint32_t a = isBigEndian ? BigEndian(data + at) : LittleEndian(data + at);
        const uint32_t b = isBigEndian ? BigEndian(data + at + 4) : LittleEndian(data + at + 4);
        first += a + second;
        second += b + first;
    }
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe (FIFO)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

// Reads a plain file, at most `limit` bytes of it from its start; none when it is not a plain
// file or cannot be read. A link is followed only when `followsLink` (a table file may be one,
// its log may not).
std::optional<std::string> ReadPlainFile(const std::string& fileName, size_t limit,
                                         bool followsLink) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followsLink ? 0 : O_NOFOLLOW);
    const int descriptor = open(fileName.c_str(), flags);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> content;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string bytes(std::min(static_cast<size_t>(info.st_size), limit), '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t read =
                pread(descriptor, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (read <= 0) {
                break;
            }
            got += static_cast<size_t>(read);
        }
        bytes.resize(got);
        content = std::move(bytes);
    }
    close(descriptor);
    return content;
}

// Whether any process holds a lock on the log index's open byte. Read from the system's list of
// locks rather than asked through a descriptor of the index: closing one would drop this
// process's own SQLite locks on it.
bool IsIndexInUse(const std::string& indexName) {
    struct stat info {};
    if (stat(indexName.c_str(), &info) != 0) {
        return false;
    }
    std::ifstream locks("/proc/locks");
    if (!locks) {
        // Without the system's list no one can be seen; a log that may be live is left alone.
        return true;
    }
    std::string line;
    while (std::getline(locks, line)) {
        if (LockLineHoldsByte(line, major(info.st_dev), minor(info.st_dev), info.st_ino,
                              INDEX_OPEN_BYTE)) {
            return true;
        }
    }
    return false;
}

// The stamps of the committed page 1 frames of a log, oldest first, and whether any frame was
// committed at all.
struct LogStamps {
    bool hasCommittedFrames = false;
    std::vector<std::pair<uint32_t, uint32_t>> pageOnes; // (application id, user version)
};

LogStamps ReadLogStamps(const std::string& log) {
    LogStamps stamps;
    const auto* bytes = reinterpret_cast<const uint8_t*>(log.data());
    if (log.size() < LOG_HEADER_SIZE || (BigEndian(bytes) & ~1u) != LOG_MAGIC) {
        return stamps;
    }
    const bool isBigEndian = (BigEndian(bytes) & 1u) != 0;
    const uint32_t pageSize = BigEndian(bytes + 8);
    const uint32_t salts[2] = {BigEndian(bytes + 16), BigEndian(bytes + 20)};
    uint32_t first = 0;
    uint32_t second = 0;
    AddToChecksum(isBigEndian, bytes, 24, first, second);
    if (first != BigEndian(bytes + 24) || second != BigEndian(bytes + 28) || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return stamps;
    }
    std::vector<std::pair<uint32_t, uint32_t>> pending;
    for (size_t at = LOG_HEADER_SIZE; at + FRAME_HEADER_SIZE + pageSize <= log.size();
         at += FRAME_HEADER_SIZE + pageSize) {
        const uint8_t* frame = bytes + at;
        const uint8_t* page = frame + FRAME_HEADER_SIZE;
        if (BigEndian(frame) == 0 || BigEndian(frame + 8) != salts[0] ||
            BigEndian(frame + 12) != salts[1]) {
            break;
        }
        AddToChecksum(isBigEndian, frame, 8, first, second);
        AddToChecksum(isBigEndian, page, pageSize, first, second);
        if (first != BigEndian(frame + 16) || second != BigEndian(frame + 20)) {
            break;
        }
        if (BigEndian(frame) == 1) {
            pending.emplace_back(BigEndian(page + APPLICATION_ID_AT),
                                 BigEndian(page + USER_VERSION_AT));
        }
        if (BigEndian(frame + 4) != 0) {
            stamps.hasCommittedFrames = true;
            stamps.pageOnes.insert(stamps.pageOnes.end(), pending.begin(), pending.end());
            pending.clear();
        }
    }
    return stamps;
}

struct TableFileState {
    uint32_t userVersion = 0; // 0 for an empty file, as SQLite reads it
    struct timespec changed {};
};

std::optional<TableFileState> ReadTableState(const std::string& fileName) {
    struct stat info {};
    const std::optional<std::string> table = ReadPlainFile(fileName, TABLE_HEADER_SIZE, true);
    if (!table || stat(fileName.c_str(), &info) != 0) {
        return std::nullopt;
    }
    TableFileState state{0, info.st_ctim};
    if (table->size() >= TABLE_HEADER_SIZE) {
        state.userVersion =
            BigEndian(reinterpret_cast<const uint8_t*>(table->data()) + USER_VERSION_AT);
    }
    return state;
}

bool IsLater(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Whether the table's state is one the log was written on or through. The state after the last
// write always is: a checkpoint copies page 1 first, so once it has written anything the file
// holds that state, and a copy of that very state gains nothing wrong from the log. An earlier
// state (the one the log began on, or one a checkpoint reached before later writes) only while
// the file has not been changed since the log last was: a copy put back by hand has, even one
// of exactly the state the log began on, which the log would otherwise undo.
bool IsWrittenOn(const LogStamps& stamps, const TableFileState& table,
                 const struct timespec& logWritten) {
    if (stamps.pageOnes.back().second == table.userVersion) {
        return true;
    }
    if (IsLater(table.changed, logWritten)) {
        return false;
    }
    bool isEarlier = stamps.pageOnes.front().first == table.userVersion;
    for (const auto& [base, after] : stamps.pageOnes) {
        isEarlier = isEarlier || after == table.userVersion;
    }
    return isEarlier;
}

LogFinding Foreign(std::string reason) {
    return {LogVerdict::Foreign, std::move(reason)};
}

std::string FreeAsideName(const std::string& name) {
    std::string aside = name + ".foreign";
    struct stat info {};
    for (int32_t number = 2; lstat(aside.c_str(), &info) == 0; ++number) {
        aside = name + ".foreign-" + std::to_string(number);
    }
    return aside;
}

// The name SQLite gives the table's log and index: it resolves a linked table file to the file it
// links to and keeps them beside that, so a log beside the link itself is never read.
std::string LogBaseName(const std::string& fileName) {
    char* resolved = realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr) {
        return fileName;
    }
    std::string name(resolved);
    std::free(resolved);
    return name;
}

} // namespace

// A line reads "1: POSIX  ADVISORY  WRITE 1234 fe:00:10972144 128 128", the device as
// major:minor in hexadecimal; a waiting request's line has "->" after the number. The device
// is compared as well as the inode: the same inode number on another file system (a runtime
// folder on tmpfs, say) is another file.
bool LockLineHoldsByte(const std::string& line, uint32_t deviceMajor, uint32_t deviceMinor,
                       uint64_t inode, int64_t byte) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, process, identity, start, end;
    fields >> number >> kind;
    if (kind == "->") {
        fields >> kind;
    }
    fields >> advisory >> mode >> process >> identity >> start >> end;
    unsigned int lineMajor = 0;
    unsigned int lineMinor = 0;
    unsigned long long lineInode = 0;
    if (std::sscanf(identity.c_str(), "%x:%x:%llu", &lineMajor, &lineMinor, &lineInode) != 3 ||
        lineMajor != deviceMajor || lineMinor != deviceMinor || lineInode != inode) {
        return false;
    }
    const int64_t first = std::strtoll(start.c_str(), nullptr, 10);
    const int64_t last = end == "EOF" ? INT64_MAX : std::strtoll(end.c_str(), nullptr, 10);
    return first <= byte && byte <= last;
}

Status RequirePlainFile(const std::string& fileName) {
    struct stat info {};
    if (stat(fileName.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return {};
    }
    return Failure(ErrorCode::NotAPaceBookTable, fileName + " is " + KindOf(info.st_mode) +
                                                     ", not a table file: nothing was read "
                                                     "from it or written to it");
}

LogFinding JudgeWriteAheadLog(const std::string& fileName) {
    const std::string base = LogBaseName(fileName);
    const std::string logName = base + "-wal";
    struct stat info {};
    if (lstat(logName.c_str(), &info) != 0) {
        return {};
    }
    if (IsIndexInUse(base + "-shm")) {
        return {LogVerdict::InUse, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return Foreign(logName + " is " + std::string(KindOf(info.st_mode)) +
                       ", not a write-ahead log");
    }
    const std::optional<std::string> log = ReadPlainFile(logName, SIZE_MAX, false);
    if (!log) {
        return Foreign(logName + " cannot be read");
    }
    const LogStamps stamps = ReadLogStamps(*log);
    if (!stamps.hasCommittedFrames) {
        return {};
    }
    const std::optional<TableFileState> table = ReadTableState(fileName);
    if (!table) {
        return {};
    }
    // A table no write of this program has stamped yet (an older Pace Book's; a stamp is never
    // 0): its log names no state either, so only the file times can tell, and a table copied
    // back over it has changed since the log was written.
    if (table->userVersion == 0) {
        if (IsLater(table->changed, info.st_mtim)) {
            return Foreign(logName + " was written before " + fileName +
                           " was last replaced or changed, so it was not applied to it");
        }
        return {LogVerdict::Belongs, {}};
    }
    if (stamps.pageOnes.empty()) {
        return Foreign(logName +
                       " holds changes that do not say which table they were written "
                       "on, so they were not applied to " +
                       fileName);
    }
    if (!IsWrittenOn(stamps, *table, info.st_mtim)) {
        return Foreign(logName +
                       " holds changes written on another table, or on this one before "
                       "it was replaced by a copy, so they were not applied to " +
                       fileName);
    }
    return {LogVerdict::Belongs, {}};
}

Status SetAsideForeignLog(const std::string& fileName) {
    LogFinding finding = JudgeWriteAheadLog(fileName);
    if (finding.verdict != LogVerdict::Foreign) {
        return {};
    }
    ForeignLog moved{fileName, {}, std::move(finding.reason)};
    const std::string base = LogBaseName(fileName);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = base + suffix;
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0) {
            continue;
        }
        const std::string aside = FreeAsideName(name);
        if (std::rename(name.c_str(), aside.c_str()) != 0) {
            // Gone already: another copy starting at the same moment moved it.
            if (errno == ENOENT) {
                continue;
            }
            return Failure(ErrorCode::CannotOpenFile,
                           moved.reason + "; it cannot be moved aside to " + aside + ": " +
                               std::strerror(errno) + ", so the table was not opened");
        }
        moved.movedTo.push_back(aside);
    }
    if (!moved.movedTo.empty()) {
        foreignLogs.push_back(std::move(moved));
    }
    return {};
}

Status StampWrite(sqlite3* connection, const std::string& tableName) {
    Statement readStamp;
    return StampWrite(connection, readStamp, tableName);
}

std::vector<ForeignLog> TakeForeignLogs() {
    return std::exchange(foreignLogs, {});
}

Status StampWrite(sqlite3* connection, Statement& readStamp, const std::string& tableName) {
    if (!readStamp) {
        Result<Statement> read = Prepare(connection, "PRAGMA user_version");
        if (!read) {
            return read.Error();
        }
        readStamp = std::move(read).Value();
    }
    int64_t base = 0;
    {
        StatementRun run(readStamp.get());
        Result<bool> stepped = run.Step("stamping", tableName);
        if (!stepped) {
            return stepped.Error();
        }
        base = Sqlite().columnInt64(readStamp.get(), 0);
    }
    static std::mt19937 numbers{std::random_device{}()};
    int32_t next = 0;
    while (next == 0 || next == base) {
        next = static_cast<int32_t>(numbers());
    }
    return Execute(connection,
                   "PRAGMA application_id=" + std::to_string(static_cast<int32_t>(base)) +
                       "; PRAGMA user_version=" + std::to_string(next),
                   "stamping " + tableName);
}

} // namespace engine
