#pragma once

// What an open table holds: its connection, its cached statements and its current row. Only the
// engine's sources include this.

#include "store/engine/RecordBuffer.h"
#include "store/engine/Sqlite.h"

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
};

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

    size_t KeySize() const { return static_cast<size_t>(definition->keyFieldCount); }
};

} // namespace engine
