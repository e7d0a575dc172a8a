#pragma once

// What lies beside a table file before SQLite opens it: the file itself must be a plain file, and
// a write-ahead log (NAME.db-wal) is applied only to the table it was written for.
//
// Every write of the engine stamps the table's header (StampWrite): the header's user version
// gets a new random number and its application id the number it replaces, so each write's page
// 1 in the log names the state of the table it was written on and the state it leaves. A log
// belongs to the table file beside it when the file holds the state its last committed write
// left, or holds an earlier state of the log (the one its first write began on, or one a
// checkpoint reached) and has not been changed since the log was last written. Any other log
// with committed frames (one written on another table, or on this one before a copy was put
// back over it, even a copy of the very state the log began on) is moved aside before SQLite
// could read it into the table. A table no write has stamped yet (an older Pace Book's) can only
// be judged by the file times: its log belongs while the file has not changed since the log was
// last written. A log without committed frames changes nothing and is left to SQLite, and so is
// the log of a table another program has open. Only the engine and the store include this.

#include "store/engine/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// Fails with NotAPaceBookTable, naming what the file is (a folder, a named pipe, a device), for
// anything but a plain file; the file is looked at, never opened, so a pipe cannot hang it.
Status RequirePlainFile(const std::string& fileName);

// Whether a line of /proc/locks is a lock (held or waited for) on the file of that device and
// inode that covers `byte`.
bool LockLineHoldsByte(const std::string& line, uint32_t deviceMajor, uint32_t deviceMinor,
                       uint64_t inode, int64_t byte);

enum class LogVerdict {
    Absent,  // no log, or one without committed frames: SQLite applies nothing
    InUse,   // another program has the table open; its log is its own
    Belongs, // committed frames written on this table
    Foreign, // committed frames written on another table, or not a log at all
};

struct LogFinding {
    LogVerdict verdict = LogVerdict::Absent;
    std::string reason; // for Foreign: why, in plain words
};

LogFinding JudgeWriteAheadLog(const std::string& fileName);

// A foreign log moved aside: where it went and why.
struct ForeignLog {
    std::string tableFile;
    std::vector<std::string> movedTo;
    std::string reason;
};

// Judges the log beside fileName and moves a foreign one and its index aside, to
// NAME.db-wal.foreign (numbered when taken), remembering it for TakeForeignLogs. Fails only when
// a foreign log cannot be moved: the table must then not be opened.
Status SetAsideForeignLog(const std::string& fileName);

// The foreign logs set aside since the last call; the list is emptied.
std::vector<ForeignLog> TakeForeignLogs();

// Inside a write transaction: the header's application id takes the user version, and the user
// version a new random number (see above).
Status StampWrite(sqlite3* connection, const std::string& tableName);

} // namespace engine
