#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/help/HelpViewer.h"
#include "resources/PBKDLG01.h"
#include "shell/MainWindow.h"
#include "tests/shell/ProgramFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace shelltest {
namespace {

// The main window's outer rectangle at home: (4, 16), 628 x 430; its client area starts 4 and
// 23 pixels further in.
constexpr pb::Rect HOME{4, 16, 632, 446};
constexpr pb::Point HOME_CLIENT{8, 39};
constexpr pb::Size CLIENT_SIZE{620, 403};

using NavigationTest = ProgramTest;

enum class Change { MoveBy, ResizeBy, Maximise, Minimise };

struct HomeCase {
    const char* name;
    Change change;
    int32_t dx;
    int32_t dy;
    bool snapsBack;
};

class HomePositionTest : public ProgramTest, public ::testing::WithParamInterface<HomeCase> {
  protected:
    void Apply(const HomeCase& c) {
        switch (c.change) {
        case Change::MoveBy:
            driver.MoveHost(MainWindow, {HOME_CLIENT.x + c.dx, HOME_CLIENT.y + c.dy});
            break;
        case Change::ResizeBy:
            driver.ResizeHost(MainWindow, {CLIENT_SIZE.width + c.dx, CLIENT_SIZE.height + c.dy});
            break;
        case Change::Maximise:
            driver.MaximiseHost(MainWindow);
            break;
        case Change::Minimise:
            driver.MinimiseHost(MainWindow);
            break;
        }
        driver.RunUntilIdle();
    }
};

TEST_P(HomePositionTest, WithAScreenShownOnlyMovingRightOrDownOrShrinkingSnapsBack) {
    Start();
    ASSERT_NE(ActiveScreen, pb::NO_WINDOW);
    ASSERT_EQ(pb::GetWindowRect(MainWindow), HOME);
    Apply(GetParam());
    const std::optional<pb::Rect> after = pb::GetWindowRect(MainWindow);
    const std::optional<pb::ShowState> state = pb::GetShowState(MainWindow);
    if (GetParam().snapsBack) {
        EXPECT_EQ(after, HOME);
        EXPECT_EQ(state, pb::ShowState::Normal);
        EXPECT_EQ(driver.Host(MainWindow)->content,
                  pb::Rect::FromSize(HOME_CLIENT.x, HOME_CLIENT.y, CLIENT_SIZE.width,
                                     CLIENT_SIZE.height));
    } else if (GetParam().change == Change::Maximise) {
        EXPECT_EQ(state, pb::ShowState::Maximised);
    } else if (GetParam().change == Change::Minimise) {
        EXPECT_EQ(state, pb::ShowState::Minimised);
    } else {
        EXPECT_NE(after, HOME);
        EXPECT_EQ(state, pb::ShowState::Normal);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HomePositionTest,
                         ::testing::Values(HomeCase{"RightBy10", Change::MoveBy, 10, 0, true},
                                           HomeCase{"DownBy10", Change::MoveBy, 0, 10, true},
                                           HomeCase{"LeftBy10", Change::MoveBy, -10, 0, false},
                                           HomeCase{"UpBy10", Change::MoveBy, 0, -10, false},
                                           HomeCase{"PastTheLeftEdge", Change::MoveBy, -20, 0,
                                                    false},
                                           HomeCase{"NarrowerBy1", Change::ResizeBy, -1, 0, true},
                                           HomeCase{"LowerBy1", Change::ResizeBy, 0, -1, true},
                                           HomeCase{"Enlarged", Change::ResizeBy, 30, 20, false},
                                           HomeCase{"Maximised", Change::Maximise, 0, 0, false},
                                           HomeCase{"Minimised", Change::Minimise, 0, 0, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(NavigationTest, WithoutAScreenTheWindowMovesAndSizesFreely) {
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    ASSERT_EQ(ActiveScreen, pb::NO_WINDOW);
    driver.MoveHost(MainWindow, {HOME_CLIENT.x + 10, HOME_CLIENT.y + 10});
    driver.RunUntilIdle();
    driver.ResizeHost(MainWindow, {300, 200});
    driver.RunUntilIdle();
    EXPECT_EQ(pb::GetWindowRect(MainWindow), (pb::Rect::FromSize(14, 26, 308, 227)));
}

TEST_F(NavigationTest, SizeAndActivationWithAScreenShownAskForOneRedrawAtTheNextPaint) {
    StartIntoMainMenu();
    Expose();
    ASSERT_EQ(repaintRequests, 0);
    // Activation repaints the window, and that paint asks the menu once.
    driver.DeactivateHost(MainWindow);
    driver.ActivateHost(MainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(repaintRequests, 1);
    EXPECT_EQ(RepaintState, Repaint::Nothing);
    Expose();
    EXPECT_EQ(repaintRequests, 1);

    driver.ResizeHost(MainWindow, {CLIENT_SIZE.width + 10, CLIENT_SIZE.height});
    driver.RunUntilIdle();
    Expose();
    EXPECT_EQ(repaintRequests, 2);
}

TEST_F(NavigationTest, PaintWithoutAScreenLeavesTheRepaintStateAlone) {
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    RepaintState = Repaint::AfterNext;
    Expose();
    EXPECT_EQ(RepaintState, Repaint::AfterNext);
    EXPECT_EQ(repaintRequests, 0);
}

struct HelpCase {
    int32_t code;
    std::string topicTitle;
};

TEST_F(NavigationTest, HelpCodesOpenTheirTopicsAndTheIndex) {
    fs::copy_file(PACEBOOK_HELP_SOURCE, directory.Path() / "pacebook.hlp");
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    const std::vector<HelpCase> cases = {
        {HELP_INDEX, "Index"},
        {HELP_MAIN_MENU, "Main Menu"},
        {HELP_DATE_SELECTION, "Choosing the Day of a Run"},
        {HELP_EVENT_ENTRY, "Entering a Run"},
        {HELP_SUMMARY, "Summary"},
        {HELP_STATISTICS_TYPE, "Choosing Figures"},
        {HELP_GRAPH, "Graph"},
        {HELP_REPORT, "Report"},
        {HELP_MAINTENANCE_MENU, "Maintenance"},
        {HELP_EVENT_SELECTION, "Choosing a Run to Change"},
        {HELP_UPDATE_DELETE, "Changing or Deleting a Run"},
        {HELP_LIMITS, "Limits"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE("help code " + std::to_string(c.code));
        driver.ClearRecording();
        PostToMain(pb::WM_COMMAND, static_cast<pb::WParam>(c.code));
        const pb::WindowId viewer = pb::FindHelpViewer();
        ASSERT_NE(viewer, pb::NO_WINDOW);
        EXPECT_EQ(pb::GetWindowText(viewer), "Pace Book Help - " + c.topicTitle);
    }
}

TEST_F(NavigationTest, CodesInNeitherTableOpenNothing) {
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    for (int32_t code : {1000, 1075, 1234, 2125, 2175, 2700, 2701}) {
        SCOPED_TRACE("code " + std::to_string(code));
        PostToMain(pb::WM_COMMAND, static_cast<pb::WParam>(code));
        EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
        EXPECT_EQ(pb::FindHelpViewer(), pb::NO_WINDOW);
    }
}

TEST_F(NavigationTest, HostCloseButtonEndsTheProgramAndClosesHelp) {
    StartIntoMainMenu();
    Press(pb::VK_F1);
    ASSERT_NE(pb::FindHelpViewer(), pb::NO_WINDOW);
    driver.CloseHost(MainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.QuitCode(), 0);
    EXPECT_EQ(MainWindow, pb::NO_WINDOW);
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
    EXPECT_EQ(pb::FindHelpViewer(), pb::NO_WINDOW);
}

TEST_F(NavigationTest, AwayFromHomeComparesWithTheShownRectangle) {
    ShownLeft = 4;
    ShownTop = 16;
    ShownWidth = 628;
    ShownHeight = 430;
    struct Case {
        pb::Rect outer;
        bool isAway;
    };
    for (const Case& c :
         {Case{HOME, false}, Case{HOME.Offset(1, 0), true}, Case{HOME.Offset(0, 1), true},
          Case{HOME.Offset(-4, -16), false}, Case{HOME.Offset(-30, -30), false},
          Case{{-4, -4, 1028, 772}, false}, Case{{4, 16, 631, 446}, true},
          Case{{4, 16, 632, 445}, true}, Case{{0, 0, 700, 500}, false}}) {
        EXPECT_EQ(IsAwayFromHome(c.outer), c.isAway) << c.outer.left << ", " << c.outer.top << ", "
                                                     << c.outer.right << ", " << c.outer.bottom;
    }
}

// What a screen drew beyond the old screen area (right of x 620, below y 420, in the window's
// margins) goes with the screen: the next screen's clearing leaves the whole client area white.
TEST_F(NavigationTest, ClearingTheScreenAreaClearsWhatWasDrawnAnywhereInTheWindow) {
    StartIntoMainMenu();
    {
        std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
        ASSERT_TRUE(window.has_value());
        window->Dc().FillRect({616, 40, 624, 60}, pb::Brush::Solid(pb::BLACK));
        window->Dc().FillRect({4, 418, 40, 426}, pb::Brush::Solid(pb::BLACK));
    }
    driver.RunUntilIdle();
    ASSERT_EQ(WholePixel(622, 50), pb::BLACK);
    ASSERT_TRUE(ClearScreenArea());
    driver.RunUntilIdle();
    for (const pb::Point at :
         {pb::Point{622, 50}, pb::Point{617, 41}, pb::Point{5, 425}, pb::Point{20, 421}}) {
        EXPECT_EQ(WholePixel(at.x, at.y), pb::WHITE) << at.x << ", " << at.y;
    }
}

} // namespace
} // namespace shelltest
