#pragma once

// SQLite, loaded when the first table file is opened rather than linked into the program: linked,
// the dynamic loader maps and relocates it at every start, before the first frame, although
// nothing on the way there touches a table. Every call the engine makes into SQLite goes through
// the one table of functions below, each typed from sqlite3.h; the header's constants and types
// are used as they are. Only engine sources include this.

#include "store/engine/EngineError.h"

#include <sqlite3.h>
#include <string>

namespace engine {

inline constexpr const char* SQLITE_LIBRARY = "libsqlite3.so.0";

// The functions are named for SQLite's own without the prefix: backupFinish is
// sqlite3_backup_finish.
struct SqliteFunctions {
    decltype(&sqlite3_backup_finish) backupFinish = nullptr;
    decltype(&sqlite3_backup_init) backupInit = nullptr;
    decltype(&sqlite3_backup_step) backupStep = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
    decltype(&sqlite3_changes) changes = nullptr;
    decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
    decltype(&sqlite3_close_v2) closeV2 = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_db_config) dbConfig = nullptr;
    decltype(&sqlite3_db_filename) dbFilename = nullptr;
    decltype(&sqlite3_db_handle) dbHandle = nullptr;
    decltype(&sqlite3_db_readonly) dbReadonly = nullptr;
    decltype(&sqlite3_errcode) errcode = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_errstr) errstr = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_get_autocommit) getAutocommit = nullptr;
    decltype(&sqlite3_initialize) initialize = nullptr;
    decltype(&sqlite3_open_v2) openV2 = nullptr;
    decltype(&sqlite3_prepare_v3) prepareV3 = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_system_errno) systemErrno = nullptr;
    decltype(&sqlite3_vfs_find) vfsFind = nullptr;
    decltype(&sqlite3_vfs_register) vfsRegister = nullptr;
};

// Every function of the table from the library of that soname, or EngineFailure naming the
// library, or the first function it lacks, with the dynamic loader's reason. The library stays
// loaded for good once every function is found.
Result<SqliteFunctions> FindSqliteFunctions(const std::string& soname);

// Finds every function of the table (FindSqliteFunctions) and keeps them for Sqlite(). Called
// once, by LoadSqlite (store/engine/Sqlite.h), before any connection exists.
Status KeepSqliteFunctions(const std::string& soname);

// The loaded functions. Only after LoadSqlite has succeeded, which is so wherever a connection
// or a statement exists: every connection is opened after it.
const SqliteFunctions& Sqlite();

} // namespace engine
