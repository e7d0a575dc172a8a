#include "log/Commands.h"
#include "log/InputFiles.h"
#include "log/LogTables.h"
#include "log/TextValues.h"
#include "log/WriteLock.h"

#include <algorithm>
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

// The runs to add: those not in the log yet, nor earlier in the same import.
TablesResult<std::vector<const Run*>> NewRuns(LogTables& tables, const Batch& batch,
                                              const ImportRequest& request, std::ostream& out,
                                              int64_t& skipped) {
    std::vector<const Run*> added;
    std::vector<EventRecord> seen;
    for (const Run& run : batch.runs) {
        const EventRecord event = EventOf(run);
        if (!request.allowsDuplicates) {
            TablesResult<bool> inLog = tables.HoldsRunLike(event);
            if (!inLog) {
                return inLog.Error();
            }
            const bool isRepeat = std::any_of(seen.begin(), seen.end(), [&](const auto& other) {
                return IsSameRun(other, event);
            });
            if (inLog.Value() || isRepeat) {
                out << "already in the log, skipped: " << RunLine(run) << '\n';
                ++skipped;
                continue;
            }
        }
        seen.push_back(event);
        added.push_back(&run);
    }
    return added;
}

void ReportProblems(const Batch& batch, std::ostream& err) {
    for (const InputProblem& problem : batch.problems) {
        err << problem.Text() << '\n';
    }
}

int AddRuns(LogTables& tables, const std::vector<const Run*>& runs, CommandStreams streams) {
    int64_t added = 0;
    for (const Run* run : runs) {
        TablesResult<EventRecord> inserted = tables.Insert(EventOf(*run));
        if (!inserted) {
            streams.err << "pacebook-log: stopped at " << run->origin << ": "
                        << inserted.Error().message << "\nThe " << added
                        << " runs before it were added. Importing the same files again adds the "
                           "rest, since runs already in the log are skipped.\n";
            return EXIT_USAGE;
        }
        ++added;
    }
    streams.out << "added " << added << " runs";
    return EXIT_DONE;
}

} // namespace

int ImportCommand(const std::string& directory, const ImportRequest& request,
                  CommandStreams streams) {
    const std::unique_ptr<LogTables> tables = OpenTablesOrSay(directory, streams.err);
    if (!tables) {
        return EXIT_USAGE;
    }
    std::optional<TablesResult<pb::InstanceLock>> lock;
    if (!request.isDryRun) {
        lock.emplace(TakeWriteLock(tables->Folder()));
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
