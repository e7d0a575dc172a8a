#include "store/engine/Sqlite.h"

#include "store/engine/LongPathVfs.h"

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Only these codes come from a failed system call, so only for them is the system's last error
// the reason and not a leftover of an earlier call.
bool IsFileFailure(int resultCode) {
    const int primary = resultCode & 0xFF;
    return primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_READONLY;
}

ErrorCode ErrorCodeOf(int resultCode, int systemError) {
    if (IsFileFailure(resultCode) && (systemError == ENOSPC || systemError == EDQUOT)) {
        return ErrorCode::DiskFull;
    }
    if (IsFileFailure(resultCode) && systemError == EROFS) {
        return ErrorCode::ReadOnlyTable;
    }
    if (resultCode == SQLITE_CONSTRAINT_NOTNULL) {
        return ErrorCode::BlankKeyField;
    }
    switch (resultCode & 0xFF) {
    case SQLITE_CONSTRAINT:
        return ErrorCode::KeyViolation;
    case SQLITE_NOTADB:
        return ErrorCode::NotAPaceBookTable;
    case SQLITE_CORRUPT:
        return ErrorCode::TableDamaged;
    case SQLITE_FULL:
        return ErrorCode::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorCode::TableLocked;
    case SQLITE_READONLY:
        return ErrorCode::ReadOnlyTable;
    case SQLITE_IOERR:
        return ErrorCode::InputOutputError;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return ErrorCode::CannotOpenFile;
    default:
        return ErrorCode::EngineFailure;
    }
}

Status StartSqlite(const std::string& soname) {
    if (Status kept = KeepSqliteFunctions(soname); !kept) {
        return kept;
    }
    if (const int initialized = Sqlite().initialize(); initialized != SQLITE_OK) {
        return SqliteError(nullptr, initialized, "starting SQLite");
    }
    return RegisterLongPathVfs();
}

} // namespace

Status LoadSqlite(const std::string& soname) {
    static const Status loaded = StartSqlite(soname);
    return loaded;
}

EngineError SqliteError(sqlite3* connection, int resultCode, std::string_view doing) {
    std::string detail(doing);
    detail += ": ";
    detail += connection != nullptr ? Sqlite().errmsg(connection) : Sqlite().errstr(resultCode);
    const int systemError = connection != nullptr ? Sqlite().systemErrno(connection) : 0;
    if (systemError != 0) {
        detail += " (";
        detail += std::strerror(systemError);
        detail += ")";
    }
    return {ErrorCodeOf(resultCode, systemError), std::move(detail)};
}

Status RequireSqlite(std::string_view doing) {
    Status loaded = LoadSqlite();
    if (!loaded) {
        EngineError error = loaded.Error();
        error.detail = std::string(doing) + ": " + error.detail;
        return error;
    }
    return loaded;
}

Result<Connection> OpenConnection(const std::string& fileName, int flags, std::string_view doing) {
    if (Status loaded = RequireSqlite(doing); !loaded) {
        return loaded.Error();
    }
    sqlite3* raw = nullptr;
    const int opened =
        Sqlite().openV2(fileName.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, LONG_PATH_VFS);
    Connection connection(raw);
    if (opened != SQLITE_OK) {
        return SqliteError(connection.get(), opened, doing);
    }
    // Another copy of the program or the sqlite3 tool may hold the file for a moment.
    Sqlite().busyTimeout(connection.get(), LOCK_WAIT_MILLISECONDS);
    // A table file comes from the user's disk and may have been edited by anyone: what its
    // schema says must never run code or write outside SQLite's own rules.
    Sqlite().dbConfig(connection.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    Sqlite().dbConfig(connection.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return connection;
}

Result<Statement> Prepare(sqlite3* connection, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = Sqlite().prepareV3(connection, sql.c_str(), static_cast<int>(sql.size()),
                                            SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (prepared != SQLITE_OK) {
        return SqliteError(connection, prepared, "preparing a statement");
    }
    return statement;
}

Status Execute(sqlite3* connection, const std::string& sql, std::string_view doing) {
    const int executed = Sqlite().exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
    if (executed != SQLITE_OK) {
        return SqliteError(connection, executed, doing);
    }
    return {};
}

StatementRun::~StatementRun() {
    Sqlite().reset(statement_);
    Sqlite().clearBindings(statement_);
}

void StatementRun::Bind(const FieldValue& value) {
    const int parameter = nextParameter_++;
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        Sqlite().bindInt64(statement_, parameter, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        Sqlite().bindDouble(statement_, parameter, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        Sqlite().bindText(statement_, parameter, text->data(), static_cast<int>(text->size()),
                          SQLITE_TRANSIENT);
    } else {
        Sqlite().bindNull(statement_, parameter);
    }
}

void StatementRun::BindAll(std::span<const FieldValue> values) {
    for (const FieldValue& value : values) {
        Bind(value);
    }
}

void StatementRun::BindIntegers(std::span<const int64_t> values) {
    for (const int64_t value : values) {
        Sqlite().bindInt64(statement_, nextParameter_++, value);
    }
}

Result<bool> StepStatement(sqlite3_stmt* statement, std::string_view doing,
                           std::string_view tableName) {
    const int stepped = Sqlite().step(statement);
    if (stepped == SQLITE_ROW) {
        return true;
    }
    if (stepped == SQLITE_DONE) {
        return false;
    }
    const std::string what = std::string(doing) + " " + std::string(tableName);
    return SqliteError(Sqlite().dbHandle(statement), stepped, what);
}

std::vector<FieldValue> ColumnValues(sqlite3_stmt* statement, const TableDefinition& definition) {
    std::vector<FieldValue> row(definition.fields.size());
    for (size_t index = 0; index < row.size(); ++index) {
        const int column = static_cast<int>(index);
        if (Sqlite().columnType(statement, column) == SQLITE_NULL) {
            continue;
        }
        switch (definition.fields[index].type) {
        case FieldType::Integer:
            row[index] = static_cast<int64_t>(Sqlite().columnInt64(statement, column));
            break;
        case FieldType::Real: {
            // A text the column's REAL affinity kept as text is no number (a number given as
            // text is stored as a real); it stays text, for the readers of the whole log to tell
            // from a figure, and reads as 0 where a figure is asked for, as a blank does.
            const int stored = Sqlite().columnType(statement, column);
            if (stored == SQLITE_TEXT || stored == SQLITE_BLOB) {
                const auto* text =
                    reinterpret_cast<const char*>(Sqlite().columnText(statement, column));
                row[index] =
                    text == nullptr
                        ? std::string()
                        : std::string(text,
                                      static_cast<size_t>(Sqlite().columnBytes(statement, column)));
            } else {
                row[index] = Sqlite().columnDouble(statement, column);
            }
            break;
        }
        case FieldType::Text: {
            const auto* text =
                reinterpret_cast<const char*>(Sqlite().columnText(statement, column));
            row[index] =
                std::string(text, static_cast<size_t>(Sqlite().columnBytes(statement, column)));
            break;
        }
        }
    }
    return row;
}

Result<bool> StatementRun::Step(std::string_view doing, std::string_view tableName) {
    return StepStatement(statement_, doing, tableName);
}

std::vector<FieldValue> StatementRun::Row(const TableDefinition& definition) const {
    return ColumnValues(statement_, definition);
}

std::string QuoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

} // namespace engine
