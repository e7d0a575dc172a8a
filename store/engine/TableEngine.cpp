#include "store/engine/TableEngine.h"

#include "store/engine/TableFile.h"
#include "store/engine/TableState.h"
#include "store/engine/WriteAheadLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

bool isStarted = false;
int32_t openTables = 0;

Status RequireStarted() {
    if (!isStarted) {
        return Failure(ErrorCode::EngineNotStarted);
    }
    return {};
}

const char* DeclaredType(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "INTEGER";
    case FieldType::Real:
        return "REAL";
    case FieldType::Text:
        return "TEXT";
    }
    return "";
}

Status Mismatch(const std::string& fileName, const std::string& what) {
    return Failure(ErrorCode::NotAPaceBookTable, fileName + " " + what);
}

struct ColumnInfo {
    std::string name;
    std::string type;
    int64_t keyPosition = 0;
};

Result<std::vector<ColumnInfo>> ReadColumns(sqlite3* db, const std::string& fileName,
                                            const std::string& sqlName) {
    Result<Statement> query =
        Prepare(db, "SELECT name, upper(type), pk FROM pragma_table_info(?1) ORDER BY cid");
    if (!query) {
        EngineError error = query.Error();
        error.detail = fileName + ": " + error.detail;
        return error;
    }
    StatementRun run(query.Value().get());
    run.Bind(FieldValue{sqlName});
    std::vector<ColumnInfo> columns;
    for (;;) {
        Result<bool> hasRow = run.Step("reading the columns of", fileName);
        if (!hasRow) {
            return hasRow.Error();
        }
        if (!hasRow.Value()) {
            return columns;
        }
        const auto text = [&](int column) {
            return std::string(
                reinterpret_cast<const char*>(Sqlite().columnText(query.Value().get(), column)));
        };
        columns.push_back({text(0), text(1), Sqlite().columnInt64(query.Value().get(), 2)});
    }
}

Status CompareColumns(const std::vector<ColumnInfo>& columns, const TableDefinition& definition,
                      const std::string& fileName) {
    if (columns.size() != definition.fields.size()) {
        return Mismatch(fileName, "has " + std::to_string(columns.size()) + " columns, not " +
                                      std::to_string(definition.fields.size()));
    }
    for (size_t index = 0; index < columns.size(); ++index) {
        const FieldDefinition& field = definition.fields[index];
        const ColumnInfo& column = columns[index];
        const int64_t keyPosition =
            static_cast<int32_t>(index) < definition.keyFieldCount ? int64_t(index) + 1 : 0;
        const std::string place = "column " + std::to_string(index + 1) + " ";
        if (column.name != field.name) {
            return Mismatch(fileName,
                            "has " + place + column.name + " where " + field.name + " belongs");
        }
        if (column.type != DeclaredType(field.type)) {
            return Mismatch(fileName, "has " + place + column.name + " of type " + column.type +
                                          ", not " + DeclaredType(field.type));
        }
        if (column.keyPosition != keyPosition) {
            return Mismatch(fileName, "does not have the key of a Pace Book table");
        }
    }
    return {};
}

// Anything else in the file (a trigger that would run on every change, a view, another table
// or index) was put there by another program; the first such object, as trigger "name".
Result<std::optional<std::string>> ForeignObject(sqlite3* db, const std::string& fileName,
                                                 const std::string& sqlName) {
    // Names starting with "sqlite_" are SQLite's own (a key's index, statistics): no one else
    // may make them.
    Result<Statement> query = Prepare(db, "SELECT type, name FROM sqlite_schema WHERE NOT "
                                          "(type = 'table' AND name = ?1) AND name NOT LIKE "
                                          "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid LIMIT 1");
    if (!query) {
        return query.Error();
    }
    StatementRun run(query.Value().get());
    run.Bind(FieldValue{sqlName});
    Result<bool> hasRow = run.Step("reading the schema of", fileName);
    if (!hasRow) {
        return hasRow.Error();
    }
    if (!hasRow.Value()) {
        return std::optional<std::string>{};
    }
    const auto text = [&](int column) {
        const auto* value = Sqlite().columnText(query.Value().get(), column);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : "";
    };
    return std::optional<std::string>(text(0) + " \"" + text(1) + "\"");
}

Status VerifySchema(sqlite3* db, const std::string& fileName, const std::string& sqlName,
                    const TableDefinition& definition) {
    Result<std::vector<ColumnInfo>> columns = ReadColumns(db, fileName, sqlName);
    if (!columns) {
        return columns.Error();
    }
    if (columns.Value().empty()) {
        return Mismatch(fileName, "holds no table " + sqlName);
    }
    if (Status compared = CompareColumns(columns.Value(), definition, fileName); !compared) {
        return compared;
    }
    Result<std::optional<std::string>> foreign = ForeignObject(db, fileName, sqlName);
    if (!foreign) {
        return foreign.Error();
    }
    if (foreign.Value()) {
        return Mismatch(fileName, "holds the " + *foreign.Value() + " beside its table " + sqlName +
                                      ", and a Pace Book table holds nothing else");
    }
    return {};
}

// Settings first, then the check; the log is switched on only once the file has proved to be a
// Pace Book table, since switching it on writes to the file (and never for a file only read).
Status PrepareConnection(sqlite3* db, const std::string& fileName, const std::string& sqlName,
                         const TableDefinition& definition, bool isReadOnly) {
    const std::string doing = "opening " + fileName;
    // A page cache of up to 16 MiB holds a lifetime of runs, so searches and walks read memory.
    if (Status set = Execute(db, "PRAGMA synchronous=FULL; PRAGMA cache_size=-16384", doing);
        !set) {
        return set;
    }
    if (Status verified = VerifySchema(db, fileName, sqlName, definition); !verified) {
        return verified;
    }
    return isReadOnly ? Status{} : Execute(db, "PRAGMA journal_mode=WAL", doing);
}

// Why the system will not let the file be written; nothing when it will, or when only SQLite
// can tell (it then reports the failure itself).
std::optional<std::string> WhyNotWritable(const std::string& fileName) {
    const int descriptor = open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor >= 0) {
        close(descriptor);
        return std::nullopt;
    }
    if (errno != EACCES && errno != EPERM && errno != EROFS) {
        return std::nullopt;
    }
    return fileName + ": " + std::strerror(errno);
}

// A name for SQLite's URI form: the characters that end or escape a URI's path, escaped.
std::string FileUri(const std::string& fileName) {
    std::string uri = "file:";
    for (const char c : fileName) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr std::string_view HEX = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += HEX[byte >> 4];
            uri += HEX[byte & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

} // namespace

// A file only read whose changes all sit in it (no log beside it with anything to add) opens as
// immutable, so SQLite makes no log and index files beside it: made with the file's read-only
// mode, they would keep a later session that may write from writing.
OpeningWay WayToOpen(const std::string& fileName, const std::optional<std::string>& readOnly) {
    if (!readOnly) {
        return {fileName, SQLITE_OPEN_READWRITE};
    }
    // A log with nothing committed in it that no one has open adds nothing to the file, and its
    // index may be what a failed write left half made (on a full disk, three bytes), which
    // SQLite could not read through.
    struct stat info {};
    if (JudgeWriteAheadLog(fileName).verdict != LogVerdict::Absent ||
        stat((fileName + "-journal").c_str(), &info) == 0) {
        return {fileName, SQLITE_OPEN_READONLY};
    }
    return {FileUri(fileName) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
}

namespace {

std::unique_ptr<TableState> MakeState(const std::string& tableName, const std::string& sqlName,
                                      const TableDefinition& definition, Connection connection) {
    auto state = std::make_unique<TableState>();
    state->name = tableName;
    state->definition = std::make_shared<const TableDefinition>(definition);
    state->quotedTable = QuoteIdentifier(sqlName);
    for (const FieldDefinition& field : definition.fields) {
        state->quotedColumns.push_back(QuoteIdentifier(field.name));
    }
    state->connection = std::move(connection);
    return state;
}

} // namespace

OpenTableCount::OpenTableCount() {
    ++openTables;
}
OpenTableCount::~OpenTableCount() {
    --openTables;
}
int32_t OpenTableCount::Current() {
    return openTables;
}

Status Start() {
    if (isStarted) {
        return Failure(ErrorCode::EngineAlreadyStarted);
    }
    // SQLite itself is loaded and started by the first table file opened (LoadSqlite, Sqlite.h).
    isStarted = true;
    return {};
}

Status Stop() {
    if (Status started = RequireStarted(); !started) {
        return started;
    }
    if (OpenTableCount::Current() > 0) {
        return Failure(ErrorCode::TablesStillOpen,
                       std::to_string(OpenTableCount::Current()) + " open");
    }
    isStarted = false;
    return {};
}

Result<bool> TableExists(const std::string& tableName) {
    if (Status started = RequireStarted(); !started) {
        return started.Error();
    }
    const std::string fileName = TableFileName(tableName);
    struct stat info {};
    if (stat(fileName.c_str(), &info) == 0) {
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    return Failure(ErrorCode::CannotOpenFile, fileName + ": " + std::strerror(errno));
}

Status CreateTable(const std::string& tableName, const TableDefinition& definition) {
    if (Status started = RequireStarted(); !started) {
        return started;
    }
    if (Status valid = ValidateDefinition(definition); !valid) {
        return valid;
    }
    Result<bool> exists = TableExists(tableName);
    if (!exists) {
        return exists.Error();
    }
    if (exists.Value()) {
        return Failure(ErrorCode::TableExists, TableFileName(tableName));
    }
    return CreateTableFile(tableName, definition);
}

Result<Table> OpenTable(const std::string& tableName, const TableDefinition& definition) {
    return OpenTableFile(tableName, definition, std::nullopt);
}

Result<Table> OpenTableForReading(const std::string& tableName, const TableDefinition& definition) {
    return OpenTableFile(tableName, definition,
                         TableFileName(tableName) + " was opened for reading only");
}

Result<Table> OpenTableFile(const std::string& tableName, const TableDefinition& definition,
                            std::optional<std::string> readOnlyReason) {
    if (Status started = RequireStarted(); !started) {
        return started.Error();
    }
    if (Status valid = ValidateDefinition(definition); !valid) {
        return valid.Error();
    }
    Result<std::string> sqlName = SqlTableName(tableName);
    Result<bool> exists = TableExists(tableName);
    if (!sqlName || !exists) {
        return !sqlName ? sqlName.Error() : exists.Error();
    }
    const std::string fileName = TableFileName(tableName);
    if (!exists.Value()) {
        return Failure(ErrorCode::TableNotFound, fileName);
    }
    if (Status plain = RequirePlainFile(fileName); !plain) {
        return plain.Error();
    }
    // Before SQLite sees the file: it would read a foreign log's pages into it.
    if (Status checked = SetAsideForeignLog(fileName); !checked) {
        return checked.Error();
    }
    if (!readOnlyReason) {
        readOnlyReason = WhyNotWritable(fileName);
    }
    const OpeningWay way = WayToOpen(fileName, readOnlyReason);
    Result<Connection> connection = OpenConnection(way.name, way.flags, "opening " + fileName);
    if (!connection) {
        return connection.Error();
    }
    sqlite3* db = connection.Value().get();
    if (!readOnlyReason && Sqlite().dbReadonly(db, "main") == 1) {
        readOnlyReason = fileName + " can only be read";
    }
    if (Status prepared = PrepareConnection(db, fileName, sqlName.Value(), definition,
                                            readOnlyReason.has_value());
        !prepared) {
        return prepared.Error();
    }
    std::unique_ptr<TableState> state =
        MakeState(tableName, sqlName.Value(), definition, std::move(connection).Value());
    state->readOnlyReason = std::move(readOnlyReason);
    state->openingWay = way;
    return Table(std::move(state));
}

} // namespace engine
