// The SDL backend on a real X server: each test starts its own Xvfb, so the tests need no display
// of the machine's and run wherever Xvfb is installed.

#include "platform/sdl/SdlBackend.h"

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/controls/Control.h"
#include "platform/sdl/XErrors.h"
#include "tests/platform/sdl/XRequests.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// SDL's D-Bus library keeps a buffer it never frees when no session bus can be reached, as on a
// bare X server; the leak checker of the sanitizer build is told it is not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace pb {
namespace {

using namespace std::chrono_literals;
using testing::XDriver;
using testing::XvfbServer;

constexpr Rgb RED{255, 0, 0};
constexpr Rgb BLUE{0, 0, 255};

// Sets an environment variable for the scope and puts the old value back after it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
        // old_ stays empty if the variable was not set, so the destructor removes it again instead
        // of leaving it set to an empty string.
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_ ? old_->c_str() : nullptr); }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // Null removes the variable. setenv copies the value, so a caller may pass the characters of a
    // temporary string.
    void Set(const char* value) {
        if (value == nullptr) {
            unsetenv(name_.c_str());
        } else {
            setenv(name_.c_str(), value, 1);
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

// An Xvfb of the test's own with the window system running on the SDL backend, and one
// top-level window that paints the probe picture and keeps a log of its messages.
class SdlBackendOnXvfb : public ::testing::Test {
  protected:
    // The place of the client area on the screen, without the frame; the X server is expected to
    // report just this rectangle at scale 1.
    static constexpr Rect CONTENT = Rect::FromSize(100, 80, 200, 150);
    static constexpr const char* TITLE = "Backend Probe";

    struct Received {
        MessageId message;
        WParam wParam;
        LParam lParam;
    };

    // The order is fixed: the server has to run before DISPLAY can name it, and both variables
    // have to be set before the backend is created, which reads them. A skip in here leaves only
    // this function, so each test asks IsSkipped after the call and returns.
    void StartWithScale(const char* scale) {
        std::string whyNot;
        server_ = XvfbServer::Start(whyNot);
        if (!server_) {
            GTEST_SKIP() << whyNot;
        }
        display_.emplace("DISPLAY", server_->Display().c_str());
        scale_.emplace("PACEBOOK_SCALE", scale);
        auto backend = CreateSdlBackend();
        ASSERT_TRUE(backend.IsOk()) << backend.Error().message;
        // The pointer is taken before the session becomes the owner of the backend, and is good
        // until TearDown ends the session.
        backend_ = backend.Value().get();
        session_.emplace(std::move(backend).Value());
        ASSERT_TRUE(session_->Status().IsOk()) << session_->Status().Error().message;
        CreateProbeWindow();
        x_.emplace(server_->Display());
        // The window is looked up by its title through a separate connection, as another program
        // would see it.
        auto window = x_->WaitForWindow(TITLE, 5s);
        ASSERT_TRUE(window.has_value()) << "no window titled " << TITLE;
        window_ = *window;
        // Lets the first events and frames pass before a test takes a picture or sends input.
        RunFor(100ms);
    }

    void CreateProbeWindow() {
        WindowClass probe;
        probe.name = "SDLPROBE";
        // The procedure holds the fixture's address, so the window must be gone before the fixture
        // is. Messages are logged before they are handled, so those that end the window are in the
        // log too.
        probe.procedure = [this](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            messages_.push_back({m, wp, lp});
            if (m == WM_PAINT) {
                PaintScope paint(w);
                // Right and bottom lie outside the rectangle: it covers x from 10 to 29 and y from
                // 20 to 39. The tests look at the pixels on both sides of these edges.
                paint.Dc().FillRect({10, 20, 30, 40}, Brush::Solid(RED));
                paint.Dc().SetPixel(0, 0, BLUE);
                return 0;
            }
            return DefWindowProcedure(w, m, wp, lp);
        };
        ASSERT_TRUE(RegisterWindowClass(std::move(probe)).IsOk());
        WindowCreation creation;
        creation.className = "SDLPROBE";
        creation.text = TITLE;
        creation.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        // A window's rectangle includes its frame, so the frame is added around CONTENT to make
        // the client area land on it. The top needs its own offset, the other sides the width of
        // the frame.
        creation.rect = {CONTENT.left - FRAME_WIDTH, CONTENT.top - CLIENT_OFFSET.y,
                         CONTENT.right + FRAME_WIDTH, CONTENT.bottom + FRAME_WIDTH};
        auto made = CreateWindow(creation);
        ASSERT_TRUE(made.IsOk()) << made.Error().message;
        probe_ = made.Value();
        // Zero time still gives one full pass: the queue is emptied and the first frame shown
        // before the deadline is looked at.
        RunFor(0ms);
    }

    void TearDown() override {
        // The session goes first, while the server still runs and messages_ still exists for what
        // the window logs as it ends. The variables are then put back in the reverse of the order
        // in which they were set.
        session_.reset();
        scale_.reset();
        display_.reset();
    }

    // The program's loop without its wait: handles what arrives, shows the frames, until the
    // condition holds or the time is up. Answers whether the condition held.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            Message message;
            while (PeekMessage(message)) {
                TranslateMessage(message);
                DispatchMessage(message);
            }
            ComposeAndPresentFrames();
            // Asked after the messages are handled and the frame is shown, and before the
            // deadline, so it is tested at least once even with no time left.
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            // Input comes from other processes, so the loop gives up the processor for a moment
            // instead of spinning.
            std::this_thread::sleep_for(2ms);
        }
    }
    void RunFor(std::chrono::milliseconds time) {
        // A condition that does not come true makes the loop run for the whole time.
        RunUntil([] { return false; }, time);
    }

    // The first message of the kind that arrived; waits for it.
    std::optional<Received> WaitForMessage(MessageId kind) {
        std::optional<Received> found;
        RunUntil([&] {
            // The search starts at the beginning of the log, so an older message of the same kind
            // counts as well. A test that waits for a second one has to clear messages_ first. The
            // answer is empty if none came within the default five seconds.
            for (const Received& m : messages_) {
                if (m.message == kind) {
                    found = m;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Declared first and so destroyed last: the server outlives the session and the driver that
    // are connected to it.
    std::optional<XvfbServer> server_;
    std::optional<ScopedEnvironment> display_;
    std::optional<ScopedEnvironment> scale_;
    // Not owned; the session owns it.
    Backend* backend_ = nullptr;
    std::optional<PlatformSession> session_;
    WindowId probe_ = NO_WINDOW;
    std::vector<Received> messages_;
    std::optional<XDriver> x_;
    // The X server's number for the window; probe_ is the platform's own id for the same window.
    uint64_t window_ = 0;
};

TEST(SdlBackendSetting, DisplayScaleAcceptsWholeFactorsFromOneToEight) {
    struct Case {
        const char* setting;
        std::optional<int32_t> scale;
    };
    // 0 and 9 lie just outside the range. "2x" and "1.5" begin with a valid number, so the whole
    // text has to be read and not only its first digits.
    for (const Case& c : std::vector<Case>{{"1", 1},
                                           {"2", 2},
                                           {"8", 8},
                                           {"0", std::nullopt},
                                           {"9", std::nullopt},
                                           {"-2", std::nullopt},
                                           {"2x", std::nullopt},
                                           {"1.5", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(ParseDisplayScale(c.setting), c.scale) << "setting '" << c.setting << "'";
    }
}

TEST(SdlBackendStart, FailsWithAReasonWithoutADisplay) {
    // All three are removed, or a desktop session on the machine could still offer a display or
    // force a driver, and the start would succeed.
    ScopedEnvironment noX("DISPLAY", nullptr);
    ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnvironment anyDriver("SDL_VIDEODRIVER", nullptr);
    auto backend = CreateSdlBackend();
    ASSERT_FALSE(backend.IsOk());
    EXPECT_EQ(backend.Error().code, PlatformErrorCode::BackendFailed);
    EXPECT_NE(backend.Error().message.find("no display"), std::string::npos)
        << backend.Error().message;
}

TEST(SdlBackendStart, RefusesTheInvisibleDummyDriver) {
    // SDL's dummy driver starts without a display and shows nothing, so the backend has to refuse
    // it itself; SDL would report success.
    ScopedEnvironment dummy("SDL_VIDEODRIVER", "dummy");
    auto backend = CreateSdlBackend();
    ASSERT_FALSE(backend.IsOk());
    EXPECT_NE(backend.Error().message.find("dummy"), std::string::npos) << backend.Error().message;
}

TEST_F(SdlBackendOnXvfb, WindowShowsItsTitleAndFrameAtItsClientPlace) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    auto geometry = x_->Geometry(window_);
    ASSERT_TRUE(geometry.has_value());
    // X gives the place of the content, so it is compared with CONTENT and not with the larger
    // rectangle the window was created with.
    EXPECT_EQ(geometry->x, CONTENT.left);
    EXPECT_EQ(geometry->y, CONTENT.top);
    EXPECT_EQ(geometry->width, CONTENT.Width());
    EXPECT_EQ(geometry->height, CONTENT.Height());
    auto shot = x_->Capture(window_);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->At(0, 0), BLUE);
    EXPECT_EQ(shot->At(10, 20), RED);
    // The last red pixel; the next one, right and down, is already background. 199, 149 is the
    // last pixel of the 200 by 150 area.
    EXPECT_EQ(shot->At(29, 39), RED);
    EXPECT_EQ(shot->At(30, 40), WHITE);
    EXPECT_EQ(shot->At(199, 149), WHITE);
}

TEST_F(SdlBackendOnXvfb, ScaleTwoDoublesEveryPixelAndHalvesThePointer) {
    StartWithScale("2");
    if (IsSkipped()) {
        return;
    }
    EXPECT_EQ(backend_->DisplayScale(), 2);
    // The program is told the screen size in its own pixels, after the division by the scale.
    EXPECT_EQ(GetScreenSize(), (Size{512, 384}));
    auto shot = x_->Capture(window_);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 2 * CONTENT.Width());
    // The single blue pixel becomes a block from 0 to 1 both ways. The red square grows from 10 to
    // 29 across and 20 to 39 down to 20 to 59 and 40 to 79, so 19, 39 and 60, 80 are the first
    // white pixels outside it.
    EXPECT_EQ(shot->At(1, 1), BLUE);
    EXPECT_EQ(shot->At(2, 2), WHITE);
    EXPECT_EQ(shot->At(19, 39), WHITE);
    EXPECT_EQ(shot->At(20, 40), RED);
    EXPECT_EQ(shot->At(59, 79), RED);
    EXPECT_EQ(shot->At(60, 80), WHITE);

    // Odd coordinates show the rounding: 101 and 121 are halved to 50 and 60, the pixel whose
    // block holds the point.
    ASSERT_TRUE(x_->Click(window_, 101, 121));
    auto down = WaitForMessage(WM_LBUTTONDOWN);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(PointFromParam(down->lParam), (Point{50, 60}));
}

TEST_F(SdlBackendOnXvfb, OnlyTheChangedAreaOfAFrameIsShownAgainAndTheRestStays) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    // The frame repeats the probe picture and adds one blue pixel at 150, 100, which tells it
    // apart from what the window paints itself.
    Surface frame(CONTENT.Width(), CONTENT.Height());
    frame.SetPixel(150, 100, BLUE);
    frame.SetPixel(0, 0, BLUE);
    for (int32_t y = 20; y < 40; ++y) {
        for (int32_t x = 10; x < 30; ++x) {
            frame.SetPixel(x, y, RED);
        }
    }
    // Goes straight to the backend, past the window's painting. No loop runs before the capture,
    // so the probe cannot paint over the frame first.
    backend_->PresentFrame(*GetHostWindow(probe_), frame, frame.Bounds());
    auto shot = x_->Capture(window_);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->At(150, 100), BLUE);
    EXPECT_EQ(shot->At(15, 25), RED);
    EXPECT_EQ(shot->At(149, 100), WHITE);
}

TEST_F(SdlBackendOnXvfb, TypedKeyReachesTheWindowAsKeyDownAndChar) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    // Typed keys go to the window that has the X focus, so it is given the focus first.
    ASSERT_TRUE(x_->Focus(window_));
    ASSERT_TRUE(x_->Type("q"));
    auto down = WaitForMessage(WM_KEYDOWN);
    ASSERT_TRUE(down.has_value());
    // The key message carries the key's code, which is the capital letter, with or without Shift;
    // the character message carries the small letter that was typed.
    EXPECT_EQ(down->wParam, WParam{'Q'});
    auto typed = WaitForMessage(WM_CHAR);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->wParam, WParam{'q'});

    // Without this the wait below would find the key message of the q at once.
    messages_.clear();
    ASSERT_TRUE(x_->Key("F1"));
    auto f1 = WaitForMessage(WM_KEYDOWN);
    ASSERT_TRUE(f1.has_value());
    EXPECT_EQ(f1->wParam, VK_F1);
}

TEST_F(SdlBackendOnXvfb, ClickReachesTheWindowAtItsClientPoint) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(x_->Click(window_, 50, 60));
    auto down = WaitForMessage(WM_LBUTTONDOWN);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(PointFromParam(down->lParam), (Point{50, 60}));
    EXPECT_TRUE(WaitForMessage(WM_LBUTTONUP).has_value());
}

TEST_F(SdlBackendOnXvfb, AltF4AsksTheWindowToClose) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(x_->Focus(window_));
    ASSERT_TRUE(x_->Key("alt+F4"));
    EXPECT_TRUE(WaitForMessage(WM_CLOSE).has_value());
    // WM_CLOSE goes on to the default procedure, which destroys the window. The X window may go
    // later than the platform's, so the loop keeps running until the server no longer lists the
    // title.
    EXPECT_TRUE(RunUntil([&] { return !IsWindow(probe_); }));
    EXPECT_TRUE(RunUntil([&] { return x_->FindWindows(TITLE).empty(); }));
}

TEST_F(SdlBackendOnXvfb, ClipboardKeepsTheTextPutOnIt) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(SetClipboardText("12:34 Riverside").IsOk());
    // The program reads back its own text, with no turn of the loop between putting and getting.
    auto text = GetClipboardText();
    ASSERT_TRUE(text.IsOk()) << text.Error().message;
    EXPECT_EQ(text.Value(), "12:34 Riverside");
}

// Under a window manager the server routinely answers with errors about windows that went between
// a request and its answer; Xlib's own handler would end the program at the first.
TEST_F(SdlBackendOnXvfb, XErrorsAboutGoneWindowsAreSaidOnceAndTheProgramGoesOn) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    // The count runs on for the whole process, so the test compares it before and after.
    const uint32_t before = sdl::XErrorCount();
    ::testing::internal::CaptureStderr();
    const bool made = testing::MakeRefusedXRequests(server_->Display(), 3);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(made);
    // Seven errors are counted but only two lines printed: repeats raise the count without being
    // said again.
    EXPECT_EQ(sdl::XErrorCount() - before, 7u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("window that is gone"), std::string::npos) << said;
    // The backend still works after them.
    EXPECT_TRUE(RunUntil([&] { return x_->Geometry(window_).has_value(); }));
}

// SDL puts back the handler it found as it ends and only then closes its connections, so an
// error still on its way (about a window that went as the program ended) meets that handler:
// Xlib's own would end the program with exit code 1 after its work was done.
TEST_F(SdlBackendOnXvfb, XErrorsAfterTheBackendEndedDoNotEndTheProgram) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    session_.reset();
    const uint32_t before = sdl::XErrorCount();
    ::testing::internal::CaptureStderr();
    const bool made = testing::MakeRefusedXRequests(server_->Display(), 1);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(made);
    EXPECT_EQ(sdl::XErrorCount() - before, 3u);
}

// A focus request for a window that is not shown yet (a manager maps windows late) is refused
// with BadMatch: said as a refused focus, not as a window that is gone.
TEST_F(SdlBackendOnXvfb, ARefusedFocusRequestIsSaidAsSuchAndNotAsAGoneWindow) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    const uint32_t before = sdl::XErrorCount();
    ::testing::internal::CaptureStderr();
    const bool made = testing::MakeRefusedFocusRequest(server_->Display());
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(made);
    EXPECT_EQ(sdl::XErrorCount() - before, 1u);
    EXPECT_EQ(said.find("window that is gone"), std::string::npos) << said;
    EXPECT_NE(said.find("refused the keyboard focus"), std::string::npos) << said;
    EXPECT_NE(said.find("SetInputFocus"), std::string::npos) << said;
}

// CPU time (user + system, in clock ticks) a process has used so far.
std::optional<long> CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself contain spaces or a ')', so the fields
    // are counted from the last one. A process that is gone leaves the text empty, and the answer
    // is empty too.
    const size_t afterName = text.rfind(')');
    if (afterName == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(afterName + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    // After the name: state is field 3 of the line, utime 14 and stime 15.
    if (values.size() < 13) {
        return std::nullopt;
    }
    // values[0] is field 3, so field 14 is at 14 - 3 = 11 and field 15 at 12.
    return std::stol(values[11]) + std::stol(values[12]);
}

// For tests that run the probe as a process of its own. The display goes to the child in its
// environment, so the test process needs no variables set and no backend.
class SdlProgramOnXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        server_ = XvfbServer::Start(whyNot);
        if (!server_) {
            // A skip in SetUp keeps the test body from running, so these tests need no IsSkipped
            // check.
            GTEST_SKIP() << whyNot;
        }
    }
    std::optional<XvfbServer> server_;
};

TEST_F(SdlProgramOnXvfb, FirstFrameIsShownAndItsTimeReported) {
    // The probe reads the same clock, which processes on one machine share, so the two times can
    // be subtracted. Taken just before the start, it makes the first figure include the loading of
    // the program.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t spawnedAt = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    auto result = testing::RunCommand(
        {PB_FIRST_FRAME_PROBE},
        {server_->DisplayVariable(), "PB_SPAWNED_AT_NS=" + std::to_string(spawnedAt)}, 20s);
    EXPECT_EQ(result.exitCode, 0);
    // Only the form of the report is checked. The time depends on the machine, so it is recorded
    // and printed but not held to a limit.
    ASSERT_EQ(result.output.rfind("first frame ", 0), 0u) << result.output;
    RecordProperty("first_frame", result.output);
    std::printf("%s", result.output.c_str());
}

TEST_F(SdlProgramOnXvfb, WaitingForInputUsesNoProcessorAndCloseEndsTheLoop) {
    std::string whyNot;
    auto program = testing::ChildProcess::Start(
        {{PB_FIRST_FRAME_PROBE, "--wait"}, {server_->DisplayVariable()}, ""}, whyNot);
    ASSERT_TRUE(program.has_value()) << whyNot;
    XDriver x(server_->Display());
    auto window = x.WaitForWindow("First Frame", 10s);
    ASSERT_TRUE(window.has_value());
    // A loop that polled instead of waiting would take every second whole (about 100 ticks). The
    // start-up's own background work may still be running on a busy machine, so the program gets a
    // few seconds to fall quiet; a polling loop never does.
    long quietestSecond = std::numeric_limits<long>::max();
    for (int attempt = 0; attempt < 5 && quietestSecond > 10; ++attempt) {
        auto before = CpuTicks(program->Pid());
        std::this_thread::sleep_for(1s);
        auto after = CpuTicks(program->Pid());
        // A reading is empty if the program has ended in the meantime.
        ASSERT_TRUE(before && after);
        quietestSecond = std::min(quietestSecond, *after - *before);
    }
    EXPECT_LE(quietestSecond, 10);

    ASSERT_TRUE(x.Focus(*window));
    ASSERT_TRUE(x.Key("alt+F4"));
    // Closing destroys the window, whose procedure posts the quit message that ends the probe's
    // loop; main then returns 0. A probe that could not start its window would give 2.
    EXPECT_EQ(program->Wait(10s), 0);
}

} // namespace
} // namespace pb
