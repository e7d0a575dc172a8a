/*
 * Drives the statistics type menu as a user would, by button and by keyboard, and checks which
 * screen or help code it sends to the main window and which period and view it leaves set.
 * OpenMenu brings up the menu from the main menu and then records the commands that reach the main
 * window, along with whether the menu still existed at that moment. Each test makes its choice and
 * compares these records, so OpenMenu has to run before a test reads them.
 */
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG05.h"
#include "tests/shell/ProgramFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace statstest {
namespace {

class StatisticsTypeTest : public shelltest::ProgramTest {
  protected:
    // From the main menu's Graph or Report button, as a user gets there.
    void OpenMenu(int32_t mainMenuButton) {
        // The program is started once per test; later calls ask the main window for the main menu
        // instead.
        if (!isStarted) {
            StartIntoMainMenu();
        } else {
            PostToMain(pb::WM_COMMAND, SCREEN_MAIN_MENU);
        }
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, mainMenuButton));
        driver.RunUntilIdle();
        ASSERT_TRUE(IsShown(PBKDLG05_EACH_EVENT, "Each Event"));
        // Cleared once the menu is up, because a handler left from an earlier call also records
        // the commands that led here.
        asked.clear();
        onMessage = [this](const pb::Message& message) {
            if (message.window == MainWindow && message.message == pb::WM_COMMAND) {
                asked.push_back(static_cast<int32_t>(message.wParam));
                // Gets one entry for each entry in `asked`. A false says the menu was already gone
                // when the command for the next screen came by.
                wasMenuThere.push_back(pb::IsWindow(menu()));
            }
        };
        // Kept because ActiveScreen moves on with the next screen, while the tests still have to
        // ask about this window after it has closed.
        menuWindow = ActiveScreen;
        wasMenuThere.clear();
    }

    pb::WindowId menu() const { return menuWindow; }

    std::vector<int32_t> asked;
    std::vector<bool> wasMenuThere;
    pb::WindowId menuWindow = pb::NO_WINDOW;
};

TEST_F(StatisticsTypeTest, OpensOnAClearedAreaWithTheFocusOnEachEvent) {
    StartIntoMainMenu();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG01_GRAPH));
    driver.RunUntilIdle();
    ASSERT_TRUE(IsShown(PBKDLG05_EACH_EVENT, "Each Event"));
    // No repaint may be left waiting, and two points far apart must be white, so nothing of the
    // main menu shows through.
    EXPECT_EQ(RepaintState, Repaint::Nothing);
    EXPECT_EQ(pb::GetFocus(), pb::GetDialogItem(ActiveScreen, PBKDLG05_EACH_EVENT));
    EXPECT_EQ(WholePixel(10, 24), pb::WHITE);
    EXPECT_EQ(WholePixel(619, 419), pb::WHITE);
}

struct ChoiceCase {
    int32_t button;
    StatisticsPeriod statisticsType;
};

TEST_F(StatisticsTypeTest, EachPeriodOpensTheGraphOrTheReportAsGraphWantedSays) {
    const std::vector<ChoiceCase> choices = {{PBKDLG05_EACH_EVENT, StatisticsPeriod::Event},
                                             {PBKDLG05_DAILY, StatisticsPeriod::Daily},
                                             {PBKDLG05_WEEKLY, StatisticsPeriod::Weekly},
                                             {PBKDLG05_MONTHLY, StatisticsPeriod::Monthly},
                                             {PBKDLG05_YEARLY, StatisticsPeriod::Yearly}};
    for (const auto& [mainMenuButton, wanted, next] :
         {std::tuple{PBKDLG01_GRAPH, StatisticsView::Graph, SCREEN_GRAPH},
          std::tuple{PBKDLG01_REPORT, StatisticsView::Report, SCREEN_REPORT}}) {
        for (const ChoiceCase& choice : choices) {
            SCOPED_TRACE(std::to_string(choice.button) + static_cast<char>(wanted));
            OpenMenu(mainMenuButton);
            ASSERT_TRUE(driver.ClickControl(menu(), choice.button));
            driver.RunUntilIdle();
            EXPECT_EQ(StatisticsType, choice.statisticsType);
            EXPECT_EQ(GraphWanted, wanted);
            // Comparing whole lists also catches a second command sent by the same click.
            EXPECT_EQ(asked, std::vector<int32_t>{next});
            EXPECT_EQ(wasMenuThere, std::vector<bool>{false});
            EXPECT_FALSE(pb::IsWindow(menu()));
            // Back through the type menu and the main menu to no screen, as OpenMenu starts.
            for (int i = 0; i < 3 && ActiveScreen != pb::NO_WINDOW; ++i) {
                Press(pb::VK_ESCAPE);
            }
        }
    }
}

TEST_F(StatisticsTypeTest, TabAndEnterChooseThePeriodFromTheKeyboard) {
    OpenMenu(PBKDLG01_REPORT);
    // The focus starts on Each Event, so two tabs pass Daily and stop on Weekly.
    Press(pb::VK_TAB);
    Press(pb::VK_TAB);
    Press(pb::VK_RETURN);
    EXPECT_EQ(StatisticsType, StatisticsPeriod::Weekly);
    EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_REPORT});
}

TEST_F(StatisticsTypeTest, SummaryAndReturnLeaveBothFlagsAsTheyWere) {
    // The 0 is no control; it marks the round that leaves with Escape, which must do the same as
    // Return.
    for (const auto& [how, next] :
         {std::pair{PBKDLG05_SUMMARY, SCREEN_SUMMARY}, std::pair{PBKDLG05_RETURN, SCREEN_MAIN_MENU},
          std::pair{0, SCREEN_MAIN_MENU}}) {
        SCOPED_TRACE(how);
        OpenMenu(PBKDLG01_GRAPH);
        // Set after the menu has opened, so a choice that wrote a period of its own would show.
        StatisticsType = StatisticsPeriod::Monthly;
        if (how == 0) {
            Press(pb::VK_ESCAPE);
        } else {
            ASSERT_TRUE(driver.ClickControl(menu(), how));
            driver.RunUntilIdle();
        }
        EXPECT_EQ(asked, std::vector<int32_t>{next});
        EXPECT_EQ(wasMenuThere, std::vector<bool>{false});
        EXPECT_EQ(GraphWanted, StatisticsView::Graph);
        EXPECT_EQ(StatisticsType, StatisticsPeriod::Monthly);
    }
}

TEST_F(StatisticsTypeTest, HelpAndF1OpenTheMenusHelpAndKeepItOpen) {
    OpenMenu(PBKDLG01_GRAPH);
    ASSERT_TRUE(driver.ClickControl(menu(), PBKDLG05_HELP));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, std::vector<int32_t>{HELP_STATISTICS_TYPE});
    // Puts the focus back on the menu so that F1 is pressed there, whatever the first help request
    // did to the focus.
    pb::SetFocus(menu());
    asked.clear();
    Press(pb::VK_F1);
    EXPECT_EQ(asked, std::vector<int32_t>{HELP_STATISTICS_TYPE});
    EXPECT_EQ(ActiveScreen, menu());
    EXPECT_TRUE(pb::IsWindow(menu()));
}

} // namespace
} // namespace statstest
