#include "store/engine/SqliteLibrary.h"

#include "base/SharedLibrary.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

namespace {

// Written once, by the first LoadSqlite (KeepSqliteFunctions), before any connection can exist;
// read-only after.
SqliteFunctions Loaded;

void FindAll(pb::SymbolFinder& finder, SqliteFunctions& functions) {
    finder.Find("sqlite3_backup_finish", functions.backupFinish);
    finder.Find("sqlite3_backup_init", functions.backupInit);
    finder.Find("sqlite3_backup_step", functions.backupStep);
    finder.Find("sqlite3_bind_double", functions.bindDouble);
    finder.Find("sqlite3_bind_int64", functions.bindInt64);
    finder.Find("sqlite3_bind_null", functions.bindNull);
    finder.Find("sqlite3_bind_text", functions.bindText);
    finder.Find("sqlite3_busy_timeout", functions.busyTimeout);
    finder.Find("sqlite3_changes", functions.changes);
    finder.Find("sqlite3_clear_bindings", functions.clearBindings);
    finder.Find("sqlite3_close_v2", functions.closeV2);
    finder.Find("sqlite3_column_bytes", functions.columnBytes);
    finder.Find("sqlite3_column_double", functions.columnDouble);
    finder.Find("sqlite3_column_int64", functions.columnInt64);
    finder.Find("sqlite3_column_text", functions.columnText);
    finder.Find("sqlite3_column_type", functions.columnType);
    finder.Find("sqlite3_db_config", functions.dbConfig);
    finder.Find("sqlite3_db_filename", functions.dbFilename);
    finder.Find("sqlite3_db_handle", functions.dbHandle);
    finder.Find("sqlite3_db_readonly", functions.dbReadonly);
    finder.Find("sqlite3_errcode", functions.errcode);
    finder.Find("sqlite3_errmsg", functions.errmsg);
    finder.Find("sqlite3_errstr", functions.errstr);
    finder.Find("sqlite3_exec", functions.exec);
    finder.Find("sqlite3_finalize", functions.finalize);
    finder.Find("sqlite3_get_autocommit", functions.getAutocommit);
    finder.Find("sqlite3_initialize", functions.initialize);
    finder.Find("sqlite3_open_v2", functions.openV2);
    finder.Find("sqlite3_prepare_v3", functions.prepareV3);
    finder.Find("sqlite3_reset", functions.reset);
    finder.Find("sqlite3_step", functions.step);
    finder.Find("sqlite3_system_errno", functions.systemErrno);
    finder.Find("sqlite3_vfs_find", functions.vfsFind);
    finder.Find("sqlite3_vfs_register", functions.vfsRegister);
}

EngineError CannotLoad(const std::string& reason) {
    return Failure(ErrorCode::EngineFailure, "SQLite cannot be used: " + reason);
}

} // namespace

Result<SqliteFunctions> FindSqliteFunctions(const std::string& soname) {
    pb::Result<pb::SharedLibrary, pb::LibraryError> library = pb::SharedLibrary::Open(soname);
    if (!library) {
        return CannotLoad(library.Error().message);
    }
    SqliteFunctions functions;
    pb::SymbolFinder finder(library.Value());
    FindAll(finder, functions);
    if (finder.Missing()) {
        return CannotLoad(finder.Missing()->message);
    }
    // Statements and connections may be finalised and closed as late as the destructors of
    // globals, after any static holder of the library would be gone: SQLite stays mapped until
    // the process ends, as it did when it was linked.
    std::move(library).Value().Release();
    return functions;
}

Status KeepSqliteFunctions(const std::string& soname) {
    Result<SqliteFunctions> found = FindSqliteFunctions(soname);
    if (!found) {
        return found.Error();
    }
    Loaded = found.Value();
    return {};
}

const SqliteFunctions& Sqlite() {
    return Loaded;
}

} // namespace engine
