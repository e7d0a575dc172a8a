#include "tests/e2e/PaceBookOnXvfb.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// Whole-window places on the main window.
constexpr int32_t PANEL_X = 100;
constexpr int32_t PANEL_Y = 60;
// The notice's Cancel button, and a spot inside the main menu's Add Event button.
constexpr int32_t NOTICE_CANCEL_X = 395;
constexpr int32_t NOTICE_CANCEL_Y = 401;
constexpr int32_t ADD_EVENT_X = 369;
constexpr int32_t ADD_EVENT_Y = 108;

bool IsDark(pb::Rgb pixel) {
    return pixel.r < 100 && pixel.g < 100 && pixel.b < 100;
}

class PaceBookTest : public PaceBookOnXvfb {
  protected:
    // Starts the program and waits for the notice's panel.
    uint64_t StartOnTheNotice() {
        Launch();
        const uint64_t window = WaitForMainWindow();
        EXPECT_NE(window, 0u);
        EXPECT_TRUE(WaitForPixel(window, PANEL_X, PANEL_Y, NAVY)) << "no notice";
        return window;
    }

    bool WaitForLiabilityPage(uint64_t window) {
        return WaitUntil([&] {
            return CountPixels(window, 200, 192, 400, 208, IsDark) > 50 &&
                   CountPixels(window, 50, 210, 550, 246, IsDark) == 0;
        });
    }

    bool WaitForMainMenu(uint64_t window) {
        return WaitUntil([&] {
            return WholePixel(window, PANEL_X, PANEL_Y) == pb::WHITE &&
                   WholePixel(window, ADD_EVENT_X, ADD_EVENT_Y) == pb::LIGHT_GREY;
        });
    }
};

TEST_F(PaceBookTest, NoticeShowsTheNavyPanelInAPatternedFrameWithTheBanner) {
    const uint64_t window = StartOnTheNotice();
    // The frame's top strip, above the panel: the size-box pattern in black and light grey.
    EXPECT_GT(CountPixels(window, 32, 40, 569, 49, [](pb::Rgb p) { return p == pb::BLACK; }), 500);
    EXPECT_GT(CountPixels(window, 32, 40, 569, 49, [](pb::Rgb p) { return p == pb::LIGHT_GREY; }),
              2000);
    EXPECT_EQ(WholePixel(window, 31, 40), pb::WHITE);
    EXPECT_GT(CountPixels(window, 150, 76, 450, 106, [](pb::Rgb p) { return p == pb::WHITE; }),
              200);
    EXPECT_GT(CountPixels(window, 50, 210, 550, 226, IsDark), 100) << "no description";
}

TEST_F(PaceBookTest, ReturnTurnsToTheLiabilityPageAndReturnAgainOpensTheMainMenu) {
    const uint64_t window = StartOnTheNotice();
    SendKeys(window, "Return");
    EXPECT_TRUE(WaitForLiabilityPage(window));
    EXPECT_EQ(WholePixel(window, PANEL_X, PANEL_Y), NAVY);
    SendKeys(window, "Return");
    EXPECT_TRUE(WaitForMainMenu(window));
}

TEST_F(PaceBookTest, F1OpensTheHelpWindowOnTheIndex) {
    const uint64_t window = StartOnTheNotice();
    SendKeys(window, "F1");
    EXPECT_TRUE(x->WaitForWindow("Pace Book Help - Index", 10s).has_value());
}

TEST_F(PaceBookTest, CancelOnTheNoticeEndsTheProgramWithExitCodeZero) {
    pb::testing::ChildProcess& program = Launch();
    const uint64_t window = WaitForMainWindow();
    ASSERT_TRUE(WaitForPixel(window, PANEL_X, PANEL_Y, NAVY));
    ClickAt(window, NOTICE_CANCEL_X, NOTICE_CANCEL_Y);
    EXPECT_EQ(program.Wait(10s), 0);
}

// A display nobody serves: one line on standard error names it with the reason, and nothing else
// speaks up (Wayland's library would add a line of its own about XDG_RUNTIME_DIR).
TEST_F(PaceBookTest, WithoutADisplayTheProgramSaysOneLineAndEndsWithExitCodeTwo) {
    int32_t number = 7770;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
        ++number;
    }
    const std::string display = ":" + std::to_string(number);
    const pb::testing::CommandResult result = pb::testing::RunCommand(
        {"/bin/sh", "-c",
         "cd \"$1\" && exec env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
         "DISPLAY=\"$2\" LSAN_OPTIONS=suppressions=\"$3\":print_suppressions=0 ./pacebook 2>&1 "
         ">/dev/null",
         "sh", directory.string(), display, (directory / "leaks.supp").string()});
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.output.empty());
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
    EXPECT_NE(result.output.find("DISPLAY=" + display + " cannot be reached (no X server"),
              std::string::npos)
        << result.output;
}

// The tables are made once the notice is on the screen, in the program's own time; the main menu
// is the first screen that reads them, so they are there by the time it shows.
TEST_F(PaceBookTest, BothTablesAppearBesideTheProgramWithTheSevenDefaultLimitsRows) {
    const uint64_t window = StartOnTheNotice();
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForLiabilityPage(window));
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForMainMenu(window));
    EXPECT_TRUE(fs::exists(directory / "JOGTABLE.db"));
    EXPECT_TRUE(fs::exists(directory / "JOGUSER.db"));
    EXPECT_EQ(QueryTable("JOGUSER", "select JOGUTYPE, JOGUTIME1, JOGUTIME10, JOGUDIST1, "
                                    "JOGUDIST10 from JOGUSER order by JOGUTYPE"),
              "651|600|6000|1.5|10.5\n"
              "652|600|6000|1.5|10.5\n"
              "653|4200|42000|10.5|73.5\n"
              "654|18000|180000|45.0|315.0\n"
              "655|216000|2160000|540.0|3780.0\n"
              "656|2160000|21600000|5400.0|37800.0\n"
              "657|90|630|0.0|0.0\n");
    EXPECT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE"), "0\n");
}

// Without a manager the second copy raises the first copy's window and gives it the keyboard;
// once it has it, the second copy has nothing to add and ends at once.
TEST_F(PaceBookTest, SecondCopyBringsTheFirstForwardEndsAndLeavesTheFirstWorking) {
    const uint64_t first = StartOnTheNotice();
    std::optional<pb::testing::XQuery> query = pb::testing::XQuery::Open(server->Display());
    ASSERT_TRUE(query.has_value());
    pb::testing::ChildProcess& second = Launch();
    EXPECT_EQ(second.Wait(10s), 0);
    EXPECT_EQ(query->FocusedWindow(), first);
    EXPECT_EQ(WaitForMainWindows(1).size(), 1u);
    SendKeys(first, "Return");
    EXPECT_TRUE(WaitForLiabilityPage(first));
}

TEST_F(PaceBookTest, MovingTheWindowRightWhileAScreenIsShownSnapsItBack) {
    const uint64_t window = StartOnTheNotice();
    const std::optional<pb::testing::WindowGeometry> home = x->Geometry(window);
    ASSERT_TRUE(home.has_value());
    ASSERT_TRUE(x->Move(window, home->x + 10, home->y));
    EXPECT_TRUE(WaitUntil([&] {
        const std::optional<pb::testing::WindowGeometry> now = x->Geometry(window);
        return now && now->x == home->x && now->y == home->y;
    })) << "the window stayed at x "
        << x->Geometry(window).value_or(pb::testing::WindowGeometry{}).x;
}

} // namespace
} // namespace e2e
