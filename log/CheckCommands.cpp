#include "log/Commands.h"
#include "log/LogTables.h"
#include "log/WriteLock.h"
#include "store/TotalsCheck.h"
#include "store/TotalsRebuild.h"
#include "store/engine/TableBackup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace {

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

// A name beside the table that no file has yet: JOGTABLE.db.before-repair-20240305-063000.
std::string RepairCopyName(const LogTables& tables) {
    std::string stamp = "now";
    if (const auto now = pb::GetLocalDateTime()) {
        std::array<char, 32> text{};
        const auto& at = now.Value();
        std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d", at.year, at.month,
                      at.day, at.hour, at.minute, at.second);
        stamp = text.data();
    }
    const std::string base = tables.EventTablePath() + ".db.before-repair-" + stamp;
    std::string name = base;
    for (int32_t suffix = 2; std::filesystem::exists(name); ++suffix) {
        name = base + "-" + std::to_string(suffix);
    }
    return name;
}

} // namespace

int CheckCommand(const std::string& directory, CommandStreams streams) {
    const std::unique_ptr<LogTables> tables = OpenTablesOrSay(directory, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    return ReportCheck(*tables, streams);
}

int RepairCommand(const std::string& directory, CommandStreams streams) {
    const std::unique_ptr<LogTables> tables = OpenTablesOrSay(directory, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    TablesResult<pb::InstanceLock> lock = TakeWriteLock(tables->Folder());
    if (!lock) {
        streams.err << "pacebook-log: " << lock.Error().message << '\n';
        return EXIT_USAGE;
    }
    const std::string copyName = RepairCopyName(*tables);
    const std::array<engine::TableCopy, 1> copy = {
        engine::TableCopy{tables->EventTablePath(), copyName}};
    if (engine::Status copied = engine::BackUpTables(copy); !copied) {
        streams.err << "pacebook-log: cannot copy the table before the repair, so nothing was "
                       "changed: "
                    << copied.Error().Message() << '\n';
        return EXIT_USAGE;
    }
    streams.out << "copied the table to " << copyName << '\n';
    const TotalsRebuild rebuild = RebuildTotals(tables->Store());
    if (!rebuild.outcome) {
        streams.err << "pacebook-log: cannot rebuild the totals, so they are as they were: "
                    << rebuild.outcome.Message() << '\n';
        return EXIT_USAGE;
    }
    streams.out << "rebuilt the totals of " << rebuild.events << " events (" << rebuild.rowsRemoved
                << " old total rows replaced)\n";
    return ReportCheck(*tables, streams);
}

int BackupCommand(const std::string& directory, const std::string& destination,
                  CommandStreams streams) {
    const std::unique_ptr<LogTables> tables = OpenTablesOrSay(directory, streams.err);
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
    const std::string folder = FolderPath(destination);
    const std::string suffix(TABLE_FILE_SUFFIX);
    std::vector<engine::TableCopy> copies = {
        {tables->EventTablePath(), folder + std::string(EVENT_TABLE_NAME) + suffix}};
    const bool hasLimits = std::filesystem::exists(tables->LimitsTablePath() + suffix);
    if (hasLimits) {
        copies.push_back(
            {tables->LimitsTablePath(), folder + std::string(LIMITS_TABLE_NAME) + suffix});
    }
    if (engine::Status copied = engine::BackUpTables(copies); !copied) {
        streams.err << "pacebook-log: no copy was made: " << copied.Error().Message() << '\n';
        return EXIT_USAGE;
    }
    streams.out << "copied " << (hasLimits ? "JOGTABLE.db and JOGUSER.db" : "JOGTABLE.db") << " to "
                << folder << " and checked the copies by opening them\n";
    if (!hasLimits) {
        streams.out << "(there is no JOGUSER.db beside JOGTABLE.db yet)\n";
    }
    return EXIT_DONE;
}
