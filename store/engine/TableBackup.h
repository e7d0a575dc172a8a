#pragma once

// Copies of tables taken while the program may be using them, through SQLite's online backup.

#include "store/engine/EngineError.h"

#include <span>
#include <string>

namespace engine {

struct TableCopy {
    std::string tableName;    // as for OpenTable: the path without ".db"
    std::string copyFileName; // the file the copy goes to; it must not exist yet
};

// Copies every table into its file, all of them as they stood at one moment, so a pair of tables
// that belong together is copied as a pair. Each copy is written under a scratch name, checked
// by opening it (SQLite's quick check and the same number of rows as the original) and only then
// moved into place; an existing file is never replaced. After a failure no copy is left half
// written. The engine must be started.
Status BackUpTables(std::span<const TableCopy> copies);

} // namespace engine
