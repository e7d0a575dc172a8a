#pragma once

// The verbs of pacebook-log. Each works on the tables of one folder, writes what it did to `out`
// and what went wrong to `err`, and returns the exit code.

#include "log/commands/ExportFormats.h"
#include "log/readers/CsvImport.h"
#include "store/RestoreRecord.h"

#include <ostream>
#include <string>
#include <vector>

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_REFUSED = 1; // the data says no: bad input, a failed check
inline constexpr int EXIT_USAGE = 2;   // usage or environment: no tables, locked, unreadable file

struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
    // Where an export without FILE writes its runs, when not to `out`: the runs are data, written
    // as they are, while `out` may show messages for a terminal.
    std::ostream* data = nullptr;
    // Where the import's progress line goes, when not to `err`: its carriage returns are meant
    // for the terminal, and the line holds only counts.
    std::ostream* progress = nullptr;
};

struct ExportRequest {
    ExportFormat format = ExportFormat::Csv;
    std::string file;      // empty: standard output
    bool salvages = false; // from a damaged log, write the runs that can be read
};

struct ImportRequest {
    std::vector<std::string> files;
    bool isDryRun = false;
    bool skipsBad = false;
    bool allowsDuplicates = false; // also reads files an earlier import took
    bool acceptsUnlikely = false;  // takes runs of an unlikely pace or length as they are
    CsvOptions csv = {};           // and whether other sports than runs are taken, of any file
    bool showsProgress = false;    // err is a terminal: long work shows how far it has come
};

int ExportCommand(const std::string& directory, const ExportRequest& request,
                  CommandStreams streams);
int ImportCommand(const std::string& directory, const ImportRequest& request,
                  CommandStreams streams);
int CheckCommand(const std::string& directory, CommandStreams streams);
int RepairCommand(const std::string& directory, CommandStreams streams);
// With `salvages`, a damaged log is copied as a new table of the runs that can still be read.
int BackupCommand(const std::string& directory, const std::string& destination,
                  CommandStreams streams, bool salvages = false);

// The restore's step is called with the name of each step as it is done ("locked", "copied",
// "kept", "recorded", then those of FinishRestore: "placed JOGTABLE", "placed JOGUSER", "logs
// moved", "scratch removed"), for a test to stop it there as a crash would.
// Puts the backup in the folder `backup` (as backup made it) in the place of the log: checks it,
// keeps the tables it replaces under a dated name, and puts its tables in place as one, through
// the restore's record (store/RestoreRecord.h), after finishing one a restore cut short left.
int RestoreCommand(
    const std::string& directory, const std::string& backup, CommandStreams streams,
    const RestoreStep& step = [](std::string_view) {});
