/*
 * Drives the event date screen by simulated clicks and keys, and checks its list lines, its
 * selection and the work date it shares with the entry screen. Each screen test opens it through
 * the fixture; some then overwrite WorkYear and WorkMonth, and the month button clicked next steps
 * from those values, not from the month on display. Years count from 1900 and months from 0, so 92
 * and 2 mean March 1992, and list line i stands for day i + 1.
 */
#include "events/DateSelectionScreen.h"

#include "platform/controls/ListBox.h"
#include "resources/PBKDLG01.h"
#include "tests/events/EventFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace eventtest {
namespace {

using DateSelectionTest = EventScreenTest;

// A list that gives no count reads as empty and a line without text as "", so a broken list fails
// the caller's comparison instead of ending the test.
std::vector<std::string> Lines(pb::WindowId list) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < pb::ListBoxGetCount(list).value_or(0); ++i) {
        lines.push_back(pb::ListBoxGetText(list, i).value_or(""));
    }
    return lines;
}

// The lines come from DateListLine itself, so comparing with them proves order and completeness;
// the wording is pinned by the literal texts in the tests.
std::vector<std::string> ExpectedLines(int32_t yearValue, int32_t month) {
    std::vector<std::string> lines;
    for (int32_t day = 1; day <= MonthLength(yearValue, month); ++day) {
        lines.push_back(DateListLine(yearValue, month, day));
    }
    return lines;
}

// The second blank also serves the sorted list box: a blank sorts before a digit, so day 9 stays
// ahead of day 10.
TEST(DateListLineTest, DaysBelowTenCarryASecondBlank) {
    EXPECT_EQ(DateListLine(92, 1, 5), "Febuary  5, 1992");
    EXPECT_EQ(DateListLine(92, 1, 15), "Febuary 15, 1992");
    EXPECT_EQ(DateListLine(100, 0, 1), "January  1, 2000");
}

TEST_F(DateSelectionTest, OpensOnTodaysMonthWithTodaySelectedAndFocused) {
    OpenDateSelection();
    const int16_t today = WorkDay;
    const pb::WindowId list = Item(PBKDLG02_DATE_LIST);
    EXPECT_EQ(Lines(list), ExpectedLines(WorkYear, WorkMonth));
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(list), today - 1);
    EXPECT_EQ(pb::GetFocus(), list);
    EXPECT_EQ(RepaintState, Repaint::AtNext);
    EXPECT_EQ(TimesDrawn("Event Date Selection"), 1u);
}

// The list's bottom edge and its scroll bar's down arrow stay clear of the button row.
TEST_F(DateSelectionTest, TheListEndsAboveTheButtons) {
    OpenDateSelection();
    const pb::Rect list = pb::GetWindowRect(Item(PBKDLG02_DATE_LIST)).value_or(pb::Rect{});
    ASSERT_FALSE(list.IsEmpty());
    for (int32_t button :
         {PBKDLG02_OK, PBKDLG02_NEXT_MONTH, PBKDLG02_PRIOR_MONTH, PBKDLG02_HELP, PBKDLG02_CANCEL}) {
        EXPECT_LE(list.bottom, pb::GetWindowRect(Item(button)).value_or(pb::Rect{}).top)
            << "button " << button;
    }
}

TEST_F(DateSelectionTest, PriorMonthFromALeapMarchSelectsFebruaryTheTwentyNinth) {
    OpenDateSelection();
    WorkYear = 92;
    WorkMonth = 2;
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG02_PRIOR_MONTH));
    driver.RunUntilIdle();
    const pb::WindowId list = Item(PBKDLG02_DATE_LIST);
    const std::vector<std::string> lines = Lines(list);
    ASSERT_EQ(lines.size(), 29u);
    // The sorted box keeps day order: line i is day i + 1.
    EXPECT_EQ(lines, ExpectedLines(92, 1));
    EXPECT_EQ(lines[8], "Febuary  9, 1992");
    EXPECT_EQ(lines[9], "Febuary 10, 1992");
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(list), 28);
    EXPECT_EQ(WorkDay, 29);
}

TEST_F(DateSelectionTest, StepsFromDecemberToJanuaryAndBack) {
    OpenDateSelection();
    WorkYear = 99;
    WorkMonth = 11;
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG02_NEXT_MONTH));
    driver.RunUntilIdle();
    const pb::WindowId list = Item(PBKDLG02_DATE_LIST);
    EXPECT_EQ(WorkYear, 100);
    EXPECT_EQ(WorkMonth, 0);
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(list), 0);
    EXPECT_EQ(pb::ListBoxGetTopIndex(list), 0);
    EXPECT_EQ(pb::ListBoxGetText(list, 0), "January  1, 2000");

    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG02_PRIOR_MONTH));
    driver.RunUntilIdle();
    EXPECT_EQ(WorkYear, 99);
    EXPECT_EQ(WorkMonth, 11);
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(list), 30);
    EXPECT_EQ(pb::ListBoxGetText(list, 30), "December 31, 1999");
}

TEST_F(DateSelectionTest, OkTakesTheSelectedLineAsTheDayAndOpensTheEntry) {
    OpenDateSelection();
    WorkYear = 92;
    WorkMonth = 2;
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG02_NEXT_MONTH));
    driver.RunUntilIdle();
    ASSERT_TRUE(pb::ListBoxSetCurrentSelection(Item(PBKDLG02_DATE_LIST), 9));
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG02_OK));
    driver.RunUntilIdle();
    EXPECT_EQ(WorkDay, 10);
    EXPECT_EQ(WorkMonth, 3);
    EXPECT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
    EXPECT_EQ(TimesDrawn("Add Event Statistics for April 10, 1992"), 1u);
}

TEST_F(DateSelectionTest, DoubleClickOnADayActsAsOk) {
    OpenDateSelection();
    // Kept because ActiveScreen names another window once the entry screen has opened.
    const pb::WindowId screen = ActiveScreen;
    std::optional<int32_t> clicked;
    // Which day the double click hits depends on the list's layout. The selection is therefore
    // read as the OK command arrives, while the list still exists, and WorkDay is checked against
    // it.
    onMessage = [&](const pb::Message& message) {
        if (message.window == screen && message.message == pb::WM_COMMAND &&
            message.wParam == PBKDLG02_OK) {
            clicked = pb::ListBoxGetCurrentSelection(pb::GetDialogItem(screen, PBKDLG02_DATE_LIST));
        }
    };
    ASSERT_TRUE(driver.DoubleClickControl(screen, PBKDLG02_DATE_LIST));
    driver.RunUntilIdle();
    ASSERT_TRUE(clicked.has_value());
    EXPECT_EQ(WorkDay, *clicked + 1);
    EXPECT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
}

TEST_F(DateSelectionTest, ReopeningStartsOnTodayAgain) {
    OpenDateSelection();
    const int16_t year = WorkYear;
    const int16_t month = WorkMonth;
    const int16_t day = WorkDay;
    // Moves the work date off today first; without this step the checks after reopening would hold
    // even if nothing were reset.
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG02_NEXT_MONTH));
    driver.RunUntilIdle();
    Press(pb::VK_ESCAPE);
    ASSERT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    Press(pb::VK_RETURN);
    EXPECT_EQ(WorkYear, year);
    EXPECT_EQ(WorkMonth, month);
    EXPECT_EQ(WorkDay, day);
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(Item(PBKDLG02_DATE_LIST)), day - 1);
}

} // namespace
} // namespace eventtest
