#include "stats/ReportScreen.h"

#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG05.h"
#include "resources/PBKDLG07.h"
#include "stats/FigureTexts.h"
#include "stats/StatisticsPage.h"
#include "tests/stats/StatisticsScreenFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace statstest {
namespace {

struct DateCase {
    StatisticsPeriod period;
    // Counted from 1900, as 126 for 2026.
    int32_t year;
    // Counted from 0, so 2 is March.
    int32_t month;
    int32_t day;
    std::string text;
};

// The summary's and the report's figures: a run typed as 10 km reads 10 again, its pace per
// kilometre; without a distance there is no pace in either unit.
TEST(FigureTextsTest, WriteTheDistanceAndThePaceInTheUnitAsked) {
    using enum calendar::DistanceUnit;
    const FigureTexts kilometres = TextsOfFigures(2730.0, 10 * MilesPerKilometre, Kilometres);
    EXPECT_EQ(kilometres.distance, "10");
    EXPECT_EQ(kilometres.time, "45:30");
    EXPECT_EQ(kilometres.pace, "4:33");
    const FigureTexts miles = TextsOfFigures(2730.0, 10 * MilesPerKilometre, Miles);
    EXPECT_EQ(miles.distance, "6.2136363636");
    EXPECT_EQ(miles.pace, "7:19.4");
    EXPECT_EQ(TextsOfFigures(1200.0, 0.0, Kilometres).pace, "");
    EXPECT_EQ(PaceHeading(Miles), "Minutes/Mile");
    EXPECT_EQ(PaceHeading(Kilometres), "Min/Kilometer");
}

// Dates with a day show two digits for years before 2000 and four from then on, so that 126 reads
// 2026. Months and years have four digits throughout. The monthly and yearly cases pass 0 for the
// parts that their text does not use.
TEST(ReportDateTextTest, EachTypeWritesItsOwnDate) {
    const std::vector<DateCase> cases = {
        {StatisticsPeriod::Event, 92, 2, 15, "3-15-92"},
        {StatisticsPeriod::Daily, 99, 11, 31, "12-31-99"},
        {StatisticsPeriod::Weekly, 93, 1, 4, "2-4-93"},
        {StatisticsPeriod::Event, 126, 11, 21, "12-21-2026"},
        {StatisticsPeriod::Daily, 100, 0, 1, "1-1-2000"},
        {StatisticsPeriod::Monthly, 92, 8, 0, "Sept, 1992"},
        {StatisticsPeriod::Monthly, 126, 5, 0, "June, 2026"},
        {StatisticsPeriod::Monthly, 93, 1, 0, "Feb, 1993"},
        {StatisticsPeriod::Yearly, 92, 0, 0, "1992"},
        {StatisticsPeriod::Yearly, 126, 0, 0, "2026"},
    };
    for (const DateCase& c : cases) {
        // The period's value is a character code, so the cast makes the failure message show a
        // letter.
        EXPECT_EQ(ReportDateText(c.period, c.year, c.month, c.day), c.text)
            << static_cast<char>(c.period) << ' ' << c.year << '-' << c.month << '-' << c.day;
    }
}

class ReportTest : public StatisticsScreenTest {
  protected:
    // One run a day from 1 January 1993 on, each a minute longer than the day before.
    void InsertDays(int32_t count) {
        for (int32_t day = 1; day <= count; ++day) {
            // The growing time tells the rows apart: day 16 has 1800 + 960 = 2760 seconds, shown
            // as 46:00, and over 3 miles a pace of 920 seconds, 15:20.
            Insert(93, 0, day, 1800.0 + 60.0 * day, 3.0);
        }
    }

    // From the main menu's Report button and the type menu, as a user gets there. The working
    // date is set after the main menu has reset it to today.
    void OpenReport(int32_t typeButton, int16_t year = 93, int16_t month = 0, int16_t day = 16) {
        // Needs the main menu as the active screen, so StartIntoMainMenu has to come first. A
        // second opening in the same test starts from the type menu and cannot use this helper.
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG01_REPORT));
        driver.RunUntilIdle();
        ASSERT_TRUE(IsShown(PBKDLG05_EACH_EVENT, "Each Event"));
        SetWorkDate(year, month, day);
        // Cleared after the menus have painted and before the type is chosen, so that the
        // recording holds the report alone.
        driver.ClearRecording();
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, typeButton));
        driver.RunUntilIdle();
        ASSERT_TRUE(IsShown(PBKDLG07_BACKWARD, "Backward"));
    }

    bool IsEnabled(int32_t id) const {
        return pb::IsWindowEnabled(pb::GetDialogItem(ActiveScreen, id));
    }

    // In the order Backward, Forward, Graph, which the expected lists below follow.
    std::vector<bool> ButtonStates() const {
        return {IsEnabled(PBKDLG07_BACKWARD), IsEnabled(PBKDLG07_FORWARD),
                IsEnabled(PBKDLG07_GRAPH)};
    }

    // The texts drawn in one column (by its centre), top to bottom.
    std::vector<std::string> ColumnTexts(int32_t centre) const {
        std::vector<std::string> texts;
        for (const pb::DrawOperation* text :
             driver.RecordingOf(MainWindow).Find(pb::DrawOp::TextOut)) {
            // The headings share their column's centre but stand at y 86. The first row of the
            // table is at 108, so this limit keeps them out. Texts are matched by the point they
            // are centred on, and the top to bottom order is the order of drawing.
            if (text->points.at(0).x == centre && text->points.at(0).y >= 108) {
                texts.push_back(text->text);
            }
        }
        return texts;
    }

    // 121 is the centre of the date column. The others are 265 for distance, 419 for time and 553
    // for pace.
    std::vector<std::string> Dates() const { return ColumnTexts(121); }

    std::vector<std::string> DaysOfJanuary(int32_t first, int32_t last) const {
        std::vector<std::string> dates;
        for (int32_t day = first; day <= last; ++day) {
            dates.push_back("1-" + std::to_string(day) + "-93");
        }
        return dates;
    }

    // One page turn by keyboard, from the button that has the focus.
    void PressFocused() {
        // Comes before the key, so that ColumnTexts afterwards sees only the rows of the new page.
        driver.ClearRecording();
        Press(pb::VK_RETURN);
    }

    pb::WindowId Focused() const { return pb::GetFocus(); }
    // Looks in whichever screen is active at the time of the call, so a button of the report can
    // no longer be found once another screen has taken over.
    pb::WindowId Button(int32_t id) const { return pb::GetDialogItem(ActiveScreen, id); }
};

TEST_F(ReportTest, AnEmptyPageShowsTheTitleAndNothingFoundOnRedWithEveryPageButtonOff) {
    StartIntoMainMenu();
    OpenReport(PBKDLG05_MONTHLY);
    // The complete list of texts: with no rows, even the column headings are left out.
    EXPECT_EQ(driver.RecordingOf(MainWindow).Texts(),
              (std::vector<std::string>{"Monthly Jogging Event Statistics",
                                        "No Event information found."}));
    const auto nothing = driver.RecordingOf(MainWindow).FindText("No Event information found.");
    ASSERT_EQ(nothing.size(), 1u);
    EXPECT_EQ(nothing[0]->points.at(0), (pb::Point{309, 80}));
    EXPECT_EQ(nothing[0]->backgroundColor, pb::RED);
    EXPECT_EQ(nothing[0]->textColor, pb::BLACK);
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, false}));
    // The disabled buttons take no focus: Tab goes from Return to Help and back.
    EXPECT_EQ(Focused(), Button(PBKDLG07_RETURN));
    Press(pb::VK_TAB);
    EXPECT_EQ(Focused(), Button(PBKDLG07_HELP));
    Press(pb::VK_TAB);
    EXPECT_EQ(Focused(), Button(PBKDLG07_RETURN));
    // Nor a click.
    RecordCodesAsked();
    EXPECT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG07_GRAPH));
    driver.RunUntilIdle();
    onMessage = nullptr;
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(IsShown(PBKDLG07_BACKWARD, "Backward"));
}

// A page holds 14 rows. With 16 days stored and the working date on the last, it shows 3 to 16
// January and leaves the first two for Backward.
TEST_F(ReportTest, DrawsTheBandHeadingsBoxesAndRowsAtTheirPlaces) {
    StartIntoMainMenu();
    InsertDays(16);
    OpenReport(PBKDLG05_DAILY);
    const pb::DrawRecording& drawn = driver.RecordingOf(MainWindow);
    const auto title = drawn.FindText("Daily Jogging Event Statistics");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0]->points.at(0), (pb::Point{309, 32}));
    for (const auto& [heading, x] : {std::pair{"Date", 121}, std::pair{"Distance", 265},
                                     std::pair{"Time", 419}, std::pair{"Minutes/Mile", 553}}) {
        const auto found = drawn.FindText(heading);
        ASSERT_EQ(found.size(), 1u) << heading;
        EXPECT_EQ(found[0]->points.at(0), (pb::Point{x, 86}));
        EXPECT_EQ(found[0]->textColor, pb::WHITE);
        EXPECT_EQ(found[0]->backgroundColor, pb::DARK_NAVY);
    }
    EXPECT_EQ(WholePixel(46, 75), pb::BLACK);
    EXPECT_EQ(WholePixel(50, 62), pb::NAVY);
    // 14 rows: the boxes end at 90 + 19 x 14 = 356.
    const int32_t bottom = 356;
    EXPECT_EQ(WholePixel(178, 200), pb::WHITE);
    EXPECT_EQ(WholePixel(48, bottom - 3), pb::LIGHT_GREY);
    EXPECT_EQ(WholePixel(617, bottom - 1), pb::BLACK);
    EXPECT_EQ(WholePixel(600, bottom + 2), pb::WHITE);
    EXPECT_EQ(Dates(), DaysOfJanuary(3, 16));
    const auto last = drawn.FindText("1-16-93");
    ASSERT_EQ(last.size(), 1u);
    // The fourteenth row has index 13: 108 + 247 = 355, just above the bottom of the boxes at 356.
    EXPECT_EQ(last[0]->points.at(0), (pb::Point{121, 108 + 19 * 13}));
    EXPECT_EQ(last[0]->backgroundColor, pb::LIGHT_GREY);
    // Day 16: 2760 seconds over 3 miles.
    EXPECT_EQ(ColumnTexts(265).back(), "3");
    EXPECT_EQ(ColumnTexts(419).back(), "46:00");
    EXPECT_EQ(ColumnTexts(553).back(), "15:20");
}

// Twenty days with the working date on the sixteenth: the first page ends there, with rows on
// either side of it.
TEST_F(ReportTest, EndOfListShowsUnderEveryShortPageInBothDirectionsAndNeverUnderAFullOne) {
    StartIntoMainMenu();
    InsertDays(20);
    OpenReport(PBKDLG05_DAILY);
    EXPECT_EQ(Dates(), DaysOfJanuary(3, 16));
    EXPECT_EQ(TimesDrawn("End of List"), 0u);
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, true}));

    // Backward by keyboard: Tab from Return over Graph and Help.
    for (int i = 0; i < 3; ++i) {
        Press(pb::VK_TAB);
    }
    ASSERT_EQ(Focused(), Button(PBKDLG07_BACKWARD));
    PressFocused();
    EXPECT_EQ(Dates(), DaysOfJanuary(1, 2));
    const auto end = driver.RecordingOf(MainWindow).FindText("End of List");
    ASSERT_EQ(end.size(), 1u);
    // The notice moves with the table: two rows end at 90 + 38 = 128, and it stands 17 pixels
    // below that, at 145.
    EXPECT_EQ(end[0]->points.at(0), (pb::Point{48, 90 + 19 * 2 + 17}));
    EXPECT_EQ(end[0]->backgroundColor, pb::RED);
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, true, true}));
    // Backward went off under the focus, which moves on to Forward.
    EXPECT_EQ(Focused(), Button(PBKDLG07_FORWARD));

    PressFocused();
    EXPECT_EQ(Dates(), DaysOfJanuary(3, 16));
    EXPECT_EQ(TimesDrawn("End of List"), 0u);
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, true}));

    // Forward by mouse.
    driver.ClearRecording();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG07_FORWARD));
    driver.RunUntilIdle();
    EXPECT_EQ(Dates(), DaysOfJanuary(17, 20));
    EXPECT_EQ(TimesDrawn("End of List"), 1u);
    // The rows ran out on this side, so Forward is off, and as it had the focus from the click,
    // the focus goes to Backward.
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Focused(), Button(PBKDLG07_BACKWARD));
    // The area was cleared before the shorter page: nothing of the old rows is left below it.
    EXPECT_EQ(WholePixel(100, 90 + 19 * 4 + 30), pb::WHITE);
}

// Weeks are counted in sevens from 1 January. 2 February is day 33 of the year, which falls in
// week 5, days 29 to 35, and day 35 is 4 February. The date shown is therefore later than the run
// itself.
TEST_F(ReportTest, AWeekFiveTotalOfACommonYearIsDatedOnItsEndDay) {
    StartIntoMainMenu();
    Insert(93, 1, 2, 1200.0, 2.0); // 2 February 1993, week 5, stored under February
    OpenReport(PBKDLG05_WEEKLY, 93, 1, 10);
    EXPECT_EQ(Dates(), (std::vector<std::string>{"2-4-93"}));
}

TEST_F(ReportTest, MonthsAndYearsAreWrittenInFull) {
    StartIntoMainMenu();
    Insert(92, 8, 15, 1200.0, 2.0);
    Insert(126, 11, 21, 1500.0, 2.5);
    OpenReport(PBKDLG05_MONTHLY, 126, 11, 31);
    EXPECT_EQ(Dates(), (std::vector<std::string>{"Sept, 1992", "Dec, 2026"}));
    Press(pb::VK_ESCAPE);
    ASSERT_TRUE(IsShown(PBKDLG05_EACH_EVENT, "Each Event"));
    // Escape led back to the type menu, not the main menu, so the steps of OpenReport are repeated
    // by hand from this point on.
    SetWorkDate(126, 11, 31);
    driver.ClearRecording();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG05_EACH_EVENT));
    driver.RunUntilIdle();
    EXPECT_EQ(Dates(), (std::vector<std::string>{"9-15-92", "12-21-2026"}));
}

// A pace cannot be worked out for 0 miles, so that cell stays empty and the pace column has one
// text for two rows. The distance is shown with all its digits, without rounding.
TEST_F(ReportTest, ARunWithoutMilesHasAnEmptyPaceCellAndLongFiguresStayWhole) {
    StartIntoMainMenu();
    Insert(93, 0, 5, 1800.0, 0.0);
    Insert(93, 0, 6, 1800.0, 0.62137119237);
    OpenReport(PBKDLG05_EACH_EVENT, 93, 0, 6);
    EXPECT_EQ(ColumnTexts(265), (std::vector<std::string>{"0", "0.62137119237"}));
    EXPECT_EQ(ColumnTexts(419), (std::vector<std::string>{"30:00", "30:00"}));
    // The expected pace comes from the same formatter as the program's durations, so the test
    // fixes which value is shown and not how a fraction of a second is written.
    DurationText pace{
        .seconds = 1800.0 / 0.62137119237, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(pace);
    EXPECT_EQ(ColumnTexts(553), (std::vector<std::string>{pace.text}));
    const auto miles = driver.RecordingOf(MainWindow).FindText("0.62137119237");
    ASSERT_EQ(miles.size(), 1u);
    // The centred text must stay between 180 and 330, so a long figure may not run into the
    // neighbouring columns.
    EXPECT_GT(miles[0]->rect.left, 180);
    EXPECT_LT(miles[0]->rect.right, 330);
}

TEST_F(ReportTest, AVeryLongTimeIsDrawnNarrowerInsideItsColumn) {
    StartIntoMainMenu();
    const double seconds = 1e15; // some eleven billion days
    Insert(93, 0, 5, seconds, 1.0);
    OpenReport(PBKDLG05_DAILY, 93, 0, 5);
    DurationText time{.seconds = seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(time);
    // Makes sure the case is a real one: at 8 pixels a character the text needs more than the 146
    // that the column of 150 leaves between its margins. If the duration were written shorter, the
    // checks below would prove nothing.
    ASSERT_GT(time.text.size() * 8, 150u - 4u);
    const auto drawn = driver.RecordingOf(MainWindow).FindText(time.text);
    ASSERT_EQ(drawn.size(), 2u); // the time and, over one mile, the pace
    // The time is drawn before the pace, so the first of the two equal texts is the one in the
    // time column, which runs from 334 to 484.
    EXPECT_GT(drawn[0]->rect.left, 334);
    EXPECT_LT(drawn[0]->rect.right, 484);
    EXPECT_LT(drawn[0]->font.width, 8);
}

// The run of 4 January is added while the report is open. A repaint that read the store again
// would show it as a fourth row.
TEST_F(ReportTest, ARepaintDrawsTheSamePageAgainWithoutReadingIt) {
    StartIntoMainMenu();
    InsertDays(3);
    OpenReport(PBKDLG05_DAILY);
    EXPECT_EQ(RepaintState, Repaint::AfterNext);
    Insert(93, 0, 4, 600.0, 1.0);
    driver.ClearRecording();
    ASSERT_TRUE(pb::PostMessage(ActiveScreen, pb::WM_COMMAND, COMMAND_REPAINT, 0));
    driver.RunUntilIdle();
    // Drawing a page leaves AfterNext behind, and the repaint uses it up.
    EXPECT_EQ(RepaintState, Repaint::Nothing);
    EXPECT_EQ(Dates(), DaysOfJanuary(1, 3));
}

// The list of codes is cleared before each step, so that an exact comparison shows that the step
// asked for one code and nothing else.
TEST_F(ReportTest, HelpReturnAndGraphPostTheirCodes) {
    StartIntoMainMenu();
    InsertDays(3);
    RecordCodesAsked();
    OpenReport(PBKDLG05_WEEKLY);
    // F1 first: the help viewer that opens takes the keyboard.
    asked.clear();
    Press(pb::VK_F1);
    EXPECT_EQ(asked, std::vector<int32_t>{HELP_REPORT});
    EXPECT_EQ(RepaintState, Repaint::AtNext);

    asked.clear();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG07_HELP));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, std::vector<int32_t>{HELP_REPORT});

    asked.clear();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG07_RETURN));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_STATISTICS_TYPE});
    // Return leaves the wanted view alone, which is why the same type button opens the report
    // again below.
    EXPECT_EQ(GraphWanted, StatisticsView::Report);
    ASSERT_TRUE(IsShown(PBKDLG05_EACH_EVENT, "Each Event"));

    // The type menu leads back to the report, whose Graph switches to the graph.
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG05_WEEKLY));
    driver.RunUntilIdle();
    ASSERT_TRUE(IsShown(PBKDLG07_BACKWARD, "Backward"));
    asked.clear();
    // Kept because ActiveScreen changes when the graph takes over, and the last check asks whether
    // this window is gone.
    const pb::WindowId report = ActiveScreen;
    ASSERT_TRUE(driver.ClickControl(report, PBKDLG07_GRAPH));
    driver.RunUntilIdle();
    onMessage = nullptr;
    EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_GRAPH});
    EXPECT_EQ(GraphWanted, StatisticsView::Graph);
    EXPECT_FALSE(pb::IsWindow(report));
}

// A log that cannot be read (here: its table closed under the screen) is said over the report in
// the store's words, and a sound log says nothing.
TEST_F(ReportTest, APageThatCannotBeReadIsSaidOverTheScreen) {
    // Has to be in place before the program starts, so that a message box is answered and its text
    // kept instead of waiting for a user.
    AnswerMessageBoxes();
    StartIntoMainMenu();
    InsertDays(3);
    OpenReport(PBKDLG05_DAILY);
    EXPECT_TRUE(messageBoxes.empty());

    // The page already on the screen has been read, so the closed table is noticed only when the
    // report is opened again from the type menu.
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, Store), 0);
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG07_RETURN));
    driver.RunUntilIdle();
    ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG05_DAILY));
    driver.RunUntilIdle();
    ASSERT_EQ(messageBoxes.size(), 1u);
    // A position of 0 means that the message begins with these words. The store's reason follows
    // them and is left open.
    EXPECT_EQ(messageBoxes[0].find("Not read: The runs could not all be read because "), 0u)
        << messageBoxes[0];
    EXPECT_TRUE(IsShown(PBKDLG07_BACKWARD, "Backward"));
}

} // namespace
} // namespace statstest
