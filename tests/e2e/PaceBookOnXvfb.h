#pragma once

// The real program under an X server of the test's own: each test copies the built program and
// its help file into a fresh directory, starts Xvfb, runs the program there and drives it with
// xdotool, reading the screen with ImageMagick. Whatever a test started is ended with it.

#include "platform/Color.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/XSession.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline constexpr const char* MAIN_WINDOW_TITLE = "Pace Book for Windows";
// Under Xvfb there is no window manager: the host window is the client area alone, which lies
// at whole-window (4, 23).
inline constexpr int32_t CLIENT_LEFT = 4;
inline constexpr int32_t CLIENT_TOP = 23;

inline constexpr pb::Rgb NAVY{0, 0, 128};
inline constexpr pb::Rgb RED{255, 0, 0};
inline constexpr pb::Rgb CHART_BLUE{64, 64, 192};

class PaceBookOnXvfb : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts one copy of the program from programDirectory. With file permissions bound, the
    // copy cannot override them even when the test runs as root.
    pb::testing::ChildProcess& Launch();
    // Copies the program and its help file into another directory and runs it from there.
    void PlaceProgramIn(const fs::path& place);
    // The first copy's main window, once it is shown.
    uint64_t WaitForMainWindow();
    // Every main window shown, once there are that many.
    std::vector<uint64_t> WaitForMainWindows(size_t count);

    // Checks the condition until it holds or the time is up; answers whether it held.
    static bool WaitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = 10s);
    // A pixel of the main window in whole-window coordinates, from a fresh screenshot.
    std::optional<pb::Rgb> WholePixel(uint64_t window, int32_t x, int32_t y);
    // How many pixels of a whole-window rectangle have the colour, from a fresh screenshot.
    int32_t CountPixels(uint64_t window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const std::function<bool(pb::Rgb)>& isCounted);
    bool WaitForPixel(uint64_t window, int32_t x, int32_t y, pb::Rgb color);
    // Focuses the window (there is no window manager to do it) and sends the keys.
    void SendKeys(uint64_t window, const std::string& keys);
    // A click at whole-window coordinates.
    void ClickAt(uint64_t window, int32_t x, int32_t y);
    // sqlite3 on one of the tables beside the program; its output.
    std::string QueryTable(const std::string& table, const std::string& sql);

    TemporaryDirectory scratch{"pacebook-e2e"};
    const fs::path& directory = scratch.Path();
    fs::path programDirectory = directory;
    bool bindFilePermissions = false;
    std::optional<pb::testing::XvfbServer> server;
    std::optional<pb::testing::XDriver> x;
    // A deque, so the copies a test holds on to stay where they are as more start.
    std::deque<pb::testing::ChildProcess> copies;
};

} // namespace e2e
