// The headless twin of the start-up timing: starts the program on the headless backend in the
// given directory (tables made there on the first run), runs it until the notice's first frame is
// composed, and writes how long that took after the parent started the process
// (PB_SPAWNED_AT_NS, CLOCK_MONOTONIC nanoseconds).
//
//   pb_headless_first_frame <directory>

#include "platform/Color.h"
#include "platform/headless/HeadlessDriver.h"
#include "screenkit/ScreenState.h"
#include "shell/StartUp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pb_headless_first_frame <directory>\n");
        return EXIT_FAILURE;
    }
    pb::headless::HeadlessDriver driver;
    driver.SetMessagePump(HandleLoopMessage);
    if (!driver.Status() || StartUp(std::string(argv[1]) + "/pacebook").has_value()) {
        std::fprintf(stderr, "the program did not start\n");
        return EXIT_FAILURE;
    }
    driver.RunUntilIdle();
    const long long shown = NowNanoseconds();
    if (driver.WholeWindowPixelAt(MainWindow, {100, 60}) != pb::NAVY) {
        std::fprintf(stderr, "the first frame shows no notice\n");
        return EXIT_FAILURE;
    }
    if (const char* spawned = std::getenv("PB_SPAWNED_AT_NS")) {
        std::printf("notice first frame %.1f ms after start\n",
                    static_cast<double>(shown - std::atoll(spawned)) / 1e6);
    }
    pb::DestroyWindow(MainWindow);
    ShutDown();
    return EXIT_SUCCESS;
}
