#pragma once

// Where a table lives on disk: the table name is a path, its file is that path with ".db" added,
// and inside the file the table carries the last component of the path as its name.

#include "store/engine/EngineError.h"
#include "store/engine/TableDefinition.h"

#include <string>

namespace engine {

std::string TableFileName(const std::string& tableName);
// Fails for a name that ends in '/' or is empty.
Result<std::string> SqlTableName(const std::string& tableName);

// The CREATE TABLE statement for a definition: one column per field in field order, the key as
// the primary key of a table without rowids, so the rows themselves are stored in key order.
std::string CreateTableSql(const std::string& sqlTableName, const TableDefinition& definition);

// Builds the whole file under a scratch name and only then moves it into place, never over an
// existing file: after a crash or a failure the table file is either complete or absent.
Status CreateTableFile(const std::string& tableName, const TableDefinition& definition);

} // namespace engine
