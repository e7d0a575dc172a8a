#pragma once

// JOGUSER.db looked at before an import writes anything, since the import ends by writing the
// summary's last run into it: runs added to a log whose last run then cannot be written would
// leave the summary showing a run older than the log's latest.

#include "log/logfiles/LogTables.h"

#include <string>

// Whether JOGUSER.db of the folder can take the last run, made ready for it. Refused, with the
// reason, when it is not a plain file (a FIFO, a folder, a device), cannot be opened or written,
// is damaged, or holds what no Pace Book table holds (a trigger): the import then writes
// nothing. A JOGUSER.db without its rows (Pace Book's first start cut short before the notice
// was accepted), or none at all, gets the rows that first start makes. Answers what it did, in
// a line for the runner, or an empty text when JOGUSER.db was ready as it was.
TablesResult<std::string> PrepareLimitsTable(LogTables& tables);
