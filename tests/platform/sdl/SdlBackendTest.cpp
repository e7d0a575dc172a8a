// The SDL backend on a real X server: each test starts its own Xvfb, so the tests need no display
// of the machine's and run wherever Xvfb is installed.

#include "platform/sdl/SdlBackend.h"

#include "tests/support/XSession.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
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

// A white picture with a red block at (10, 20)..(30, 40) and a blue pixel at (0, 0).
Surface ProbeFrame(Size size) {
    Surface frame(size.width, size.height);
    for (int32_t y = 20; y < 40; ++y) {
        for (int32_t x = 10; x < 30; ++x) {
            frame.SetPixel(x, y, RED);
        }
    }
    frame.SetPixel(0, 0, BLUE);
    return frame;
}

// An Xvfb of the test's own, with the backend started on it and one probe window shown.
class SdlBackendOnXvfb : public ::testing::Test {
  protected:
    static constexpr Rect CONTENT = Rect::FromSize(100, 80, 200, 150);
    static constexpr const char* TITLE = "Backend Probe";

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
        backend_ = std::move(backend).Value();
        auto host = backend_->CreateHostWindow({TITLE, CONTENT, true, true, true, nullptr});
        ASSERT_TRUE(host.IsOk()) << host.Error().message;
        host_ = host.Value();
        backend_->ShowHostWindow(host_, ShowState::Normal);
        backend_->PresentFrame(host_, ProbeFrame({CONTENT.Width(), CONTENT.Height()}));
        x_.emplace(server_->Display());
        auto window = x_->WaitForWindow(TITLE, 5s);
        ASSERT_TRUE(window.has_value()) << "no window titled " << TITLE;
        window_ = *window;
    }

    void TearDown() override {
        backend_.reset();
        scale_.reset();
        display_.reset();
    }

    // Reads host events until one satisfies the test, for at most the timeout.
    std::optional<HostEvent> WaitForEvent(const std::function<bool(const HostEvent&)>& wanted,
                                          std::chrono::milliseconds timeout = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        HostEvent event;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!backend_->PollEvent(event)) {
                std::this_thread::sleep_for(2ms);
            } else if (wanted(event)) {
                return event;
            }
        }
        return std::nullopt;
    }

    std::optional<XvfbServer> server_;
    std::optional<ScopedEnvironment> display_;
    std::optional<ScopedEnvironment> scale_;
    std::unique_ptr<Backend> backend_;
    HostWindowId host_ = 0;
    std::optional<XDriver> x_;
    uint64_t window_ = 0;
};

TEST(SdlBackendSetting, DisplayScaleAcceptsWholeFactorsFromOneToEight) {
    struct Case {
        const char* setting;
        std::optional<int32_t> scale;
    };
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
    ScopedEnvironment dummy("SDL_VIDEODRIVER", "dummy");
    auto backend = CreateSdlBackend();
    ASSERT_FALSE(backend.IsOk());
    EXPECT_NE(backend.Error().message.find("dummy"), std::string::npos) << backend.Error().message;
}

TEST_F(SdlBackendOnXvfb, WindowShowsTheFrameAtItsContentPlace) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    auto geometry = x_->Geometry(window_);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->x, CONTENT.left);
    EXPECT_EQ(geometry->y, CONTENT.top);
    EXPECT_EQ(geometry->width, CONTENT.Width());
    EXPECT_EQ(geometry->height, CONTENT.Height());
    auto shot = x_->Capture(window_);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->At(0, 0), BLUE);
    EXPECT_EQ(shot->At(10, 20), RED);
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
    EXPECT_EQ(backend_->ScreenSize(), (Size{512, 384}));
    auto shot = x_->Capture(window_);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 2 * CONTENT.Width());
    EXPECT_EQ(shot->At(1, 1), BLUE);
    EXPECT_EQ(shot->At(2, 2), WHITE);
    EXPECT_EQ(shot->At(19, 39), WHITE);
    EXPECT_EQ(shot->At(20, 40), RED);
    EXPECT_EQ(shot->At(59, 79), RED);
    EXPECT_EQ(shot->At(60, 80), WHITE);

    ASSERT_TRUE(x_->Click(window_, 101, 121));
    auto down = WaitForEvent([](const HostEvent& e) { return e.kind == HostEventKind::MouseDown; });
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->point, (Point{50, 60}));
}

TEST_F(SdlBackendOnXvfb, ChangedFramesShowOnlyTheirChangeAndStayRight) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    Surface frame = ProbeFrame({CONTENT.Width(), CONTENT.Height()});
    frame.SetPixel(150, 100, BLUE);
    backend_->PresentFrame(host_, frame);
    auto shot = x_->Capture(window_);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->At(150, 100), BLUE);
    EXPECT_EQ(shot->At(15, 25), RED);
    EXPECT_EQ(shot->At(149, 100), WHITE);
}

TEST_F(SdlBackendOnXvfb, TypedKeyArrivesAsKeyDownAndText) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(x_->Focus(window_));
    ASSERT_TRUE(x_->Type("q"));
    auto down = WaitForEvent([](const HostEvent& e) { return e.kind == HostEventKind::KeyDown; });
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->virtualKey, uint32_t{'Q'});
    EXPECT_EQ(down->host, host_);
    auto text = WaitForEvent([](const HostEvent& e) { return e.kind == HostEventKind::TextInput; });
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->text, "q");

    ASSERT_TRUE(x_->Key("shift+Tab"));
    auto tab = WaitForEvent([](const HostEvent& e) {
        return e.kind == HostEventKind::KeyDown && e.virtualKey == VK_TAB;
    });
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(tab->modifiers, KEY_SHIFT);
}

TEST_F(SdlBackendOnXvfb, ClickArrivesAtItsContentPoint) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(x_->Click(window_, 50, 60));
    auto down = WaitForEvent([](const HostEvent& e) { return e.kind == HostEventKind::MouseDown; });
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->point, (Point{50, 60}));
    EXPECT_EQ(down->button, MouseButton::Left);
    EXPECT_EQ(down->clicks, 1);
    auto up = WaitForEvent([](const HostEvent& e) { return e.kind == HostEventKind::MouseUp; });
    ASSERT_TRUE(up.has_value());
}

TEST_F(SdlBackendOnXvfb, AltF4AsksToCloseTheWindow) {
    StartWithScale("1");
    if (IsSkipped()) {
        return;
    }
    ASSERT_TRUE(x_->Focus(window_));
    ASSERT_TRUE(x_->Key("alt+F4"));
    auto close =
        WaitForEvent([](const HostEvent& e) { return e.kind == HostEventKind::CloseRequested; });
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->host, host_);
}

} // namespace
} // namespace pb
