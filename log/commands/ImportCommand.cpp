#include "log/commands/Commands.h"
#include "log/logfiles/ImportMemory.h"
#include "log/logfiles/LastRun.h"
#include "log/logfiles/LimitsTableCheck.h"
#include "log/logfiles/LogTables.h"
#include "log/logfiles/WriteLock.h"
#include "log/readers/InputFiles.h"
#include "log/readers/Run.h"
#include "log/readers/TextValues.h"
#include "store/RunBounds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>

namespace {

// More problems (or runs already in the log) than these are counted, not listed, so the first
// ones stay on the screen.
constexpr size_t MOST_PROBLEM_LINES = 20;
// Work that takes longer than this shows how far it has come, on a terminal.
constexpr std::chrono::milliseconds PROGRESS_AFTER{1000};
constexpr std::chrono::milliseconds PROGRESS_EVERY{200};

// One line on the terminal, written over, saying how far a long import has come.
class Progress {
  public:
    Progress(std::ostream& err, bool isShown) : err_(err), isShown_(isShown) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { Clear(); }

    void Show(std::string_view what, size_t done, size_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (!isShown_ || now - start_ < PROGRESS_AFTER || now - lastShown_ < PROGRESS_EVERY) {
            return;
        }
        lastShown_ = now;
        std::string line =
            std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total) + "...";
        width_ = std::max(width_, line.size());
        err_ << '\r' << line << std::string(width_ - line.size(), ' ') << std::flush;
    }
    void Clear() {
        if (width_ > 0) {
            err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
            width_ = 0;
        }
    }

  private:
    std::ostream& err_;
    bool isShown_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastShown_{};
    size_t width_ = 0;
};

struct Batch {
    std::vector<Run> runs;
    std::vector<InputProblem> problems;
    bool hasEnvironmentProblem = false;
    std::vector<std::string> notes; // what the readers noticed, each naming its file or folder
    ImportNotes changes;            // the sports skipped and the texts shortened
    int64_t filesImportedBefore = 0;
    int64_t filesWithoutActivity = 0;
    std::vector<std::string> filesToRemember; // content hashes of the files taken whole
    int64_t unlikelyRuns = 0;                 // among the problems
};

// "1 run", "2 runs".
std::string Counted(size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string Counted(int64_t count, std::string_view one, std::string_view many) {
    return Counted(static_cast<size_t>(count), one, many);
}

void AddProblem(Batch& batch, InputProblem problem) {
    batch.hasEnvironmentProblem |= problem.kind == ProblemKind::Environment;
    batch.problems.push_back(std::move(problem));
}

// "unlikely: 1e-300 s for 3.107 mi, 0:00 a mile, a time under a second for a distance".
std::string UnlikelyText(const Run& run, UnlikelyRun unlikely) {
    return "unlikely: " + ExactNumber(run.seconds) + " s for " + FixedNumber(run.miles, 3) +
           " mi, " + PaceText(run.seconds, run.miles) + " a mile, " +
           std::string(UnlikelyRunText(unlikely)) + " (--accept-unlikely takes it as it is)";
}

// A run the entry screen would ask about before storing it goes in only when the runner said
// so: otherwise it is a problem of its line, so the import stops, or with --skip-bad leaves it
// out (and its file is read again next time).
int64_t SetAsideUnlikely(FileRuns& file) {
    int64_t unlikelyRuns = 0;
    std::vector<Run> likely;
    for (Run& run : file.runs) {
        const std::optional<UnlikelyRun> unlikely = UnlikelyRunOf(run.seconds, run.miles);
        if (unlikely && !run.isOtherSport) {
            file.problems.push_back({run.origin, UnlikelyText(run, *unlikely)});
            ++unlikelyRuns;
        } else {
            likely.push_back(std::move(run));
        }
    }
    file.runs = std::move(likely);
    return unlikelyRuns;
}

void AddFile(Batch& batch, InputFile input, const ImportRequest& request) {
    if (!request.acceptsUnlikely) {
        batch.unlikelyRuns += SetAsideUnlikely(input.file);
    }
    if (input.file.problems.empty() && input.file.notes.skipped.Total() == 0 &&
        !input.holdsNoActivity && !input.contentHash.empty()) {
        batch.filesToRemember.push_back(input.contentHash);
    }
    for (InputProblem& problem : input.file.problems) {
        AddProblem(batch, std::move(problem));
    }
    for (Run& run : input.file.runs) {
        batch.runs.push_back(std::move(run));
    }
    batch.notes.insert(batch.notes.end(), input.notes.begin(), input.notes.end());
    batch.changes.Add(input.file.notes);
}

// Every file given or found in the folders given, but those an earlier import took whole.
Batch ReadAll(const ImportRequest& request, const ImportMemory& memory, Progress& progress) {
    Batch batch;
    InputList list = GatherInputFiles(request.files);
    batch.notes = std::move(list.notes);
    for (InputProblem& problem : list.problems) {
        AddProblem(batch, std::move(problem));
    }
    for (size_t index = 0; index < list.files.size(); ++index) {
        progress.Show("reading file", index + 1, list.files.size());
        InputFile input = ReadInputFile(list.files[index], {request.csv, list.isInFolder[index]});
        batch.filesWithoutActivity += input.holdsNoActivity ? 1 : 0;
        if (!input.contentHash.empty() && !request.allowsDuplicates &&
            memory.Holds(input.contentHash)) {
            ++batch.filesImportedBefore;
            continue;
        }
        AddFile(batch, std::move(input), request);
    }
    return batch;
}

void ReportNotes(const Batch& batch, std::ostream& out) {
    for (const std::string& note : batch.notes) {
        out << note << '\n';
    }
}

std::string RunLine(const Run& run) {
    const CalendarDate date = FileDateOf(run.year, run.month, run.day);
    std::string line = DateText(date.year, date.month, date.day) + "  " + ExactNumber(run.seconds) +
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
                                              int64_t& skipped, Progress& progress) {
    std::vector<const Run*> added;
    RunsByDay taken;
    for (const Run& run : batch.runs) {
        progress.Show("checking run", added.size() + static_cast<size_t>(skipped) + 1,
                      batch.runs.size());
        const EventRecord event = EventOf(run);
        if (!request.allowsDuplicates) {
            TablesResult<bool> inLog = tables.HoldsRunLike(event);
            if (!inLog) {
                return inLog.Error();
            }
            if (inLog.Value() || IsRepeat(taken, event)) {
                if (static_cast<size_t>(skipped) < MOST_PROBLEM_LINES) {
                    out << "already in the log, skipped: " << RunLine(run) << '\n';
                }
                ++skipped;
                continue;
            }
            taken[{event.year, event.month, event.day}].push_back(event);
        }
        added.push_back(&run);
    }
    if (static_cast<size_t>(skipped) > MOST_PROBLEM_LINES) {
        out << "and " << skipped - static_cast<int64_t>(MOST_PROBLEM_LINES)
            << " more already in the log\n";
    }
    return added;
}

void ReportProblems(const Batch& batch, std::ostream& err) {
    const size_t listed = std::min(batch.problems.size(), MOST_PROBLEM_LINES);
    for (size_t index = 0; index < listed; ++index) {
        err << batch.problems[index].Text() << '\n';
    }
    if (batch.problems.size() > listed) {
        err << "and " << Counted(batch.problems.size() - listed, "more problem", "more problems")
            << '\n';
    }
}

// What the import left out or changed: ", skipped 41 rides, 12 walks, 2 files already imported,
// 3 routes shortened (...)".
std::string NotesText(const Batch& batch) {
    std::string skipped = batch.changes.skipped.Text();
    if (batch.filesImportedBefore > 0) {
        skipped += (skipped.empty() ? "" : ", ") +
                   Counted(batch.filesImportedBefore, "file", "files") + " already imported";
    }
    std::string text = skipped.empty() ? "" : ", skipped " + skipped;
    if (batch.filesWithoutActivity > 0) {
        text += ", passed over " + Counted(batch.filesWithoutActivity, "file", "files") +
                " of the folders without an activity (routes, settings, monitoring)";
    }
    if (batch.changes.routesCut > 0) {
        text += ", " + Counted(batch.changes.routesCut, "route", "routes") +
                " shortened (the full name starts the description)";
    }
    if (batch.changes.descriptionsCut > 0) {
        text += ", " + Counted(batch.changes.descriptionsCut, "description", "descriptions") +
                " cut to fit";
    }
    for (const std::string& unit : batch.changes.unitsTaken) {
        text += ", distances of " + unit;
    }
    return text;
}

// How to have what was skipped taken after all, when something was.
void ReportHints(const Batch& batch, std::ostream& out) {
    std::vector<std::string_view> hints;
    if (batch.changes.skipped.Total() > 0) {
        hints.push_back("only runs are imported; --all-sports takes the other sports");
    }
    if (batch.filesImportedBefore > 0) {
        hints.push_back("--allow-duplicates reads the files already imported again");
    }
    for (size_t index = 0; index < hints.size(); ++index) {
        out << (index == 0 ? "(" : "; ") << hints[index];
    }
    if (!hints.empty()) {
        out << ")\n";
    }
}

// All the runs in one group of changes: every one with its totals, or none.
int AddRuns(LogTables& tables, const std::vector<const Run*>& runs, CommandStreams streams,
            Progress& progress) {
    for (size_t index = 0; index < runs.size(); ++index) {
        progress.Show("adding run", index + 1, runs.size());
        const Run* run = runs[index];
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
    progress.Clear();
    streams.out << "added " << Counted(runs.size(), "run", "runs");
    return EXIT_DONE;
}

// The run that becomes the summary's last run: the latest of the import (the last given of its
// day) when no run already in the log is later.
const Run* NewLastRun(const std::vector<const Run*>& added,
                      const std::optional<std::array<int32_t, 3>>& latestBefore) {
    const Run* latest = nullptr;
    for (const Run* run : added) {
        if (latest == nullptr || DayOf(*run) >= DayOf(*latest)) {
            latest = run;
        }
    }
    if (latest == nullptr || (latestBefore && DayOf(*latest) < *latestBefore)) {
        return nullptr;
    }
    return latest;
}

// After the runs are in: the last run, and the files to skip next time. Neither undoes the
// import when it fails, so each failure is said as what is left undone, and the import does not
// end as done.
int AfterImport(LogTables& tables, const Batch& batch, ImportMemory& memory, const Run* lastRun,
                CommandStreams streams) {
    int code = EXIT_DONE;
    if (lastRun != nullptr) {
        TablesResult<void> set = SetLastRun(tables, {lastRun->seconds, lastRun->miles});
        SayForeignLogs(streams.err);
        if (!set) {
            streams.err << "pacebook-log: the runs were added, but " << set.Error().message
                        << "; the summary's last run is still the one before\n";
            code = EXIT_USAGE;
        } else {
            streams.out << "the summary's last run is now " << RunLine(*lastRun) << '\n';
        }
    }
    if (TablesResult<void> kept = memory.Remember(batch.filesToRemember); !kept) {
        streams.err << "pacebook-log: the runs were added, but " << kept.Error().message
                    << "; the next import of these files reads them again\n";
        code = EXIT_USAGE;
    }
    return code;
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
        tables->HoldUntilClosed(std::move(*lock).Value());
    }
    TablesResult<ImportMemory> memory = ImportMemory::Load(tables->Folder());
    if (!memory) {
        streams.err << "pacebook-log: " << memory.Error().message << '\n';
        return EXIT_USAGE;
    }
    Progress progress(streams.progress != nullptr ? *streams.progress : streams.err,
                      request.showsProgress);
    const Batch batch = ReadAll(request, memory.Value(), progress);
    progress.Clear();
    ReportNotes(batch, streams.out);
    ReportProblems(batch, streams.err);
    if (batch.hasEnvironmentProblem || (!batch.problems.empty() && !request.skipsBad)) {
        streams.err << "pacebook-log: " << Counted(batch.problems.size(), "problem", "problems")
                    << " in the input, so nothing was imported";
        if (!batch.hasEnvironmentProblem && !batch.runs.empty()) {
            streams.err << " (--skip-bad takes the "
                        << Counted(batch.runs.size(), "good run", "good runs") << ")";
        }
        streams.err << '\n';
        if (!batch.hasEnvironmentProblem && batch.unlikelyRuns > 0) {
            streams.err << "pacebook-log: "
                        << Counted(batch.unlikelyRuns, "run is unlikely", "runs are unlikely")
                        << " (faster than 3:30 or slower than 60:00 a mile, longer than 24 "
                           "hours, or under a second): --accept-unlikely takes them as they are, "
                           "--skip-bad leaves them out\n";
        }
        return batch.hasEnvironmentProblem ? EXIT_USAGE : EXIT_REFUSED;
    }
    TablesResult<std::optional<std::array<int32_t, 3>>> latestBefore = LatestDay(*tables);
    if (!latestBefore) {
        streams.err << "pacebook-log: " << latestBefore.Error().message << '\n';
        return EXIT_USAGE;
    }
    if (!request.isDryRun) {
        TablesResult<std::string> limits = PrepareLimitsTable(*tables);
        if (!limits) {
            streams.err << "pacebook-log: " << limits.Error().message << '\n';
            return EXIT_USAGE;
        }
        if (!limits.Value().empty()) {
            streams.out << limits.Value() << '\n';
        }
        // The duplicate check reads inside the group, so nothing can come between it and the
        // inserts; the group ends with the tables when the import stops early.
        if (TablesResult<void> begun = tables->BeginGroup(); !begun) {
            streams.err << "pacebook-log: " << begun.Error().message << '\n';
            return EXIT_USAGE;
        }
    }
    int64_t skipped = 0;
    TablesResult<std::vector<const Run*>> runs =
        NewRuns(*tables, batch, request, streams.out, skipped, progress);
    if (!runs) {
        streams.err << "pacebook-log: " << runs.Error().message << '\n';
        return EXIT_USAGE;
    }
    int code = EXIT_DONE;
    if (request.isDryRun) {
        for (const Run* run : runs.Value()) {
            streams.out << "would add: " << RunLine(*run) << '\n';
        }
        streams.out << "dry run: " << Counted(runs.Value().size(), "run", "runs")
                    << " would be added";
    } else {
        code = AddRuns(*tables, runs.Value(), streams, progress);
        if (code != EXIT_DONE) {
            return code;
        }
    }
    streams.out << ", " << skipped << " already in the log skipped";
    if (batch.problems.size() > static_cast<size_t>(batch.unlikelyRuns)) {
        streams.out << ", " << batch.problems.size() - static_cast<size_t>(batch.unlikelyRuns)
                    << " bad skipped";
    }
    if (batch.unlikelyRuns > 0) {
        streams.out << ", " << Counted(batch.unlikelyRuns, "unlikely run", "unlikely runs")
                    << " left out";
    }
    streams.out << NotesText(batch);
    streams.out << (request.isDryRun ? "; nothing was written\n" : "\n");
    ReportHints(batch, streams.out);
    if (!request.isDryRun) {
        code = AfterImport(*tables, batch, memory.Value(),
                           NewLastRun(runs.Value(), latestBefore.Value()), streams);
    }
    return code;
}
