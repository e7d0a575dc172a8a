#pragma once

// The engine's own thin layer over SQLite: owning handles, statements that reset themselves, and
// SQLite's result codes turned into the engine's error numbers. Only engine sources include this.

#include "store/engine/EngineError.h"
#include "store/engine/RecordBuffer.h"
#include "store/engine/SqliteLibrary.h"

#include <memory>
#include <optional>
#include <span>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { Sqlite().closeV2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { Sqlite().finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The engine error for a failed SQLite call on `connection`, with what was being done and
// SQLite's and the system's reasons as the detail. The system's reason decides where SQLite's code
// is vague: a write that fails for want of space is DiskFull and one refused by a read-only file
// system ReadOnlyTable, whatever SQLite called it.
EngineError SqliteError(sqlite3* connection, int resultCode, std::string_view doing);

// Loads SQLite (KeepSqliteFunctions), starts it and registers the engine's file layer
// (store/engine/LongPathVfs.h), on the first call only; every call gives the first one's outcome,
// so a library that cannot be had fails each opening in the same words. Safe from any thread. The
// soname is for a test that needs a library that is not there: the first call's is the one used,
// and the engine always gives the default.
Status LoadSqlite(const std::string& soname = SQLITE_LIBRARY);

// SQLite loaded (LoadSqlite), or the reason it cannot be, after what was being done.
Status RequireSqlite(std::string_view doing);
// `doing` says what the opening is for, in the error's detail. Loads SQLite on first use.
Result<Connection> OpenConnection(const std::string& fileName, int flags, std::string_view doing);
Result<Statement> Prepare(sqlite3* connection, const std::string& sql);
// Runs statements that take no parameters and return no rows.
Status Execute(sqlite3* connection, const std::string& sql, std::string_view doing);

// Steps a statement once: a row (true), the end (false) or the failure, whose detail names what
// was being done to which table ("reading", "JOGTABLE").
Result<bool> StepStatement(sqlite3_stmt* statement, std::string_view doing,
                           std::string_view tableName);
// The statement's current result row, read with the field types of the definition.
std::vector<FieldValue> ColumnValues(sqlite3_stmt* statement, const TableDefinition& definition);

// One run of a prepared statement. Binding numbers parameters from 1 in the order of the calls;
// the statement is reset and its parameters cleared when the run ends, so a cached statement
// never holds the table's read lock between operations.
class StatementRun {
  public:
    explicit StatementRun(sqlite3_stmt* statement) : statement_(statement) {}
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;
    ~StatementRun();

    void Bind(const FieldValue& value);
    void BindAll(std::span<const FieldValue> values);
    void BindIntegers(std::span<const int64_t> values);

    // Steps once: a row (true), the end (false) or the failure, whose detail names what was
    // being done to which table ("reading", "JOGTABLE").
    Result<bool> Step(std::string_view doing, std::string_view tableName);
    // The current result row, read with the field types of the definition.
    std::vector<FieldValue> Row(const TableDefinition& definition) const;

  private:
    sqlite3_stmt* statement_;
    int nextParameter_ = 1;
};

// A name for SQL, in double quotes with inner quotes doubled; never spliced unquoted.
std::string QuoteIdentifier(std::string_view name);

} // namespace engine
