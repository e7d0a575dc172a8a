#pragma once

// The tables as files, for the companion's upkeep: whether a table's file is there, a damaged
// table opened only to read what is left of it, copies that are checked, and a table built
// under a scratch name put in its place. Over the engine, so that nothing above the store needs
// its types.

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whether the file of the table (its path without ".db") exists.
StoreResult<bool> TableFileExists(const std::string& tablePath);

// Opens JOGTABLE at tablePath for reading only, in the status as STORE_OPEN would, so that the
// store's reads and checks work on it and no change can be made.
StoreOutcome OpenEventTableForReading(StoreStatus& status, const std::string& tablePath);

// Every row that can still be read from the open event table, damaged or not, in the order the
// file holds them; a row whose fields do not make an event is left out.
StoreResult<std::vector<EventRecord>> ReadEventRowsSalvaging(StoreStatus& status);

struct TableFileCopy {
    std::string tablePath;    // the path without ".db"
    std::string copyFileName; // the file the copy goes to; it must not exist yet
};

// Copies the tables as they stand at one moment and checks each copy by opening it.
StoreOutcome BackUpTableFiles(std::span<const TableFileCopy> copies);

// Moves a write-ahead log and its index that lie beside fileName without their table aside,
// and names the files moved.
std::vector<std::string> SetAsideStaleTableLogs(const std::string& fileName);

// Moves a finished table file to its name, never over an existing file; `what` names it in a
// failure's message.
StoreOutcome MoveTableFileIntoPlace(const std::string& scratchName, const std::string& fileName,
                                    std::string_view what);

// Puts a finished table file in fileName's place in one step, replacing what was there: after a
// crash the name holds the old file or the new one, whole. `what` names it in a failure.
StoreOutcome ReplaceTableFile(const std::string& scratchName, const std::string& fileName,
                              std::string_view what);
// Keeps a table file under a second name as well (a hard link), never over an existing file.
StoreOutcome LinkTableFile(const std::string& fileName, const std::string& newName);

// Opens the table at tablePath (EVENT_TABLE or LIMITS_TABLE by `table`) for reading only and
// checks the whole file for damage: the failure says what is wrong with it (not a Pace Book
// table, damaged, cannot be read).
StoreOutcome CheckTableFileSound(const std::string& tablePath, int32_t table);

// The files a new table's making moved aside since the last call.
std::vector<std::string> TakeSetAsideTableFiles();

// A write-ahead log that lay beside a table without having been written on it, moved aside before
// the table was opened (so none of its pages went into the table), with the words that say so.
struct ForeignTableLog {
    std::string tableFile;
    std::vector<std::string> movedTo;
    std::string reason;
};
std::vector<ForeignTableLog> TakeForeignTableLogs();
std::string DescribeForeignTableLog(const ForeignTableLog& log);
