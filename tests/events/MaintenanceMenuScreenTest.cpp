#include "resources/PBKDLG01.h"
#include "resources/PBKDLG08.h"
#include "tests/events/MaintenanceFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace eventtest {
namespace {

struct MenuCase {
    const char* name;
    int32_t button;
    std::vector<int32_t> asked; // of the main window
    bool staysOpen;
};

class MaintenanceMenuTest : public MaintenanceTest,
                            public ::testing::WithParamInterface<MenuCase> {};

// Reached from the main menu's Maintenance button, as the runner gets there.
TEST_P(MaintenanceMenuTest, EachButtonClosesTheMenuFirstAndAsksForItsScreen) {
    PostToMain(pb::WM_COMMAND, SCREEN_MAIN_MENU);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG01_MAINTENANCE));
    driver.RunUntilIdle();
    ASSERT_TRUE(IsShown(PBKDLG08_MODIFY_DEFAULTS, "Modify Defaults"));
    const pb::WindowId menu = ActiveScreen;
    const Repaint repaintBefore = RepaintState;
    std::vector<int32_t> asked;
    std::vector<bool> wasMenuThere;
    onMessage = [&](const pb::Message& message) {
        if (message.window == MainWindow && message.message == pb::WM_COMMAND) {
            asked.push_back(static_cast<int32_t>(message.wParam));
            wasMenuThere.push_back(pb::IsWindow(menu));
        }
    };
    // The limits screen is modal: Escape ends its loop, and it asks for the main menu.
    driver.SetIdleHook([this] { driver.PressKey(pb::VK_ESCAPE); });
    ASSERT_TRUE(driver.ClickControl(menu, GetParam().button));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, GetParam().asked);
    EXPECT_EQ(wasMenuThere, std::vector<bool>(GetParam().asked.size(), GetParam().staysOpen));
    EXPECT_EQ(pb::IsWindow(menu), GetParam().staysOpen);
    if (GetParam().staysOpen) {
        EXPECT_EQ(RepaintState, repaintBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MaintenanceMenuTest,
    ::testing::Values(
        MenuCase{"ModifyEvent", PBKDLG08_MODIFY_EVENT, {SCREEN_EVENT_SELECTION}, false},
        MenuCase{
            "ModifyDefaults", PBKDLG08_MODIFY_DEFAULTS, {SCREEN_LIMITS, SCREEN_MAIN_MENU}, false},
        MenuCase{"Return", PBKDLG08_RETURN, {SCREEN_MAIN_MENU}, false},
        MenuCase{"Help", PBKDLG08_HELP, {HELP_MAINTENANCE_MENU}, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using MaintenanceMenuKeysTest = MaintenanceTest;

// No default button: Enter presses the focused one, and the first is Modify Event, which lists
// the working month, today's since the main menu opened.
TEST_F(MaintenanceMenuKeysTest, EnterOpensTheEventSelectionOnTodaysMonthAndEscapeReturns) {
    PostToMain(pb::WM_COMMAND, SCREEN_MAIN_MENU);
    const int16_t thisYear = WorkYear;
    const int16_t thisMonth = WorkMonth;
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG01_MAINTENANCE));
    driver.RunUntilIdle();
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG08_MODIFY_EVENT));
    Press(pb::VK_RETURN);
    ASSERT_TRUE(IsShown(PBKDLG09_NEXT_MONTH, "Next Month"));
    EXPECT_EQ(ChosenYear, thisYear);
    EXPECT_EQ(ChosenMonth, thisMonth);
    Press(pb::VK_ESCAPE);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG01_MAINTENANCE));
    driver.RunUntilIdle();
    ASSERT_TRUE(IsShown(PBKDLG08_MODIFY_DEFAULTS, "Modify Defaults"));
    Press(pb::VK_ESCAPE);
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
}

} // namespace
} // namespace eventtest
