// Measures the program's start-up: the time from starting the process to the notice's first
// frame, and the peak memory (/usr/bin/time -v), on the headless backend and under an Xvfb of its
// own, each run several times in one directory (the first run makes the tables, the later ones
// open them). Also one whole session under Xvfb (notice, main menu, help, Alt+F4) for its peak
// memory, and, when given, the bare SDL window probe as the floor to compare with.
//
//   pb_startup_figures [runs]

#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pb::testing::RunCommand;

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

void Print(const char* name, const std::vector<Figures>& runs) {
    if (runs.empty()) {
        std::printf("%-28s no figures\n", name);
        return;
    }
    std::vector<double> later;
    long peak = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        peak = std::max(peak, runs[i].maxResidentKb);
        if (i > 0) {
            later.push_back(runs[i].firstFrameMs);
        }
    }
    std::sort(later.begin(), later.end());
    const double median = later.empty() ? runs[0].firstFrameMs : later[later.size() / 2];
    const double fastest = later.empty() ? runs[0].firstFrameMs : later.front();
    const double slowest = later.empty() ? runs[0].firstFrameMs : later.back();
    std::printf("%-28s first run %6.1f ms; later runs median %6.1f ms (%5.1f .. %5.1f); "
                "peak memory %5.1f MB\n",
                name, runs[0].firstFrameMs, median, fastest, slowest,
                static_cast<double>(peak) / 1024.0);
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

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const TemporaryDirectory directory("pacebook-figures");
    const fs::path& scratch = directory.Path();
    const fs::path headless = scratch / "headless";
    const fs::path onXvfb = scratch / "xvfb";
    fs::create_directories(headless);
    fs::create_directories(onXvfb);
    fs::copy_file(PACEBOOK_EXECUTABLE, onXvfb / "pacebook");
    fs::copy_file(PACEBOOK_HELP_FILE, onXvfb / "pacebook.hlp");

    Print("headless", Repeat(runs, {PB_HEADLESS_FIRST_FRAME, headless.string()}, {}, scratch));

    std::string whyNot;
    std::optional<pb::testing::XvfbServer> server = pb::testing::XvfbServer::Start(whyNot);
    if (!server) {
        std::fprintf(stderr, "%s\n", whyNot.c_str());
        return EXIT_FAILURE;
    }
    const std::string display = "DISPLAY=" + server->Display();
#ifdef PB_SDL_FIRST_FRAME
    Print("bare SDL window (floor)", Repeat(runs, {PB_SDL_FIRST_FRAME}, {display}, scratch));
#endif
    Print("Pace Book under Xvfb",
          Repeat(
              runs, {(onXvfb / "pacebook").string()},
              {display, std::string("LD_PRELOAD=") + PB_FIRST_FRAME_PRELOAD, "PB_EXIT_AT_NOTICE=1"},
              scratch));
    const long session = WholeSession(server->Display(), onXvfb / "pacebook", scratch);
    std::printf("%-28s peak memory %5.1f MB\n", "whole session under Xvfb",
                static_cast<double>(session) / 1024.0);
    return EXIT_SUCCESS;
}
