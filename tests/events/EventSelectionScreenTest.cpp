/*
 * Tests the screen that lists one month's runs: the wording of its lines, which runs it shows and
 * in what order, stepping from month to month, and opening a run by mouse or keyboard. Two plain
 * tests call EventListLine directly. The others store runs or damage a log, open the screen on a
 * month, send input through the driver, then read back the list, the focus and the shared Chosen
 * values that hand a run to the update screen. Years count from 1900 and months from 0, so 124, 4
 * is May 2024.
 */
#include "events/EventSelectionScreen.h"

#include "events/EventUpdateScreen.h"
#include "platform/controls/ScrollBar.h"
#include "resources/PBKDLG01.h"
#include "tests/events/MaintenanceFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace eventtest {
namespace {

using EventSelectionTest = MaintenanceTest;

// Fills the fields that the line tests vary and leaves the others, such as week and number, as
// EventRecord sets them.
EventRecord ListedRun(int32_t yearValue, int32_t month, int32_t day, double seconds, double miles) {
    EventRecord run;
    run.year = yearValue;
    run.month = month;
    run.day = day;
    run.seconds = seconds;
    run.miles = miles;
    return run;
}

// The unit word is singular up to one mile, so 0.5 and 1 take "mile" and 1.5 takes "miles".
// Exactly 60 seconds is "1:00 minute", a second less is ":59 seconds" without a leading zero, and
// 2730 seconds is 45 * 60 + 30, so "45:30 minutes".
TEST(EventListLineTest, CarriesTheDateAndTheUnitWordsOfDistanceAndDuration) {
    EXPECT_EQ(EventListLine(ListedRun(124, 4, 3, 60.0, 1.0), calendar::DistanceUnit::Miles),
              "May  3, 2024\t1 mile\t1:00 minute");
    EXPECT_EQ(EventListLine(ListedRun(124, 4, 13, 59.0, 1.5), calendar::DistanceUnit::Miles),
              "May 13, 2024\t1.5 miles\t:59 seconds");
    EXPECT_EQ(EventListLine(ListedRun(99, 11, 31, 2730.0, 0.5), calendar::DistanceUnit::Miles),
              "December 31, 1999\t0.5 mile\t45:30 minutes");
    EXPECT_EQ(NoEventsLine(92, 2), "No Jogging Events found for March 1992");
}

// Runs hold miles whatever unit is shown, so ten kilometres go in as 10 * MilesPerKilometre and
// must come out as a round "10", with no rounding remainder.
TEST(EventListLineTest, WritesKilometresWithTheirOwnUnitWords) {
    EXPECT_EQ(EventListLine(ListedRun(124, 4, 3, 2730.0, 10 * MilesPerKilometre),
                            calendar::DistanceUnit::Kilometres),
              "May  3, 2024\t10 kilometers\t45:30 minutes");
    EXPECT_EQ(EventListLine(ListedRun(124, 4, 3, 300.0, MilesPerKilometre),
                            calendar::DistanceUnit::Kilometres),
              "May  3, 2024\t1 kilometer\t5:00 minutes");
}

TEST_F(EventSelectionTest, ListsTheMonthsRunsInDateAndEntryOrderAndNothingElse) {
    // The runs on April 30 and June 1 lie just outside each end of May, so a month bound that is
    // off by one day would list one of them.
    StoreRun(124, 3, 30, 1800.0, 3.0); // April
    // Entered before the other run of May 10 and so numbered 1; it must be listed first of the
    // two.
    const EventRecord laterSameDay = StoreRun(124, 4, 10, 1200.0, 2.0);
    StoreRun(124, 4, 3, 2700.0, 5.0);
    StoreRun(124, 4, 10, 600.0, 1.0);
    StoreRun(124, 5, 1, 1800.0, 3.0); // June
    ASSERT_EQ(laterSameDay.number, 1);
    OpenEventSelection(124, 4);
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"May  3, 2024\t5 miles\t45:00 minutes",
                                                     "May 10, 2024\t2 miles\t20:00 minutes",
                                                     "May 10, 2024\t1 mile\t10:00 minutes"}));
    EXPECT_TRUE(pb::IsWindowEnabled(Item(PBKDLG09_EVENT_LIST)));
    EXPECT_TRUE(pb::IsWindowEnabled(Item(PBKDLG09_OK)));
    // The list has the focus but no line is selected, so OK is enabled with nothing yet to open.
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(Item(PBKDLG09_EVENT_LIST)), std::nullopt);
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG09_EVENT_LIST));
    EXPECT_EQ(RepaintState, Repaint::AtNext);
}

// A long month name, a distance of many digits and a time of days: each column starts at the
// same x on every line, and every line ends inside the list.
TEST_F(EventSelectionTest, TheThreeColumnsLineUpAndStayInsideTheList) {
    StoreRun(126, 8, 3, 1500.0, 3.0);
    StoreRun(126, 8, 30, 3930.0, 10.25);
    // This is 10.05 seconds short of seven days, which together with the long fraction of a mile
    // gives very wide second and third columns.
    StoreRun(126, 8, 30, 604789.95, 0.0123456789012);
    StoreRun(126, 8, 30, 2700.0, 0.333333333333);
    driver.ClearRecording();
    OpenEventSelection(126, 8);
    const pb::WindowId list = Item(PBKDLG09_EVENT_LIST);
    driver.RunUntilIdle();
    const pb::DrawRecording& drawn = driver.RecordingOf(list);
    const pb::Rect client = pb::GetClientRect(list).value();
    std::vector<std::vector<int32_t>> columnStarts(3);
    for (const std::string& line : ListLines()) {
        size_t start = 0;
        for (size_t column = 0; column < 3; ++column) {
            // After the last tab find returns npos, which min turns into the line's length, so the
            // third column is cut out like the first two.
            const size_t end = std::min(line.find('\t', start), line.size());
            const auto texts = drawn.FindText(line.substr(start, end - start));
            ASSERT_FALSE(texts.empty()) << line.substr(start, end - start);
            // The same text may be drawn more than once, so the last drawing is the one measured.
            columnStarts[column].push_back(texts.back()->rect.left);
            // The width of a scroll bar is kept free at the right, so no text would lie beneath
            // one.
            EXPECT_LE(texts.back()->rect.right, client.right - pb::SCROLL_BAR_SIZE) << line;
            start = end + 1;
        }
    }
    // Four runs were stored, so a column is straight when all four of its starts equal the first.
    for (const std::vector<int32_t>& starts : columnStarts) {
        ASSERT_EQ(starts.size(), 4u);
        EXPECT_EQ(std::ranges::count(starts, starts.front()), 4)
            << ::testing::PrintToString(starts);
    }
    EXPECT_LT(columnStarts[0].front(), columnStarts[1].front());
    EXPECT_LT(columnStarts[1].front(), columnStarts[2].front());

    // Lines that fit in the screen's own font keep it.
    StoreRun(126, 4, 4, 1800.0, 3.1);
    Press(pb::VK_ESCAPE);
    driver.ClearRecording();
    OpenEventSelection(126, 4);
    driver.RunUntilIdle();
    const auto shortLine = driver.RecordingOf(Item(PBKDLG09_EVENT_LIST)).FindText("3.1 miles");
    // The OK button serves as the yardstick for the screen's own font.
    const auto ok = driver.RecordingOf(Item(PBKDLG09_OK)).FindText("OK");
    ASSERT_FALSE(shortLine.empty());
    ASSERT_FALSE(ok.empty());
    EXPECT_EQ(shortLine.back()->font.height, ok.back()->font.height);
}

using DamagedSelectionTest = EventScreenTest;

// A log damaged under some month's runs: the months are read as far as they can be, and each
// that could not be read to its end is said, as the graph and the report say it.
TEST_F(DamagedSelectionTest, AMonthThatCannotBeReadToItsEndIsSaid) {
    // A fatal failure inside a helper only leaves the helper; the wrapper ends this test too, so
    // it never runs on a half-made log.
    ASSERT_NO_FATAL_FAILURE(MakeDamagedLog());
    AnswerMessageBoxes();
    StartIntoMainMenu();
    Press(pb::VK_ESCAPE);
    // Messages from starting on the damaged log are dropped, so those checked below come from
    // browsing alone.
    messageBoxes.clear();
    // Browsing starts in January 1992, and the eleven steps below reach December.
    WorkYear = 92;
    WorkMonth = 0;
    PostToMain(pb::WM_COMMAND, SCREEN_EVENT_SELECTION);
    ASSERT_TRUE(IsShown(PBKDLG09_NEXT_MONTH, "Next Month"));
    for (int32_t month = 1; month < 12; ++month) {
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG09_NEXT_MONTH));
        driver.RunUntilIdle();
    }
    // Which months are cut short depends on where the damage lies, so the test asks for at least
    // one message and checks the wording of each.
    ASSERT_FALSE(messageBoxes.empty()) << "no month was said to be cut short";
    for (const std::string& message : messageBoxes) {
        EXPECT_NE(message.find("The runs could not all be read because the log is damaged."),
                  std::string::npos)
            << message;
    }
    EXPECT_TRUE(IsShown(PBKDLG09_NEXT_MONTH, "Next Month"));
}

TEST_F(EventSelectionTest, MonthStepsCrossYearEndsBothWays) {
    StoreRun(124, 11, 24, 1800.0, 3.0);
    StoreRun(125, 0, 2, 1200.0, 2.0);
    OpenEventSelection(124, 11);
    ASSERT_EQ(ListLines().size(), 1u);
    // Only the date is compared: "December 24, 2024" has 17 characters, and "January  2, 2025" has
    // 16 with its two blanks.
    EXPECT_EQ(ListLines()[0].substr(0, 17), "December 24, 2024");

    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG09_NEXT_MONTH));
    driver.RunUntilIdle();
    EXPECT_EQ(ChosenYear, 125);
    EXPECT_EQ(ChosenMonth, 0);
    ASSERT_EQ(ListLines().size(), 1u);
    EXPECT_EQ(ListLines()[0].substr(0, 16), "January  2, 2025");

    // The first step back crosses from January 2025 to December 2024, the second reaches November,
    // which has no runs.
    for (int32_t step = 0; step < 2; ++step) {
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG09_PRIOR_MONTH));
        driver.RunUntilIdle();
    }
    EXPECT_EQ(ChosenYear, 124);
    EXPECT_EQ(ChosenMonth, 10);
    EXPECT_EQ(ListLines(), std::vector<std::string>{"No Jogging Events found for November 2024"});
    // The browsing leaves the working date alone.
    EXPECT_EQ(WorkYear, 124);
    EXPECT_EQ(WorkMonth, 11);
}

TEST_F(EventSelectionTest, AnEmptyMonthSaysSoWithTheListAndOkDisabledAndTheFocusOnCancel) {
    StoreRun(124, 4, 3, 1800.0, 3.0);
    // The only run is in May, so June is empty. The line that says so is an item of the list,
    // which is why the list is disabled: it must not be chosen as a run.
    OpenEventSelection(124, 5);
    EXPECT_EQ(ListLines(), std::vector<std::string>{"No Jogging Events found for June 2024"});
    EXPECT_FALSE(pb::IsWindowEnabled(Item(PBKDLG09_EVENT_LIST)));
    EXPECT_FALSE(pb::IsWindowEnabled(Item(PBKDLG09_OK)));
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG09_CANCEL));
    // Enter presses Cancel.
    Press(pb::VK_RETURN);
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
}

TEST_F(EventSelectionTest, OkWithNothingSelectedStaysAndADoubleClickOpensThatRun) {
    StoreRun(124, 4, 9, 1800.0, 3.0);
    // Stored second but dated earlier, so it stands on the first line, where the double click
    // lands.
    const EventRecord first = StoreRun(124, 4, 3, 3725.0, 6.2);
    OpenEventSelection(124, 4);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG09_OK));
    driver.RunUntilIdle();
    EXPECT_TRUE(IsShown(PBKDLG09_NEXT_MONTH, "Next Month"));

    // The point lies within the list's first line and is converted because the double click is
    // given in the main window's coordinates.
    const std::optional<pb::Point> firstLine =
        driver.ControlPointInTopLevel(Item(PBKDLG09_EVENT_LIST), {30, 8});
    ASSERT_TRUE(firstLine.has_value());
    driver.DoubleClick(MainWindow, *firstLine);
    driver.RunUntilIdle();
    ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    // Date, week and number together name the run that the update screen opens, so each must be
    // set by the double click.
    EXPECT_EQ(ChosenYear, 124);
    EXPECT_EQ(ChosenMonth, 4);
    EXPECT_EQ(ChosenDay, 3);
    EXPECT_EQ(ChosenWeek, first.week);
    EXPECT_EQ(ChosenNumber, 1);
    EXPECT_EQ(TimesDrawn(EventUpdateTitle(124, 4, 3)), 1u);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the minutes field takes the hours and
    // minutes as "1:02".
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_MINUTES), "1:02");
}

// More runs than the old screen's 80 keys: every one of them can be reached and opened.
TEST_F(EventSelectionTest, TheKeyboardReachesTheLastOfEightyFiveRunsOfAMonth) {
    // Three runs on each of 28 days make 84, and the one on May 31 makes 85, so the last line has
    // index 84.
    for (int32_t day = 1; day <= 28; ++day) {
        for (int32_t run = 0; run < 3; ++run) {
            StoreRun(124, 4, day, 1800.0, 3.0);
        }
    }
    const EventRecord last = StoreRun(124, 4, 31, 4000.0, 7.5);
    OpenEventSelection(124, 4);
    ASSERT_EQ(ListLines().size(), 85u);
    EXPECT_EQ(ListLines().back(), "May 31, 2024\t7.5 miles\t1:06:40 minutes");
    const pb::WindowId list = Item(PBKDLG09_EVENT_LIST);
    // With nothing selected yet, Down picks the first line instead of moving past it.
    Press(pb::VK_DOWN);
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(list), 0);
    Press(pb::VK_NEXT);
    // A page must move further than a single line; value_or(0) makes a lost selection fail here.
    EXPECT_GT(pb::ListBoxGetCurrentSelection(list).value_or(0), 1);
    Press(pb::VK_END);
    EXPECT_EQ(pb::ListBoxGetCurrentSelection(list), 84);
    Press(pb::VK_RETURN);
    ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    EXPECT_EQ(ChosenDay, 31);
    EXPECT_EQ(ChosenNumber, last.number);
    EXPECT_EQ(pb::GetDialogItemText(ActiveScreen, PBKDLG10_DISTANCE), "7.5");
}

TEST_F(EventSelectionTest, HelpAndF1AskForItsHelpAndCancelReturnsToTheMainMenu) {
    OpenEventSelection(124, 4);
    CollectMainWindowCommands();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG09_HELP));
    driver.RunUntilIdle();
    // The help command is posted directly in place of a key press, and must ask for the same help
    // as the button.
    pb::PostMessage(ActiveScreen, pb::WM_COMMAND, COMMAND_HELP, 0);
    driver.RunUntilIdle();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG09_CANCEL));
    driver.RunUntilIdle();
    // The commands are compared as one list, so their order counts and an extra one would fail the
    // test.
    EXPECT_EQ(mainWindowCommands,
              (std::vector<int32_t>{HELP_EVENT_SELECTION, HELP_EVENT_SELECTION, SCREEN_MAIN_MENU}));
}

} // namespace
} // namespace eventtest
