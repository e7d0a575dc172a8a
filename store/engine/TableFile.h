#pragma once

// Where a table lives on disk: the table name is a path, its file is that path with ".db" added,
// and inside the file the table carries the last component of the path as its name.

#include "store/engine/EngineError.h"
#include "store/engine/TableDefinition.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string TableFileName(const std::string& tableName);
// Fails for a name that ends in '/' or is empty.
Result<std::string> SqlTableName(const std::string& tableName);

// The CREATE TABLE statement for a definition: one column per field in field order, the key as
// the primary key of a table without rowids, so the rows themselves are stored in key order.
std::string CreateTableSql(const std::string& sqlTableName, const TableDefinition& definition);

// Syncs the folder that holds fileName, so that a rename or removal in it survives a crash.
Status SyncDirectory(const std::string& fileName);

// Moves a finished scratch file to its name, never over an existing file (TableExists then): a
// hard link fails when the name is taken, and so does a no-replace rename on file systems without
// hard links. The scratch name goes, and the directory is synced so the new name survives a
// crash. `what` names the file in a failure's message ("the new table").
Status MoveIntoPlace(const std::string& scratchName, const std::string& fileName,
                     std::string_view what);

// Puts a finished file in fileName's place in one step (a rename), replacing what was there, and
// syncs the folder, so after a crash the name holds either the old file or the new one whole.
Status ReplaceWith(const std::string& scratchName, const std::string& fileName,
                   std::string_view what);
// Gives the file a second name (a hard link), never over an existing file, and syncs the folder.
Status LinkAs(const std::string& fileName, const std::string& newName);

// Moves a write-ahead log and its index (NAME.db-wal, NAME.db-shm) that lie beside fileName
// without their file aside, to NAME.db-wal.set-aside (numbered when that is taken), before a new
// file takes the name: SQLite would read their pages into it. Returns each new name, for the
// caller to say; the names of each CreateTableFile are kept for TakeSetAsideFiles.
std::vector<std::string> SetAsideStaleLogs(const std::string& fileName);

// The files CreateTable moved aside since the last call (a write-ahead log and its index left
// beside the new file's name by another file, renamed NAME.db-wal.set-aside and so on), for the
// caller to say to the runner; the list is emptied.
std::vector<std::string> TakeSetAsideFiles();

// Builds the whole file under a scratch name and only then moves it into place, never over an
// existing file: after a crash or a failure the table file is either complete or absent.
Status CreateTableFile(const std::string& tableName, const TableDefinition& definition);

} // namespace engine
