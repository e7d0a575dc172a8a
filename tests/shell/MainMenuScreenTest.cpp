#include "platform/help/HelpViewer.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG02.h"
#include "tests/shell/ProgramFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using MainMenuTest = ProgramTest;

TEST_F(MainMenuTest, OpeningClearsTheScreenAreaLoadsTheLimitsAndFocusesAddEvent) {
    StartIntoMainMenu();
    ASSERT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    EXPECT_EQ(RepaintState, Repaint::Nothing);
    EXPECT_EQ(pb::GetFocus(), pb::GetDialogItem(ActiveScreen, PBKDLG01_ADD_EVENT));
    // The notice's panel is gone from the screen area.
    EXPECT_EQ(WholePixel(100, 60), pb::WHITE);
    EXPECT_EQ(WholePixel(10, 24), pb::WHITE);
    LimitsRecord pace{.type = LIMITS_PACE_ROW};
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, pace), 0);
    EXPECT_EQ(pace.times, DEFAULT_PACES);
}

struct LeaveCase {
    const char* name;
    int32_t button;
    int32_t nextScreen;
    StatisticsView graphWanted;
};

class MainMenuLeaveTest : public ProgramTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(MainMenuLeaveTest, ClosesTheMenuBeforeTheNextScreenIsAskedFor) {
    StartIntoMainMenu();
    const pb::WindowId menu = ActiveScreen;
    std::vector<int32_t> asked;
    std::vector<bool> wasMenuThere;
    onMessage = [&](const pb::Message& message) {
        if (message.window == MainWindow && message.message == pb::WM_COMMAND) {
            asked.push_back(static_cast<int32_t>(message.wParam));
            wasMenuThere.push_back(pb::IsWindow(menu));
        }
    };
    ASSERT_TRUE(driver.ClickControl(menu, GetParam().button));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, std::vector<int32_t>{GetParam().nextScreen});
    EXPECT_EQ(wasMenuThere, std::vector<bool>{false});
    EXPECT_EQ(GraphWanted, GetParam().graphWanted);
    EXPECT_NE(ActiveScreen, menu);
    EXPECT_TRUE(pb::IsWindow(MainWindow));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuLeaveTest,
    ::testing::Values(
        LeaveCase{"AddEvent", PBKDLG01_ADD_EVENT, SCREEN_DATE_SELECTION, StatisticsView::Unset},
        LeaveCase{"Graph", PBKDLG01_GRAPH, SCREEN_STATISTICS_TYPE, StatisticsView::Graph},
        LeaveCase{"Report", PBKDLG01_REPORT, SCREEN_STATISTICS_TYPE, StatisticsView::Report},
        LeaveCase{"Maintenance", PBKDLG01_MAINTENANCE, SCREEN_MAINTENANCE_MENU,
                  StatisticsView::Unset}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MainMenuTest, EnterAtTheOpeningPressesAddEvent) {
    StartIntoMainMenu();
    std::vector<int32_t> asked;
    onMessage = [&](const pb::Message& message) {
        if (message.window == MainWindow && message.message == pb::WM_COMMAND) {
            asked.push_back(static_cast<int32_t>(message.wParam));
        }
    };
    Press(pb::VK_RETURN);
    EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_DATE_SELECTION});
}

TEST_F(MainMenuTest, EscapeClosesTheMenuAndAsksForNothing) {
    StartIntoMainMenu();
    int32_t toMainWindow = 0;
    onMessage = [&](const pb::Message& message) {
        toMainWindow += message.window == MainWindow &&
                        (message.message == pb::WM_COMMAND || message.message == pb::WM_CLOSE);
    };
    Press(pb::VK_ESCAPE);
    EXPECT_EQ(toMainWindow, 0);
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
    EXPECT_TRUE(pb::IsWindow(MainWindow));
    EXPECT_FALSE(driver.QuitCode().has_value());
}

struct EmptyWindowInput {
    const char* name;
    std::function<void(pb::headless::HeadlessDriver&)> give;
};

class EmptyMainWindowTest : public ProgramTest,
                            public ::testing::WithParamInterface<EmptyWindowInput> {};

// After Escape the window is empty; the runner gets the menu back with the key or the click.
TEST_P(EmptyMainWindowTest, EnterEscapeOrAClickBringsTheMainMenuBack) {
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    ASSERT_EQ(ActiveScreen, pb::NO_WINDOW);
    GetParam().give(driver);
    driver.RunUntilIdle();
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    // Exactly one menu: the next Enter presses its Add Event.
    Press(pb::VK_RETURN);
    EXPECT_TRUE(IsShown(PBKDLG02_NEXT_MONTH, "Next Month"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EmptyMainWindowTest,
    ::testing::Values(
        EmptyWindowInput{"Enter", [](auto& driver) { driver.PressKey(pb::VK_RETURN); }},
        EmptyWindowInput{"Escape", [](auto& driver) { driver.PressKey(pb::VK_ESCAPE); }},
        EmptyWindowInput{"Click",
                         [](auto& driver) {
                             driver.Click(MainWindow, {300, 200});
                         }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MainMenuTest, KeysOnTheEmptyWindowOpenOneMenuAfterAScreenOnItsWay) {
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    // A key handled while another screen is already asked for: that screen opens, and the menu
    // the key asks for after it does not.
    ASSERT_TRUE(pb::PostMessage(MainWindow, pb::WM_KEYDOWN, pb::VK_RETURN, 1));
    ASSERT_TRUE(pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_DATE_SELECTION, 0));
    driver.RunUntilIdle();
    EXPECT_TRUE(IsShown(PBKDLG02_NEXT_MONTH, "Next Month"));
    Press(pb::VK_ESCAPE);
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
}

TEST_F(MainMenuTest, ALaterCopyStaysEmpty) {
    pb::InstanceCheck firstCopy = pb::CheckPreviousInstance(directory.Directory());
    ASSERT_TRUE(firstCopy.lock.IsHeld());
    Start();
    ASSERT_TRUE(IsLaterInstance());
    Press(pb::VK_RETURN);
    Press(pb::VK_ESCAPE);
    driver.Click(MainWindow, {300, 200});
    driver.RunUntilIdle();
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
}

TEST_F(MainMenuTest, ExitEndsTheProgram) {
    StartIntoMainMenu();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG01_EXIT));
    driver.RunUntilIdle();
    EXPECT_EQ(driver.QuitCode(), 0);
    EXPECT_EQ(MainWindow, pb::NO_WINDOW);
}

TEST_F(MainMenuTest, HelpAndF1OpenTheMainMenuTopicAndLeaveTheMenuOpen) {
    fs::copy_file(PACEBOOK_HELP_SOURCE, directory.Path() / "pacebook.hlp");
    StartIntoMainMenu();
    const pb::WindowId menu = ActiveScreen;
    for (const bool usesF1 : {true, false}) {
        SCOPED_TRACE(usesF1 ? "F1" : "Help button");
        driver.ClearRecording();
        if (usesF1) {
            Press(pb::VK_F1);
        } else {
            ASSERT_TRUE(driver.ClickControl(menu, PBKDLG01_HELP));
            driver.RunUntilIdle();
        }
        const pb::WindowId viewer = pb::FindHelpViewer();
        ASSERT_NE(viewer, pb::NO_WINDOW);
        EXPECT_EQ(pb::GetWindowText(viewer), "Pace Book Help - Main Menu");
        EXPECT_EQ(ActiveScreen, menu);
        ASSERT_TRUE(pb::CloseHelpViewer());
        driver.RunUntilIdle();
    }
}

// A help window the display refuses is said over the program, which goes on as it was; the
// next F1 opens the help.
TEST_F(MainMenuTest, HelpThatCannotBeShownIsSaidAndTheMenuStays) {
    fs::copy_file(PACEBOOK_HELP_SOURCE, directory.Path() / "pacebook.hlp");
    StartIntoMainMenu();
    const pb::WindowId menu = ActiveScreen;
    AnswerMessageBoxes();
    driver.Backend().RefuseNextHostWindow();
    Press(pb::VK_F1);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("Help cannot be shown: "), std::string::npos) << messageBoxes[0];
    EXPECT_EQ(pb::FindHelpViewer(), pb::NO_WINDOW);
    EXPECT_EQ(ActiveScreen, menu);
    Press(pb::VK_F1);
    EXPECT_NE(pb::FindHelpViewer(), pb::NO_WINDOW);
    EXPECT_EQ(messageBoxes.size(), 1u);
    ASSERT_TRUE(pb::CloseHelpViewer());
    driver.RunUntilIdle();
}

TEST_F(MainMenuTest, EveryOpeningResetsTheWorkingDateAndTheDistanceUnit) {
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    ASSERT_TRUE(SetWorkDateToToday());
    const int16_t today = WorkDay;
    WorkDay = static_cast<int16_t>(today == 1 ? 2 : 1);
    WorkYear = 92;
    DistanceUnit = calendar::DistanceUnit::Kilometres;
    PostToMain(pb::WM_COMMAND, SCREEN_MAIN_MENU);
    ASSERT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    EXPECT_EQ(WorkDay, today);
    EXPECT_NE(WorkYear, 92);
    EXPECT_EQ(DistanceUnit, calendar::DistanceUnit::Miles);
}

} // namespace
} // namespace shelltest
