#include "store/engine/SqliteLibrary.h"

#include "base/SharedLibrary.h"
#include "store/engine/LongPathVfs.h"
#include "store/engine/Sqlite.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

namespace {

// Written once, by the first LoadSqlite, before any connection can exist; read-only after.
SqliteFunctions Loaded;

// Finds one function, unless an earlier one is already missing: the first missing is reported.
template <typename Pointer>
void Find(const pb::SharedLibrary& library, const std::string& name, Pointer& slot,
          std::optional<std::string>& missing) {
    if (missing) {
        return;
    }
    pb::Result<Pointer, pb::LibraryError> found = library.Symbol<Pointer>(name);
    if (found) {
        slot = found.Value();
    } else {
        missing = found.Error().message;
    }
}

std::optional<std::string> FindAll(const pb::SharedLibrary& library, SqliteFunctions& functions) {
    std::optional<std::string> missing;
    Find(library, "sqlite3_backup_finish", functions.backupFinish, missing);
    Find(library, "sqlite3_backup_init", functions.backupInit, missing);
    Find(library, "sqlite3_backup_step", functions.backupStep, missing);
    Find(library, "sqlite3_bind_double", functions.bindDouble, missing);
    Find(library, "sqlite3_bind_int64", functions.bindInt64, missing);
    Find(library, "sqlite3_bind_null", functions.bindNull, missing);
    Find(library, "sqlite3_bind_text", functions.bindText, missing);
    Find(library, "sqlite3_busy_timeout", functions.busyTimeout, missing);
    Find(library, "sqlite3_changes", functions.changes, missing);
    Find(library, "sqlite3_clear_bindings", functions.clearBindings, missing);
    Find(library, "sqlite3_close_v2", functions.closeV2, missing);
    Find(library, "sqlite3_column_bytes", functions.columnBytes, missing);
    Find(library, "sqlite3_column_double", functions.columnDouble, missing);
    Find(library, "sqlite3_column_int64", functions.columnInt64, missing);
    Find(library, "sqlite3_column_text", functions.columnText, missing);
    Find(library, "sqlite3_column_type", functions.columnType, missing);
    Find(library, "sqlite3_db_config", functions.dbConfig, missing);
    Find(library, "sqlite3_db_filename", functions.dbFilename, missing);
    Find(library, "sqlite3_db_handle", functions.dbHandle, missing);
    Find(library, "sqlite3_db_readonly", functions.dbReadonly, missing);
    Find(library, "sqlite3_errcode", functions.errcode, missing);
    Find(library, "sqlite3_errmsg", functions.errmsg, missing);
    Find(library, "sqlite3_errstr", functions.errstr, missing);
    Find(library, "sqlite3_exec", functions.exec, missing);
    Find(library, "sqlite3_finalize", functions.finalize, missing);
    Find(library, "sqlite3_get_autocommit", functions.getAutocommit, missing);
    Find(library, "sqlite3_initialize", functions.initialize, missing);
    Find(library, "sqlite3_open_v2", functions.openV2, missing);
    Find(library, "sqlite3_prepare_v3", functions.prepareV3, missing);
    Find(library, "sqlite3_reset", functions.reset, missing);
    Find(library, "sqlite3_step", functions.step, missing);
    Find(library, "sqlite3_system_errno", functions.systemErrno, missing);
    Find(library, "sqlite3_vfs_find", functions.vfsFind, missing);
    Find(library, "sqlite3_vfs_register", functions.vfsRegister, missing);
    return missing;
}

EngineError CannotLoad(const std::string& reason) {
    return Failure(ErrorCode::EngineFailure, "SQLite cannot be used: " + reason);
}

Status Load(const std::string& soname) {
    Result<SqliteFunctions> found = FindSqliteFunctions(soname);
    if (!found) {
        return found.Error();
    }
    Loaded = found.Value();
    if (const int initialized = Loaded.initialize(); initialized != SQLITE_OK) {
        return SqliteError(nullptr, initialized, "starting SQLite");
    }
    return RegisterLongPathVfs();
}

} // namespace

Result<SqliteFunctions> FindSqliteFunctions(const std::string& soname) {
    pb::Result<pb::SharedLibrary, pb::LibraryError> library = pb::SharedLibrary::Open(soname);
    if (!library) {
        return CannotLoad(library.Error().message);
    }
    SqliteFunctions functions;
    if (std::optional<std::string> missing = FindAll(library.Value(), functions)) {
        return CannotLoad(*missing);
    }
    // Statements and connections may be finalised and closed as late as the destructors of
    // globals, after any static holder of the library would be gone: SQLite stays mapped until
    // the process ends, as it did when it was linked.
    std::move(library).Value().Release();
    return functions;
}

Status LoadSqlite(const std::string& soname) {
    static const Status loaded = Load(soname);
    return loaded;
}

const SqliteFunctions& Sqlite() {
    return Loaded;
}

} // namespace engine
