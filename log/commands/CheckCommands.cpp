#include "log/commands/Commands.h"
#include "log/commands/ReadEvents.h"
#include "log/logfiles/DatedNames.h"
#include "log/logfiles/LogTables.h"
#include "log/logfiles/ScratchFolder.h"
#include "log/logfiles/WriteLock.h"
#include "store/TableBuild.h"
#include "store/TableFiles.h"
#include "store/TotalsCheck.h"
#include "store/TotalsRebuild.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A repair keeps this many of its own copies of the table, the newest; older ones go.
constexpr size_t REPAIR_COPIES_KEPT = 3;
constexpr std::string_view REPAIR_COPY_PREFIX = "JOGTABLE.db.before-repair-";

int ReportCheck(const LogTables& tables, CommandStreams streams) {
    const TotalsCheckReport report = CheckTotals(tables.EventTablePath());
    if (!report.outcome) {
        streams.err << "pacebook-log: cannot read " << tables.EventTablePath()
                    << ".db: " << report.outcome.Message() << '\n';
        return EXIT_USAGE;
    }
    const auto events = std::count_if(report.rows.begin(), report.rows.end(), [](const auto& row) {
        return row.type == RecordType::Event;
    });
    const auto totals = static_cast<int64_t>(report.rows.size()) - events;
    for (const TotalsDifference& difference : report.differences) {
        streams.out << DescribeDifference(difference) << '\n';
    }
    if (report.differences.empty()) {
        streams.out << "all " << totals << " totals agree with the " << events << " events\n";
        return EXIT_DONE;
    }
    streams.out << report.differences.size() << " of the totals and keys of the " << events
                << " events are not right; `pacebook-log repair` rebuilds the totals\n";
    return EXIT_REFUSED;
}

// Why nothing can be made in the folder, in the system's words; none when a file can be.
std::optional<std::string> WhyFolderNotWritable(const std::string& folder) {
    std::string probe = FolderPath(folder) + ".pacebook-probe-XXXXXX";
    const int descriptor = mkostemp(probe.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return std::string(std::strerror(errno));
    }
    close(descriptor);
    std::remove(probe.c_str());
    return std::nullopt;
}

// Where a repair copy stands among the others: by the time stamp in its name, then by the
// number after it that a later copy of the same second takes (none is 1). A name of another
// form (made by hand, or in a session without a clock) counts as older than all.
struct CopyOrder {
    std::string stamp;
    int64_t sequence = 0;
    auto operator<=>(const CopyOrder&) const = default;
};

CopyOrder OrderOf(std::string_view name) {
    constexpr size_t STAMP_LENGTH = std::string_view("20240305-063000").size();
    name.remove_prefix(std::min(name.size(), REPAIR_COPY_PREFIX.size()));
    const auto isDigits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (name.size() < STAMP_LENGTH || !isDigits(name.substr(0, 8)) || name[8] != '-' ||
        !isDigits(name.substr(9, 6))) {
        return {};
    }
    const std::string_view rest = name.substr(STAMP_LENGTH);
    if (rest.empty()) {
        return {std::string(name), 1};
    }
    if (rest.size() > 10 || rest[0] != '-' || !isDigits(rest.substr(1))) {
        return {};
    }
    return {std::string(name.substr(0, STAMP_LENGTH)), std::stoll(std::string(rest.substr(1)))};
}

// The repair's own copies beside the table, oldest first.
std::vector<std::filesystem::path> RepairCopies(const LogTables& tables) {
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tables.Folder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(REPAIR_COPY_PREFIX) && entry.is_regular_file(error)) {
            copies.push_back(entry.path());
        }
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        const std::string nameA = a.filename().string();
        const std::string nameB = b.filename().string();
        return std::pair(OrderOf(nameA), nameA) < std::pair(OrderOf(nameB), nameB);
    });
    return copies;
}

// A name for this repair's copy that no copy had: JOGTABLE.db.before-repair-20240305-063000,
// and for a later repair of the same second the next number after it (-2, -3, ...), never one
// an older copy, since removed, had.
std::string NewRepairCopyName(const LogTables& tables) {
    const std::string stamp = TimeStamp();
    const std::string base = tables.Folder() + std::string(REPAIR_COPY_PREFIX) + stamp;
    int64_t highest = 0;
    for (const std::filesystem::path& copy : RepairCopies(tables)) {
        const CopyOrder order = OrderOf(copy.filename().string());
        if (order.stamp == stamp) {
            highest = std::max(highest, order.sequence);
        }
    }
    return FreeName(highest == 0 ? base : base + "-" + std::to_string(highest + 1));
}

// Removes the oldest of the repair's own copies so that the newest REPAIR_COPIES_KEPT stay, the
// one just made always among them (whatever the clock said), and says which.
void PruneRepairCopies(const LogTables& tables, const std::string& justMade, std::ostream& out) {
    std::vector<std::filesystem::path> copies = RepairCopies(tables);
    std::error_code error;
    std::erase_if(copies, [&](const std::filesystem::path& copy) {
        return std::filesystem::equivalent(copy, justMade, error);
    });
    for (size_t index = 0; index + REPAIR_COPIES_KEPT - 1 < copies.size(); ++index) {
        if (std::filesystem::remove(copies[index], error)) {
            out << "removed the older copy " << copies[index].string() << '\n';
        }
    }
}

int RebuildInPlace(LogTables& tables, CommandStreams streams) {
    const std::string copyName = NewRepairCopyName(tables);
    const std::array<TableFileCopy, 1> copy = {TableFileCopy{tables.EventTablePath(), copyName}};
    if (StoreOutcome copied = BackUpTableFiles(copy); !copied) {
        streams.err << "pacebook-log: cannot copy the table before the repair, so nothing was "
                       "changed: "
                    << copied.Message() << '\n';
        return EXIT_USAGE;
    }
    streams.out << "copied the table to " << copyName << '\n';
    PruneRepairCopies(tables, copyName, streams.out);
    const TotalsRebuild rebuild = RebuildTotals(tables.Store());
    if (!rebuild.outcome) {
        streams.err << "pacebook-log: cannot rebuild the totals, so they are as they were: "
                    << rebuild.outcome.Message() << '\n';
        return EXIT_USAGE;
    }
    streams.out << "rebuilt the totals of " << rebuild.events << " events (" << rebuild.rowsRemoved
                << " old total rows replaced)\n";
    return ReportCheck(tables, streams);
}

// What the companion says when the store stopped making a table, by the step it stopped at.
std::string_view BuildStepText(TableBuildStep step) {
    switch (step) {
    case TableBuildStep::Making:
        return "cannot make the new table";
    case TableBuildStep::Writing:
        return "cannot write the new table";
    case TableBuildStep::RebuildingTotals:
        return "cannot rebuild the totals";
    }
    return "cannot make the new table";
}

// A new table at tablePath holding the events, numbers and all, with their totals rebuilt the
// way the store keeps them, and checked. The engine must be started.
TablesResult<void> BuildTable(const std::string& tablePath,
                              const std::vector<EventRecord>& events) {
    if (auto built = BuildEventTable(tablePath, events); !built) {
        return TablesError{std::string(BuildStepText(built.Error().step)) + ": " +
                           built.Error().message};
    }
    const TotalsCheckReport report = CheckTotals(tablePath);
    // An impossible event is kept as it was read, for the check to go on listing; it counts in
    // no total, so only the other differences say the table was not built right.
    const auto wrong = std::find_if(report.differences.begin(), report.differences.end(),
                                    [](const TotalsDifference& found) {
                                        return found.kind != TotalsDifferenceKind::ImpossibleEvent;
                                    });
    if (!report.outcome || wrong != report.differences.end()) {
        return TablesError{
            "the new table does not pass the check: " +
            (report.outcome ? DescribeDifference(*wrong) : report.outcome.Message())};
    }
    return {};
}

std::string LostText(const ReadEvents& read) {
    return read.eventsLost ? std::to_string(*read.eventsLost) : std::string("an unknown number of");
}

// Moves the damaged file aside under a dated name, with a log beside it that belongs to it, and
// puts the new table in its place; after a failure the damaged file is back.
TablesResult<std::string> PutBack(const std::string& tablePath, const std::string& builtPath,
                                  std::ostream& out) {
    const std::string fileName = tablePath + ".db";
    const std::string kept = FreeName(fileName + ".damaged-" + TimeStamp());
    if (std::rename(fileName.c_str(), kept.c_str()) != 0) {
        return TablesError{"cannot move the damaged table aside: " +
                           std::string(std::strerror(errno))};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::rename((fileName + suffix).c_str(), (kept + suffix).c_str());
    }
    for (const std::string& aside : SetAsideStaleTableLogs(fileName)) {
        out << "moved " << aside << " aside: it lay beside no table\n";
    }
    if (StoreOutcome moved = MoveTableFileIntoPlace(builtPath + ".db", fileName, "the new table");
        !moved) {
        std::rename(kept.c_str(), fileName.c_str());
        return TablesError{moved.Message()};
    }
    return kept;
}

int Salvage(std::unique_ptr<LogTables> tables, CommandStreams streams) {
    const std::string tablePath = tables->EventTablePath();
    streams.out << "the log " << tablePath << ".db is damaged (" << *tables->Damage()
                << "); saving the runs that can still be read\n";
    TablesResult<ReadEvents> read = ReadEventsOrSalvage(*tables, true, "repair");
    TablesResult<ScratchFolder> scratch = ScratchFolder::Make(tables->Folder());
    TablesResult<void> built = !read ? TablesResult<void>(read.Error())
                               : !scratch
                                   ? TablesResult<void>(scratch.Error())
                                   : BuildTable(scratch.Value().TablePath(), read.Value().events);
    if (!built) {
        streams.err << "pacebook-log: the log is as it was: " << built.Error().message << '\n';
        return EXIT_USAGE;
    }
    tables.reset(); // the damaged file is closed before it moves
    TablesResult<std::string> kept = PutBack(tablePath, scratch.Value().TablePath(), streams.out);
    if (!kept) {
        streams.err << "pacebook-log: the log is as it was: " << kept.Error().message << '\n';
        return EXIT_USAGE;
    }
    SayRenumbered(read.Value(), streams.out);
    streams.out << "kept the damaged file as " << kept.Value() << '\n'
                << "saved " << read.Value().events.size()
                << " runs in a new JOGTABLE.db with its totals rebuilt and checked; "
                << LostText(read.Value()) << " runs could not be read\n";
    return read.Value().eventsLost == 0 ? EXIT_DONE : EXIT_REFUSED;
}

bool IsThere(const std::string& fileName) {
    struct stat info {};
    return lstat(fileName.c_str(), &info) == 0;
}

// Why the tables cannot be copied into the folder, if they cannot: a backup never replaces a
// table file there, and one there may be the half of a backup that was stopped (killed, or the
// power lost) before its second table was copied, which is no backup and is said as such.
std::optional<std::string> WhyNotBackUpInto(const std::string& folder, bool hasLimits) {
    std::vector<std::string> there;
    std::vector<std::string> missing;
    bool isPartial = false;
    for (const std::string_view table : {EVENT_TABLE_NAME, LIMITS_TABLE_NAME}) {
        if (table == LIMITS_TABLE_NAME && !hasLimits) {
            continue;
        }
        const std::string name = std::string(table) + std::string(TABLE_FILE_SUFFIX);
        (IsThere(folder + name) ? there : missing).push_back(name);
        isPartial = isPartial || IsThere(folder + name + ".partial");
    }
    if (there.empty()) {
        return std::nullopt;
    }
    if (missing.empty() && !isPartial) {
        return folder + " already holds a copy of the log (" + there.front() +
               (there.size() > 1 ? " and " + there.back() : "") +
               "), and a backup never replaces one: give another folder, or remove that copy "
               "first";
    }
    return "the copy in " + folder + " is incomplete: it holds " + there.front() +
           (missing.empty() ? " and a table still being copied" : " but not " + missing.front()) +
           ", as a backup stopped before its end leaves it (or one made before the log had " +
           (missing.empty() ? "both tables" : missing.front()) +
           "), so it is not a whole copy of this log. Remove " + folder + there.front() +
           " (and any .partial file there) or give another folder, and back up again";
}

} // namespace

int CheckCommand(const std::string& directory, CommandStreams streams) {
    const std::unique_ptr<LogTables> tables =
        OpenTablesOrSay(directory, TablesUse::Reading, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    if (tables->Damage()) {
        streams.out << "the log " << tables->EventTablePath() << ".db is damaged ("
                    << *tables->Damage()
                    << "); `pacebook-log repair` saves the runs that can still be read\n";
        return EXIT_REFUSED;
    }
    return ReportCheck(*tables, streams);
}

int RepairCommand(const std::string& directory, CommandStreams streams) {
    std::unique_ptr<LogTables> tables =
        OpenTablesOrSay(directory, TablesUse::Repairing, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    // Said before the lock is taken, which in such a folder fails in less plain words.
    if (const std::optional<std::string> why = WhyFolderNotWritable(tables->Folder())) {
        streams.err << "pacebook-log: nothing was repaired: the folder " << tables->Folder()
                    << " cannot be written (" << *why
                    << "), and a repair writes a copy and the table there. Copy the folder "
                       "somewhere you may write and repair it there\n";
        return EXIT_USAGE;
    }
    TablesResult<WriteLock> lock = TakeWriteLock(tables->Folder(), tables->EventTablePath());
    if (!lock) {
        streams.err << "pacebook-log: " << lock.Error().message << '\n';
        return EXIT_USAGE;
    }
    if (tables->Damage()) {
        return Salvage(std::move(tables), streams);
    }
    tables.reset();
    // Opened again for writing: the rebuild writes to the table.
    tables = OpenTablesOrSay(directory, TablesUse::Writing, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    tables->HoldUntilClosed(std::move(lock).Value());
    return RebuildInPlace(*tables, streams);
}

int BackupCommand(const std::string& directory, const std::string& destination,
                  CommandStreams streams, bool salvages) {
    const std::unique_ptr<LogTables> tables =
        OpenTablesOrSay(directory, TablesUse::Reading, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    std::error_code error;
    std::filesystem::create_directories(destination, error);
    if (error || !std::filesystem::is_directory(destination)) {
        streams.err << "pacebook-log: cannot make the folder " << destination << ": "
                    << (error ? error.message() : "a file has that name") << '\n';
        return EXIT_USAGE;
    }
    if (std::filesystem::equivalent(destination, tables->Folder(), error)) {
        streams.err << "pacebook-log: " << destination
                    << " is the tables' own folder; give another one for the copy\n";
        return EXIT_USAGE;
    }
    if (const std::optional<std::string> why = WhyFolderNotWritable(destination)) {
        streams.err << "pacebook-log: no copy was made: the folder " << destination
                    << " cannot be written (" << *why << ")\n";
        return EXIT_USAGE;
    }
    const std::string folder = FolderPath(destination);
    const std::string suffix(TABLE_FILE_SUFFIX);
    const bool hasLimits = std::filesystem::exists(tables->LimitsTablePath() + suffix);
    if (const std::optional<std::string> why = WhyNotBackUpInto(folder, hasLimits)) {
        streams.err << "pacebook-log: no copy was made: " << *why << '\n';
        return EXIT_USAGE;
    }
    std::vector<TableFileCopy> copies;
    std::optional<ReadEvents> salvaged;
    if (tables->Damage()) {
        TablesResult<ReadEvents> read = ReadEventsOrSalvage(*tables, salvages, "backup");
        TablesResult<ScratchFolder> scratch = ScratchFolder::Make(folder);
        TablesResult<void> built =
            !read      ? TablesResult<void>(read.Error())
            : !scratch ? TablesResult<void>(scratch.Error())
                       : BuildTable(scratch.Value().TablePath(), read.Value().events);
        if (built) {
            for (const std::string& aside :
                 SetAsideStaleTableLogs(folder + std::string(EVENT_TABLE_NAME) + suffix)) {
                streams.out << "moved " << aside << " aside: it lay beside no table\n";
            }
            if (StoreOutcome moved = MoveTableFileIntoPlace(
                    scratch.Value().TablePath() + suffix,
                    folder + std::string(EVENT_TABLE_NAME) + suffix, "the copy");
                !moved) {
                built = TablesError{moved.Message()};
            }
        }
        if (!built) {
            streams.err << "pacebook-log: no copy was made: " << built.Error().message << '\n';
            return EXIT_USAGE;
        }
        salvaged = std::move(read).Value();
    } else {
        copies.push_back(
            {tables->EventTablePath(), folder + std::string(EVENT_TABLE_NAME) + suffix});
    }
    if (hasLimits) {
        copies.push_back(
            {tables->LimitsTablePath(), folder + std::string(LIMITS_TABLE_NAME) + suffix});
    }
    const StoreOutcome copied = BackUpTableFiles(copies);
    SayForeignLogs(streams.err);
    if (!copied) {
        if (salvaged) {
            std::remove((folder + "JOGTABLE.db").c_str());
        }
        streams.err << "pacebook-log: no copy was made: " << copied.Message() << '\n';
        return EXIT_USAGE;
    }
    streams.out << "copied " << (hasLimits ? "JOGTABLE.db and JOGUSER.db" : "JOGTABLE.db") << " to "
                << folder << " and checked the copies by opening them\n";
    if (!hasLimits) {
        streams.out << "(there is no JOGUSER.db beside JOGTABLE.db yet)\n";
    }
    return salvaged ? SaySalvage(*salvaged, streams.err) : EXIT_DONE;
}
