#pragma once

// What an open table holds: its connection, its cached statements and its current row. Only the
// engine's sources include this.

#include "store/engine/RecordBuffer.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Transaction.h"

#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The place of the current row in key order. Without a row (after a deletion or a search past
// the end) the key still says where Next and Previous go on from.
struct Position {
    std::vector<int64_t> key;
    std::vector<FieldValue> row;
    bool isRowPresent = false;
};

// Prepared once per table, on first use.
struct CachedStatements {
    std::vector<Statement> atOrAfter;  // by number of leading key fields compared, 0 .. key size
    std::vector<Statement> atOrBefore; // likewise, walking backwards
    Statement after;
    Statement before;
    Statement insert;
    Statement rewrite;
    Statement remove;
    std::map<std::vector<int32_t>, Statement> addTo; // by the field numbers added to
    Statement rowByKey;
    Statement begin;
    Statement commit;
    Statement rollback;
    Statement readStamp; // the header's user version, read by every write's stamp
};

// StampWrite (WriteAheadLog.h), reading the user version through `readStamp`, prepared into it on
// first use: an open table keeps it, so its writes do not prepare the read again each time.
Status StampWrite(sqlite3* connection, Statement& readStamp, const std::string& tableName);

// The name and flags a table's file was opened with, for a second connection to it.
struct OpeningWay {
    std::string name;
    int flags = 0;
};

// How a table file is opened: for writing when the system allows it (readOnly empty), else for
// reading only, and then, with no log beside the file, without making any beside it.
OpeningWay WayToOpen(const std::string& fileName, const std::optional<std::string>& readOnly);

// Counts the open tables, so the engine does not stop under them.
class OpenTableCount {
  public:
    OpenTableCount();
    OpenTableCount(const OpenTableCount&) = delete;
    OpenTableCount& operator=(const OpenTableCount&) = delete;
    ~OpenTableCount();
    static int32_t Current();
};

struct TableState {
    std::string name;
    std::shared_ptr<const TableDefinition> definition;
    std::string quotedTable;
    std::vector<std::string> quotedColumns;
    OpenTableCount counted;
    Connection connection; // declared before the statements, so it closes after them
    CachedStatements statements;
    std::optional<Position> position; // none: before the first row
    bool isInTransaction = false;
    OpeningWay openingWay;
    // Set when the file could only be opened for reading, with the reason.
    std::optional<std::string> readOnlyReason;
    // Declared after the connection and statements, so a table that closes rolls it back first.
    std::optional<Transaction> heldTransaction;
    // The integrity check's verdict once it is known; while it runs, the check itself. Declared
    // last, so a table that closes waits for its check before anything else goes.
    std::optional<Status> integrityVerdict;
    std::future<Status> integrityCheck;

    size_t KeySize() const { return static_cast<size_t>(definition->keyFieldCount); }
};

} // namespace engine
