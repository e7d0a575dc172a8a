#include "tests/e2e/PaceBookOnXvfb.h"

#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// What the sanitizer build's leak check must not count: SDL's D-Bus library keeps a buffer it
// never frees when no session bus can be reached, as on a bare X server.
constexpr const char* LEAK_SUPPRESSIONS = "leak:libdbus-1.so\n";

} // namespace

void PaceBookOnXvfb::SetUp() {
    for (const char* tool : {"Xvfb", "xdotool", "import", "sqlite3"}) {
        ASSERT_TRUE(pb::testing::IsOnPath(tool)) << tool << " is missing: run scripts/setup.sh";
    }
    PlaceProgramIn(directory);
    std::ofstream(directory / "leaks.supp") << LEAK_SUPPRESSIONS;
    std::string whyNot;
    server = pb::testing::XvfbServer::Start(whyNot);
    ASSERT_TRUE(server.has_value()) << whyNot;
    x.emplace(server->Display());
}

void PaceBookOnXvfb::TearDown() {
    copies.clear();
    x.reset();
    server.reset();
}

void PaceBookOnXvfb::PlaceProgramIn(const fs::path& place) {
    fs::copy_file(PACEBOOK_EXECUTABLE, place / "pacebook");
    fs::copy_file(PACEBOOK_FACE_HELPER, place / "pacebook-faces");
    fs::copy_file(PACEBOOK_HELP_FILE, place / "pacebook.hlp");
    programDirectory = place;
}

pb::testing::ChildProcess& PaceBookOnXvfb::Launch() {
    std::vector<std::string> argv;
    // Root overrides file permissions; without these capabilities it meets them as anyone does.
    if (bindFilePermissions && geteuid() == 0) {
        argv = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
    }
    argv.push_back((programDirectory / "pacebook").string());
    std::string whyNot;
    std::optional<pb::testing::ChildProcess> copy = pb::testing::ChildProcess::Start(
        {.argv = argv,
         .extraEnvironment = {server->DisplayVariable(),
                              "LSAN_OPTIONS=suppressions=" + (directory / "leaks.supp").string()},
         .workingDirectory = programDirectory.string()},
        whyNot);
    EXPECT_TRUE(copy.has_value()) << whyNot;
    if (!copy) {
        std::abort();
    }
    copies.push_back(std::move(*copy));
    return copies.back();
}

uint64_t PaceBookOnXvfb::WaitForMainWindow() {
    const std::vector<uint64_t> windows = WaitForMainWindows(1);
    return windows.empty() ? 0 : windows.front();
}

std::vector<uint64_t> PaceBookOnXvfb::WaitForMainWindows(size_t count) {
    std::vector<uint64_t> windows;
    WaitUntil([&] {
        windows = x->FindWindows(MAIN_WINDOW_TITLE);
        return windows.size() >= count;
    });
    EXPECT_GE(windows.size(), count) << "no " << count << " windows titled " << MAIN_WINDOW_TITLE;
    return windows.size() >= count ? windows : std::vector<uint64_t>{};
}

bool PaceBookOnXvfb::WaitUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::optional<pb::Rgb> PaceBookOnXvfb::WholePixel(uint64_t window, int32_t x0, int32_t y0) {
    const std::optional<pb::testing::Screenshot> shot = x->Capture(window);
    const int32_t cx = x0 - CLIENT_LEFT;
    const int32_t cy = y0 - CLIENT_TOP;
    if (!shot || cx < 0 || cy < 0 || cx >= shot->width || cy >= shot->height) {
        return std::nullopt;
    }
    return shot->At(cx, cy);
}

int32_t PaceBookOnXvfb::CountPixels(uint64_t window, int32_t left, int32_t top, int32_t right,
                                    int32_t bottom, const std::function<bool(pb::Rgb)>& isCounted) {
    const std::optional<pb::testing::Screenshot> shot = x->Capture(window);
    if (!shot) {
        return -1;
    }
    int32_t count = 0;
    for (int32_t y = top - CLIENT_TOP; y < bottom - CLIENT_TOP && y < shot->height; ++y) {
        for (int32_t x0 = left - CLIENT_LEFT; x0 < right - CLIENT_LEFT && x0 < shot->width; ++x0) {
            count += isCounted(shot->At(x0, y)) ? 1 : 0;
        }
    }
    return count;
}

bool PaceBookOnXvfb::WaitForPixel(uint64_t window, int32_t x0, int32_t y0, pb::Rgb color) {
    return WaitUntil([&] { return WholePixel(window, x0, y0) == color; });
}

void PaceBookOnXvfb::SendKeys(uint64_t window, const std::string& keys) {
    ASSERT_TRUE(x->Focus(window));
    ASSERT_TRUE(x->Key(keys));
}

void PaceBookOnXvfb::ClickAt(uint64_t window, int32_t x0, int32_t y0) {
    ASSERT_TRUE(x->Click(window, x0 - CLIENT_LEFT, y0 - CLIENT_TOP));
}

std::string PaceBookOnXvfb::QueryTable(const std::string& table, const std::string& sql) {
    const pb::testing::CommandResult result =
        pb::testing::RunCommand({"sqlite3", (programDirectory / (table + ".db")).string(), sql});
    EXPECT_EQ(result.exitCode, 0) << "sqlite3 " << table << ": " << sql;
    return result.output;
}

} // namespace e2e
