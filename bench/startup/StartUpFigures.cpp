// Measures the program's start-up: the time from starting the process to the notice's first
// frame, and the peak memory (/usr/bin/time -v), on the headless backend and under an Xvfb of its
// own, each run several times in one directory (the first run makes the tables, the later ones
// open them). Under Xvfb the program runs by turns with the bare SDL window probe, the floor, and
// the ratio of the two medians is printed with the load average around the runs. Also one whole
// session under Xvfb (notice, main menu, help, Alt+F4) for its peak memory.
//
// Then the same seen from outside: the time from starting the process until a pixel of the
// notice's navy panel is on the X server, polled from another connection, by turns with a bare
// SDL window that draws the same panel (and links SDL alone), with a log of 100,000 runs beside
// the program and without one.
//
// Last, where the time goes: the milestones on the way to the first frame (the libraries loaded,
// SDL's video started, the window made and shown, the first events taken, the window's surface,
// the present), for the bare panel and the program by turns.
//
//   pb_startup_figures [pairs]     (at least 10)

#include "bench/startup/PixelWatch.h"
#include "bench/store/StoreBenchTable.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pb::testing::RunCommand;

// Fewer pairs than this give a median that one slow moment of the machine can move.
constexpr int MINIMUM_PAIRS = 10;

struct Figures {
    double firstFrameMs = 0.0;
    long maxResidentKb = 0;
};

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::optional<double> FirstFrame(const std::string& output) {
    const size_t at = output.find("first frame ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::atof(output.c_str() + at + 12);
}

long MaxResidentKb(const fs::path& timeReport) {
    std::ifstream report(timeReport);
    const std::string key = "Maximum resident set size (kbytes): ";
    for (std::string line; std::getline(report, line);) {
        if (const size_t at = line.find(key); at != std::string::npos) {
            return std::atol(line.c_str() + at + key.size());
        }
    }
    return -1;
}

// Runs the command under /usr/bin/time; env sets the rest of the environment for the command
// alone, so nothing preloaded slows /usr/bin/time itself.
std::optional<Figures> Measure(const std::vector<std::string>& command,
                               const std::vector<std::string>& environment,
                               const fs::path& scratch) {
    const fs::path report = scratch / "time.txt";
    std::vector<std::string> argv = {"/usr/bin/time", "-v", "-o", report.string(), "env"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), command.begin(), command.end());
    const long long spawnedAt = NowNanoseconds();
    const pb::testing::CommandResult result =
        RunCommand(argv, {"PB_SPAWNED_AT_NS=" + std::to_string(spawnedAt)});
    const std::optional<double> firstFrame = FirstFrame(result.output);
    if (result.exitCode != 0 || !firstFrame) {
        std::fprintf(stderr, "run failed (%d): %s\n", result.exitCode, result.output.c_str());
        return std::nullopt;
    }
    return Figures{*firstFrame, MaxResidentKb(report)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

struct Summary {
    double firstRunMs = 0.0;
    std::vector<double> laterMs;
    long peakKb = 0;
};

Summary Summarise(const std::vector<Figures>& runs) {
    Summary summary;
    for (size_t i = 0; i < runs.size(); ++i) {
        summary.peakKb = std::max(summary.peakKb, runs[i].maxResidentKb);
        if (i == 0) {
            summary.firstRunMs = runs[i].firstFrameMs;
        } else {
            summary.laterMs.push_back(runs[i].firstFrameMs);
        }
    }
    return summary;
}

void Print(const char* name, const std::vector<Figures>& runs) {
    if (runs.size() < 2) {
        std::printf("%-28s too few figures (%zu runs)\n", name, runs.size());
        return;
    }
    const Summary summary = Summarise(runs);
    const auto [fastest, slowest] =
        std::minmax_element(summary.laterMs.begin(), summary.laterMs.end());
    std::printf("%-28s first run %6.1f ms; later runs median %6.1f ms (%5.1f .. %5.1f); "
                "peak memory %5.1f MB\n",
                name, summary.firstRunMs, Median(summary.laterMs), *fastest, *slowest,
                static_cast<double>(summary.peakKb) / 1024.0);
}

std::vector<Figures> Repeat(int runs, const std::vector<std::string>& command,
                            const std::vector<std::string>& environment, const fs::path& scratch) {
    std::vector<Figures> figures;
    for (int i = 0; i < runs; ++i) {
        if (std::optional<Figures> one = Measure(command, environment, scratch)) {
            figures.push_back(*one);
        }
    }
    return figures;
}

struct Contender {
    std::vector<std::string> command;
    std::vector<std::string> environment;
    std::vector<Figures> runs;
};

// The load of a shared machine changes by the second, so the two are run by turns, each once
// before the pairs (the program's first run makes its tables), and each pair starts with the other
// one than the pair before it.
void RunInPairs(int pairs, Contender& floor, Contender& program, const fs::path& scratch) {
    for (int i = -1; i < pairs; ++i) {
        Contender& first = i % 2 == 0 ? program : floor;
        Contender& second = &first == &floor ? program : floor;
        for (Contender* one : {&first, &second}) {
            if (std::optional<Figures> figures = Measure(one->command, one->environment, scratch)) {
                one->runs.push_back(*figures);
            }
        }
    }
}

std::string LoadAverage() {
    double load[3] = {};
    if (getloadavg(load, 3) != 3) {
        return "unknown";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", load[0], load[1], load[2]);
    return text;
}

void PrintRatio(const Contender& floor, const Contender& program) {
    const Summary floorSummary = Summarise(floor.runs);
    const Summary programSummary = Summarise(program.runs);
    if (floorSummary.laterMs.empty() || programSummary.laterMs.empty()) {
        std::printf("no ratio: runs failed\n");
        return;
    }
    const double floorMedian = Median(floorSummary.laterMs);
    const double programMedian = Median(programSummary.laterMs);
    std::printf("ratio of medians over %zu and %zu runs by turns: %.2f (%.1f ms / %.1f ms)\n",
                programSummary.laterMs.size(), floorSummary.laterMs.size(),
                programMedian / floorMedian, programMedian, floorMedian);
}

// Notice, main menu, help, then Alt+F4: the peak memory of a short ordinary session.
long WholeSession(const std::string& display, const fs::path& program, const fs::path& scratch) {
    const fs::path report = scratch / "session.txt";
    std::string whyNot;
    std::optional<pb::testing::ChildProcess> run = pb::testing::ChildProcess::Start(
        {{"/usr/bin/time", "-v", "-o", report.string(), program.string()},
         {"DISPLAY=" + display},
         program.parent_path().string()},
        whyNot);
    pb::testing::XDriver x(display);
    const std::optional<uint64_t> window =
        run ? x.WaitForWindow("Pace Book for Windows", 10s) : std::nullopt;
    if (!window) {
        return -1;
    }
    std::this_thread::sleep_for(300ms);
    x.Focus(*window);
    x.Key("Return");
    x.Key("Return");
    x.Key("F1");
    x.WaitForWindow("Pace Book Help - Main Menu", 10s);
    x.Focus(*window);
    x.Key("alt+F4");
    return run->Wait(10s) == 0 ? MaxResidentKb(report) : -1;
}

// The panel's pixel at whole-window (100, 60) of the main window at home on a bare server.
constexpr int32_t PANEL_SCREEN_X = 104;
constexpr int32_t PANEL_SCREEN_Y = 76;
constexpr uint32_t NAVY_PIXEL = 0x000080;

// The bench table's two files, closed, copied beside a copy of the program.
void PlaceLogOfRuns(const fs::path& place) {
    BenchTable& table = TheBenchTable();
    StoreCommand(EVENT_TABLE, STORE_CLOSE, table.status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, table.status);
    StoreCommand(0, STORE_STOP, table.status);
    for (const char* file : {"JOGTABLE.db", "JOGUSER.db"}) {
        fs::copy_file(table.directory.Path() / file, place / file);
    }
    RemoveBenchTable();
}

struct OutsideContender {
    const char* name;
    pb::testing::ChildProcess::Options options;
    std::vector<double> ms;
};

void PrintOutside(const OutsideContender& one, double floorMedian) {
    if (one.ms.empty()) {
        std::printf("%-34s no figures\n", one.name);
        return;
    }
    const auto [fastest, slowest] = std::minmax_element(one.ms.begin(), one.ms.end());
    const double median = Median(one.ms);
    std::printf("%-34s median %6.1f ms (%5.1f .. %5.1f) over %zu runs; ratio %.2f\n", one.name,
                median, *fastest, *slowest, one.ms.size(), median / floorMedian);
}

// Each round runs every contender once, starting one further along than the round before, and
// one round before the figures lets each make its tables and warm the caches.
void MeasureFromOutside(int rounds, const std::string& display, const fs::path& program,
                        const fs::path& withLog) {
    std::unique_ptr<bench::PixelWatch> watch = bench::PixelWatch::Open(display);
    if (!watch) {
        std::printf("outside: cannot open the display\n");
        return;
    }
    const std::vector<std::string> environment = {"DISPLAY=" + display};
    std::vector<OutsideContender> contenders = {
        {"bare SDL panel (floor), outside", {{PB_BARE_PANEL}, environment, ""}, {}},
        {"Pace Book, outside", {{(program / "pacebook").string()}, environment, program}, {}},
        {"Pace Book, 100,000 runs, outside",
         {{(withLog / "pacebook").string()}, environment, withLog},
         {}},
    };
    std::printf("load average before: %s\n", LoadAverage().c_str());
    for (int round = -1; round < rounds; ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            OutsideContender& one =
                contenders[(i + static_cast<size_t>(std::max(round, 0))) % contenders.size()];
            const std::optional<bench::OutsideRun> run = bench::TimeUntilPixel(
                *watch, PANEL_SCREEN_X, PANEL_SCREEN_Y, NAVY_PIXEL, one.options, 10s);
            if (!run) {
                std::fprintf(stderr, "%s: the panel never showed\n", one.name);
            } else if (round >= 0) {
                one.ms.push_back(run->toPixelMs);
            }
        }
    }
    std::printf("load average after:  %s\n", LoadAverage().c_str());
    const double floorMedian = contenders[0].ms.empty() ? 1.0 : Median(contenders[0].ms);
    for (const OutsideContender& one : contenders) {
        PrintOutside(one, floorMedian);
    }
}

// The milestones the preloaded timing library reports on the way to the notice's first frame.
using Milestones = std::map<std::string, std::vector<double>>;

void AddMilestones(const std::string& output, Milestones& milestones) {
    const size_t at = output.find("first frame ");
    const size_t listed = output.find(';', at);
    if (at == std::string::npos || listed == std::string::npos) {
        return;
    }
    milestones["first frame"].push_back(std::atof(output.c_str() + at + 12));
    std::istringstream line(output.substr(listed + 1, output.find('\n', listed) - listed - 1));
    for (std::string one; line >> one;) {
        if (const size_t equals = one.find('='); equals != std::string::npos) {
            milestones[one.substr(0, equals)].push_back(std::atof(one.c_str() + equals + 1));
        }
    }
}

std::optional<double> MedianOf(const Milestones& milestones, const char* name) {
    const auto found = milestones.find(name);
    return found == milestones.end() ? std::nullopt : std::optional(Median(found->second));
}

void PrintMilestone(const char* name, const Milestones& floor, const Milestones& program) {
    std::printf("  %-14s", name);
    const std::optional<double> floorMedian = MedianOf(floor, name);
    const std::optional<double> programMedian = MedianOf(program, name);
    for (const std::optional<double>& median : {floorMedian, programMedian}) {
        if (median) {
            std::printf(" %6.2f", *median);
        } else {
            std::printf("      -");
        }
    }
    if (floorMedian && programMedian) {
        std::printf("  %+6.2f", *programMedian - *floorMedian);
    }
    std::printf("\n");
}

// Where the time goes: the bare panel and the program by turns, each with the timing library
// preloaded and ended at its first frame, and the median of each milestone after the start. The
// program's own work lies between the milestones it passes later than the panel does.
void MeasureMilestones(int pairs, const std::string& display, const fs::path& program) {
    const std::string preload = std::string("LD_PRELOAD=") + PB_FIRST_FRAME_PRELOAD;
    const std::vector<std::string> environment = {"DISPLAY=" + display, preload,
                                                  "PB_EXIT_AT_NOTICE=1"};
    Milestones floor;
    Milestones paceBook;
    for (int i = 0; i < pairs; ++i) {
        for (const bool isFloor : {i % 2 == 0, i % 2 != 0}) {
            std::vector<std::string> argv = {"env"};
            argv.insert(argv.end(), environment.begin(), environment.end());
            argv.push_back(isFloor ? PB_BARE_PANEL : (program / "pacebook").string());
            const long long spawnedAt = NowNanoseconds();
            const pb::testing::CommandResult result =
                RunCommand(argv, {"PB_SPAWNED_AT_NS=" + std::to_string(spawnedAt)});
            AddMilestones(result.output, isFloor ? floor : paceBook);
        }
    }
    std::printf("milestones, ms after the start (medians over %d runs each):\n", pairs);
    std::printf("  %-14s  panel program  difference\n", "");
    for (const char* name : {"loaded", "video-start", "video-up", "window-made", "window-shown",
                             "first-events", "last-events", "surface", "present", "first frame"}) {
        PrintMilestone(name, floor, paceBook);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(MINIMUM_PAIRS, std::atoi(argv[1])) : MINIMUM_PAIRS;
    const TemporaryDirectory directory("pacebook-figures");
    const fs::path& scratch = directory.Path();
    const fs::path headless = scratch / "headless";
    const fs::path onXvfb = scratch / "xvfb";
    fs::create_directories(headless);
    fs::create_directories(onXvfb);
    fs::copy_file(PACEBOOK_EXECUTABLE, onXvfb / "pacebook");
    fs::copy_file(PACEBOOK_FACE_HELPER, onXvfb / "pacebook-faces");
    fs::copy_file(PACEBOOK_HELP_FILE, onXvfb / "pacebook.hlp");

    Print("headless", Repeat(runs + 1, {PB_HEADLESS_FIRST_FRAME, headless.string()}, {}, scratch));

    std::string whyNot;
    std::optional<pb::testing::XvfbServer> server = pb::testing::XvfbServer::Start(whyNot);
    if (!server) {
        std::fprintf(stderr, "%s\n", whyNot.c_str());
        return EXIT_FAILURE;
    }
    const std::string display = "DISPLAY=" + server->Display();
    // The floor carries the timing library too (it finds no notice there and stays silent), so
    // loading it costs both the same.
    const std::string preload = std::string("LD_PRELOAD=") + PB_FIRST_FRAME_PRELOAD;
    Contender program{
        {(onXvfb / "pacebook").string()}, {display, preload, "PB_EXIT_AT_NOTICE=1"}, {}};
#ifdef PB_SDL_FIRST_FRAME
    Contender floor{{PB_SDL_FIRST_FRAME}, {display, preload}, {}};
    std::printf("load average before: %s\n", LoadAverage().c_str());
    RunInPairs(runs, floor, program, scratch);
    std::printf("load average after:  %s\n", LoadAverage().c_str());
    Print("bare SDL window (floor)", floor.runs);
    Print("Pace Book under Xvfb", program.runs);
    PrintRatio(floor, program);
#else
    program.runs = Repeat(runs + 1, program.command, program.environment, scratch);
    Print("Pace Book under Xvfb", program.runs);
#endif
    const fs::path withLog = scratch / "log";
    fs::create_directories(withLog);
    fs::copy_file(PACEBOOK_EXECUTABLE, withLog / "pacebook");
    fs::copy_file(PACEBOOK_FACE_HELPER, withLog / "pacebook-faces");
    fs::copy_file(PACEBOOK_HELP_FILE, withLog / "pacebook.hlp");
    PlaceLogOfRuns(withLog);
    MeasureFromOutside(runs, server->Display(), onXvfb, withLog);
    MeasureMilestones(runs, server->Display(), onXvfb);

    const long session = WholeSession(server->Display(), onXvfb / "pacebook", scratch);
    std::printf("%-28s peak memory %5.1f MB\n", "whole session under Xvfb",
                static_cast<double>(session) / 1024.0);
    return EXIT_SUCCESS;
}
