#include "stats/SummaryScreen.h"

#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "resources/PBKDLG04.h"
#include "resources/PBKDLG05.h"
#include "state/LimitsState.h"
#include "tests/stats/StatisticsScreenFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace statstest {
namespace {

class SummaryTest : public StatisticsScreenTest {
  protected:
    // From the main menu (left with Escape), as the entry screen's Accept asks for it.
    void OpenSummary() {
        StartIntoMainMenu();
        Press(pb::VK_ESCAPE);
        driver.ClearRecording();
        PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
        ASSERT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    }

    const pb::DrawOperation* OnlyText(std::string_view text) const {
        const auto found = driver.RecordingOf(MainWindow).FindText(text);
        return found.size() == 1 ? found[0] : nullptr;
    }
};

TEST_F(SummaryTest, ADayWithoutARunShowsNoneWhileItsPeriodsShowTheirTotals) {
    StartIntoMainMenu();
    Insert(123, 5, 14, 1800.0, 3.0); // the day before, same week
    Insert(123, 1, 3, 600.0, 1.0);   // same year
    Insert(122, 5, 15, 100.0, 0.5);  // the year before, same day
    SetWorkDate(123, 5, 15);
    const SummaryLines summary = GatherSummaryLines();
    EXPECT_EQ(summary.lifetimeResult, 0);
    const std::vector<bool> found = {summary.lines[1].isFound, summary.lines[2].isFound,
                                     summary.lines[3].isFound, summary.lines[4].isFound,
                                     summary.lines[5].isFound};
    EXPECT_EQ(found, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(summary.lines[2].seconds, 1800.0);
    EXPECT_EQ(summary.lines[3].miles, 3.0);
    EXPECT_EQ(summary.lines[4].seconds, 2400.0);
    EXPECT_EQ(summary.lines[5].seconds, 2500.0);
    EXPECT_EQ(summary.lines[5].distanceText, "4.5");
    EXPECT_EQ(summary.lines[5].paceText, "9:15.6");
}

// 30 January of a common year lies in week 5, which runs to 4 February and is stored under
// February: the search with January lands on it as the closest following row.
TEST_F(SummaryTest, AWeekThatEndsInTheNextMonthIsFound) {
    StartIntoMainMenu();
    Insert(93, 1, 2, 1200.0, 2.0);
    SetWorkDate(93, 0, 30);
    const SummaryLines summary = GatherSummaryLines();
    EXPECT_FALSE(summary.lines[1].isFound);
    EXPECT_TRUE(summary.lines[2].isFound);
    EXPECT_EQ(summary.lines[2].seconds, 1200.0);
    // February's month total is the row after January's key, but it is not this month.
    EXPECT_FALSE(summary.lines[3].isFound);
    EXPECT_TRUE(summary.lines[4].isFound);
}

TEST_F(SummaryTest, AnEmptyTableShowsOnlyTheTitleAndNothingFound) {
    OpenSummary();
    EXPECT_EQ(
        driver.RecordingOf(MainWindow).Texts(),
        (std::vector<std::string>{"Jogging Summary Statistics", "No Event information found."}));
    const pb::DrawOperation* nothing = OnlyText("No Event information found.");
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->backgroundColor, (pb::Rgb{255, 0, 0}));
    EXPECT_EQ(nothing->points.at(0), (pb::Point{182, 80}));
}

TEST_F(SummaryTest, DrawsTheBandBoxesLabelsAndFiguresAtTheirPlaces) {
    StartIntoMainMenu();
    SetWorkDateToToday();
    Insert(WorkYear, WorkMonth, WorkDay, 2700.0, 5.0);
    LastRunSeconds = 2700.0;
    LastRunMiles = 5.0;
    driver.ClearRecording();
    Press(pb::VK_ESCAPE);
    PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
    // Band navy inside a black frame, boxes grey inside theirs.
    EXPECT_EQ(WholePixel(180, 75), pb::BLACK);
    EXPECT_EQ(WholePixel(200, 72), (pb::Rgb{0, 0, 128}));
    EXPECT_EQ(WholePixel(182, 200), pb::LIGHT_GREY);
    EXPECT_EQ(WholePixel(329, 369), pb::BLACK);
    EXPECT_EQ(WholePixel(600, 360), pb::LIGHT_GREY);
    const pb::DrawOperation* lifetime = OnlyText("Lifetime Total:");
    ASSERT_NE(lifetime, nullptr);
    EXPECT_EQ(lifetime->points.at(0), (pb::Point{170, 350}));
    // Every line of today's run: distance at 320, time at 472, pace at 610, 45 pixels apart.
    const auto distances = driver.RecordingOf(MainWindow).FindText("5");
    ASSERT_EQ(distances.size(), 6u);
    EXPECT_EQ(distances[5]->points.at(0), (pb::Point{320, 128 + 45 * 5}));
    const auto paces = driver.RecordingOf(MainWindow).FindText("9:00");
    ASSERT_EQ(paces.size(), 6u);
    EXPECT_EQ(paces[0]->points.at(0), (pb::Point{610, 128}));
    EXPECT_EQ(driver.RecordingOf(MainWindow).FindText("45:00").size(), 6u);
}

// In kilometres a run typed as 10 km reads 10 on every line, its pace per kilometre under a
// heading that says so and stays on its band.
TEST_F(SummaryTest, InKilometresFiguresAndThePaceHeadingSayKilometres) {
    StartIntoMainMenu();
    SetWorkDateToToday();
    Insert(WorkYear, WorkMonth, WorkDay, 2730.0, 10 * MilesPerKilometre);
    LastRunSeconds = 2730.0;
    LastRunMiles = 10 * MilesPerKilometre;
    Press(pb::VK_ESCAPE);
    DistanceUnit = calendar::DistanceUnit::Kilometres;
    driver.ClearRecording();
    PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
    EXPECT_EQ(driver.RecordingOf(MainWindow).FindText("10").size(), 6u);
    EXPECT_EQ(driver.RecordingOf(MainWindow).FindText("4:33").size(), 6u);
    const pb::DrawOperation* heading = OnlyText("Min/Kilometer");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->points.at(0), (pb::Point{478, 90}));
    EXPECT_TRUE(driver.RecordingOf(MainWindow).FindText("Minutes/Mile").empty());
    // The heading ends inside the band, whose frame stands at x 613.
    EXPECT_LE(heading->rect.right, 613);
}

TEST_F(SummaryTest, LongFiguresAreShownWholeInsideTheirColumns) {
    StartIntoMainMenu();
    SetWorkDateToToday();
    const double seconds = 599999999999.0; // ten digits of minutes
    Insert(WorkYear, WorkMonth, WorkDay, seconds, 0.62137119237);
    LastRunSeconds = seconds;
    LastRunMiles = 0.62137119237;
    Press(pb::VK_ESCAPE);
    driver.ClearRecording();
    PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
    DurationText lifetime{.seconds = seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(lifetime);
    ASSERT_GT(lifetime.text.size(), 12u);
    const auto times = driver.RecordingOf(MainWindow).FindText(lifetime.text);
    ASSERT_EQ(times.size(), 6u);
    for (const pb::DrawOperation* time : times) {
        EXPECT_GT(time->rect.left, 329);
        EXPECT_LE(time->rect.right, 474);
    }
    const auto miles = driver.RecordingOf(MainWindow).FindText("0.62137119237");
    ASSERT_EQ(miles.size(), 6u);
    EXPECT_GT(miles[0]->rect.left, 180);
}

TEST_F(SummaryTest, GraphAndReportLeadToTheStatisticsTypeMenu) {
    for (const auto& [button, wanted] : {std::pair{PBKDLG04_GRAPH, StatisticsView::Graph},
                                         std::pair{PBKDLG04_REPORT, StatisticsView::Report}}) {
        SCOPED_TRACE(button);
        if (!isStarted) {
            OpenSummary();
        } else {
            Press(pb::VK_ESCAPE); // the type menu, back to the main menu
            Press(pb::VK_ESCAPE); // the main menu, leaving no screen
            PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
        }
        RecordCodesAsked();
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, button));
        driver.RunUntilIdle();
        onMessage = nullptr;
        EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_STATISTICS_TYPE});
        EXPECT_EQ(GraphWanted, wanted);
        EXPECT_TRUE(IsShown(PBKDLG05_EACH_EVENT, "Each Event"));
    }
}

// A log that cannot be read (here: its table closed under the program) is said once over the
// summary in the store's words; a repaint draws the summary again without saying it again, and
// a sound log says nothing.
TEST_F(SummaryTest, ATableThatCannotBeReadIsSaidOnceOverTheSummary) {
    AnswerMessageBoxes();
    OpenSummary();
    EXPECT_TRUE(messageBoxes.empty());
    Press(pb::VK_ESCAPE);

    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, Store), 0);
    PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
    ASSERT_TRUE(IsShown(PBKDLG04_RETURN, "Return"));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].find("Not read: The summary could not be read because "), 0u)
        << messageBoxes[0];
    pb::PostMessage(ActiveScreen, pb::WM_COMMAND, COMMAND_REPAINT, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(messageBoxes.size(), 1u);
    EXPECT_FALSE(driver.RecordingOf(MainWindow).FindText("No Event information found.").empty());
}

} // namespace
} // namespace statstest
