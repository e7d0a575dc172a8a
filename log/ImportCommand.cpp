#include "log/Commands.h"
#include "log/InputFiles.h"
#include "log/LogTables.h"
#include "log/TextValues.h"
#include "log/WriteLock.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

struct Batch {
    std::vector<Run> runs;
    std::vector<InputProblem> problems;
    bool hasEnvironmentProblem = false;
};

Batch ReadAll(const ImportRequest& request) {
    Batch batch;
    for (const std::string& path : request.files) {
        FileRuns file = ReadInputFile(path, request.gpsbabel);
        for (InputProblem& problem : file.problems) {
            batch.hasEnvironmentProblem |= problem.kind == ProblemKind::Environment;
            batch.problems.push_back(std::move(problem));
        }
        for (Run& run : file.runs) {
            batch.runs.push_back(std::move(run));
        }
    }
    return batch;
}

std::string RunLine(const Run& run) {
    std::string line = DateText(run.year, run.month, run.day) + "  " + ExactNumber(run.seconds) +
                       " s  " + FixedNumber(run.miles, 3) + " mi";
    if (!run.route.empty()) {
        line += "  " + run.route;
    }
    return line + "  (" + run.origin + ")";
}

bool IsSameRun(const EventRecord& a, const EventRecord& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day &&
           IsSameFigure(a.seconds, b.seconds) && IsSameFigure(a.miles, b.miles);
}

// The runs of an import taken so far, by day, to find a run given twice.
using DayKey = std::array<int32_t, 3>;
using RunsByDay = std::map<DayKey, std::vector<EventRecord>>;

bool IsRepeat(const RunsByDay& taken, const EventRecord& event) {
    const auto day = taken.find({event.year, event.month, event.day});
    return day != taken.end() &&
           std::any_of(day->second.begin(), day->second.end(),
                       [&](const auto& other) { return IsSameRun(other, event); });
}

// The runs to add: those not in the log yet, nor earlier in the same import.
TablesResult<std::vector<const Run*>> NewRuns(LogTables& tables, const Batch& batch,
                                              const ImportRequest& request, std::ostream& out,
                                              int64_t& skipped) {
    std::vector<const Run*> added;
    RunsByDay taken;
    for (const Run& run : batch.runs) {
        const EventRecord event = EventOf(run);
        if (!request.allowsDuplicates) {
            TablesResult<bool> inLog = tables.HoldsRunLike(event);
            if (!inLog) {
                return inLog.Error();
            }
            if (inLog.Value() || IsRepeat(taken, event)) {
                out << "already in the log, skipped: " << RunLine(run) << '\n';
                ++skipped;
                continue;
            }
            taken[{event.year, event.month, event.day}].push_back(event);
        }
        added.push_back(&run);
    }
    return added;
}

void ReportProblems(const Batch& batch, std::ostream& err) {
    for (const InputProblem& problem : batch.problems) {
        err << problem.Text() << '\n';
    }
}

// All the runs in one group of changes: every one with its totals, or none.
int AddRuns(LogTables& tables, const std::vector<const Run*>& runs, CommandStreams streams) {
    for (const Run* run : runs) {
        TablesResult<EventRecord> inserted = tables.Insert(EventOf(*run));
        if (!inserted) {
            streams.err << "pacebook-log: stopped at " << run->origin << ": "
                        << inserted.Error().message << "\nNothing was imported.\n";
            return EXIT_USAGE;
        }
    }
    if (TablesResult<void> committed = tables.CommitGroup(); !committed) {
        streams.err << "pacebook-log: " << committed.Error().message << "\nNothing was imported.\n";
        return EXIT_USAGE;
    }
    streams.out << "added " << runs.size() << " runs";
    return EXIT_DONE;
}

} // namespace

int ImportCommand(const std::string& directory, const ImportRequest& request,
                  CommandStreams streams) {
    const std::unique_ptr<LogTables> tables = OpenTablesOrSay(directory, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    std::optional<TablesResult<WriteLock>> lock;
    if (!request.isDryRun) {
        lock.emplace(TakeWriteLock(tables->Folder(), tables->EventTablePath()));
        if (!*lock) {
            streams.err << "pacebook-log: " << lock->Error().message << '\n';
            return EXIT_USAGE;
        }
    }
    const Batch batch = ReadAll(request);
    ReportProblems(batch, streams.err);
    if (batch.hasEnvironmentProblem || (!batch.problems.empty() && !request.skipsBad)) {
        streams.err << "pacebook-log: " << batch.problems.size()
                    << (batch.problems.size() == 1 ? " problem" : " problems")
                    << " in the input, so nothing was imported";
        if (!batch.hasEnvironmentProblem) {
            streams.err << " (--skip-bad takes the " << batch.runs.size() << " good runs)";
        }
        streams.err << '\n';
        return batch.hasEnvironmentProblem ? EXIT_USAGE : EXIT_REFUSED;
    }
    if (!request.isDryRun) {
        // The duplicate check reads inside the group, so nothing can come between it and the
        // inserts; the group ends with the tables when the import stops early.
        if (TablesResult<void> begun = tables->BeginGroup(); !begun) {
            streams.err << "pacebook-log: " << begun.Error().message << '\n';
            return EXIT_USAGE;
        }
    }
    int64_t skipped = 0;
    TablesResult<std::vector<const Run*>> runs =
        NewRuns(*tables, batch, request, streams.out, skipped);
    if (!runs) {
        streams.err << "pacebook-log: " << runs.Error().message << '\n';
        return EXIT_USAGE;
    }
    int code = EXIT_DONE;
    if (request.isDryRun) {
        for (const Run* run : runs.Value()) {
            streams.out << "would add: " << RunLine(*run) << '\n';
        }
        streams.out << "dry run: " << runs.Value().size() << " runs would be added";
    } else {
        code = AddRuns(*tables, runs.Value(), streams);
        if (code != EXIT_DONE) {
            return code;
        }
    }
    streams.out << ", " << skipped << " already in the log skipped";
    if (!batch.problems.empty()) {
        streams.out << ", " << batch.problems.size() << " bad skipped";
    }
    streams.out << (request.isDryRun ? "; nothing was written\n" : "\n");
    return code;
}
