#include "stats/GraphScreen.h"

#include "calendar/Calendar.h"
#include "resources/PBKDLG06.h"
#include "state/LimitsState.h"
#include "stats/StatisticsPage.h"
#include "tests/stats/StatisticsScreenFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace statstest {
namespace {

constexpr pb::Rgb RED{255, 0, 0};
// The ground of both charts. A pixel of this colour shows that no bar, outline or grid line covers
// that spot.
constexpr pb::Rgb CHART_BLUE{64, 64, 192};
constexpr pb::Rgb GRID_BLUE{64, 64, 160};

// Keeps the handle of the opened graph, so that a test can still ask about that window after
// another screen has become the active one.
class GraphTest : public StatisticsScreenTest {
  protected:
    void SetUp() override {
        StatisticsScreenTest::SetUp();
        StartIntoMainMenu();
        // Away from the main menu, whose opening sets the working date back to today.
        Press(pb::VK_ESCAPE);
    }

    // The graph of a type for the working date, as the statistics type menu opens it.
    void OpenGraph(StatisticsPeriod statisticsType, int16_t year, int16_t month, int16_t day) {
        // The posted command carries only the screen's code, so the date, the type and the view
        // have to be in place before it goes out. Years count from 1900 and months from 0: 93, 5,
        // 15 is 15 June 1993.
        SetWorkDate(year, month, day);
        StatisticsType = statisticsType;
        GraphWanted = StatisticsView::Graph;
        RecordCodesAsked();
        // Drops what earlier screens painted, so that counts and whole lists of texts hold this
        // graph alone.
        driver.ClearRecording();
        PostToMain(pb::WM_COMMAND, SCREEN_GRAPH);
        // An ASSERT leaves only the function it stands in. After a failure here the calling test
        // goes on, with graph still at its former value.
        ASSERT_TRUE(IsShown(PBKDLG06_BACKWARD, "Backward"));
        graph = ActiveScreen;
        // Opening the screen itself goes through a code. Clearing the list last leaves only the
        // codes that the test's own steps cause.
        asked.clear();
    }

    // The page is painted on the main window, while the buttons belong to the graph's own dialog.
    // Drawing is therefore looked up under MainWindow and controls under graph.
    const pb::DrawRecording& Drawn() const { return driver.RecordingOf(MainWindow); }

    // Keeps the order of drawing, on which the comparison with a whole list depends.
    std::vector<pb::Rect> Rectangles() const {
        std::vector<pb::Rect> rects;
        for (const pb::DrawOperation* op : Drawn().Find(pb::DrawOp::Rectangle)) {
            rects.push_back(op->rect);
        }
        return rects;
    }

    bool HasRectangle(const pb::Rect& rect) const {
        const std::vector<pb::Rect> rects = Rectangles();
        return std::find(rects.begin(), rects.end(), rect) != rects.end();
    }

    // Gives null both when the text is missing and when it is drawn more than once, so a non-null
    // result also proves that there is just one.
    const pb::DrawOperation* OnlyText(std::string_view text) const {
        const auto found = Drawn().FindText(text);
        return found.size() == 1 ? found[0] : nullptr;
    }

    bool IsEnabled(int32_t id) const { return pb::IsWindowEnabled(pb::GetDialogItem(graph, id)); }
    pb::WindowId Button(int32_t id) const { return pb::GetDialogItem(graph, id); }

    pb::WindowId graph = pb::NO_WINDOW;
};

// Bars are 8 pixels wide, distance at 92 and time at 100. The rectangle's right and bottom edges
// are exclusive: with a bottom of 350 the black frame covers row 349, and 348 is the last red
// pixel. The top row of the frame is 303 itself, so the red starts at 304.
TEST_F(GraphTest, AThreeMileHalfHourRunStandsAtItsPlaceOnTheDefaultScales) {
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Event, 93, 5, 15);
    // Red from 303, grey from 287, both down to 350, black framed, on the chart's blue.
    EXPECT_TRUE(HasRectangle({92, 303, 100, 350}));
    EXPECT_TRUE(HasRectangle({100, 287, 108, 350}));
    EXPECT_EQ(WholePixel(95, 302), CHART_BLUE);
    EXPECT_EQ(WholePixel(95, 303), pb::BLACK);
    EXPECT_EQ(WholePixel(95, 304), RED);
    EXPECT_EQ(WholePixel(95, 348), RED);
    EXPECT_EQ(WholePixel(92, 320), pb::BLACK);
    EXPECT_EQ(WholePixel(104, 286), CHART_BLUE);
    EXPECT_EQ(WholePixel(104, 287), pb::BLACK);
    EXPECT_EQ(WholePixel(104, 288), pb::LIGHT_GREY);
    // 10:00 a mile on 1:30 .. 10:30: 349 - 280 * 510 / 540 = 84.6.
    const auto polygons = Drawn().Find(pb::DrawOp::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // One row gives four points: the two ends of its step and the two corners on the bottom line
    // at 349.
    EXPECT_EQ(polygons[0]->points,
              (std::vector<pb::Point>{{374, 84}, {394, 84}, {394, 349}, {374, 349}}));
    EXPECT_EQ(polygons[0]->fillMode, pb::FillMode::Winding);
    EXPECT_EQ(polygons[0]->pen.color, pb::BLACK);
    EXPECT_EQ(polygons[0]->brush.Color(), RED);
    EXPECT_EQ(WholePixel(384, 200), RED);
    EXPECT_EQ(WholePixel(384, 84), pb::BLACK);
    // Four pixels above the step at 84, so the chart's ground must show.
    EXPECT_EQ(WholePixel(384, 80), CHART_BLUE);
    EXPECT_TRUE(Drawn().FindText("Individual Event Jogging Statistics").size() == 1);
}

// In kilometres the scales, the caption and the legend say kilometres; the bars stand where
// they stood, as the run and its scale are both kept in miles.
TEST_F(GraphTest, InKilometresTheScalesCaptionAndLegendSayKilometres) {
    DistanceUnit = calendar::DistanceUnit::Kilometres;
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Event, 93, 5, 15);
    EXPECT_TRUE(HasRectangle({92, 303, 100, 350}));
    EXPECT_TRUE(HasRectangle({100, 287, 108, 350}));
    // 1.5 and 10.5 miles, shown to the hundredth of a kilometre as the limits screen shows them;
    // 90 and 630 seconds a mile are 56 and 391 a kilometre.
    const pb::DrawOperation* bottom = OnlyText("2.41");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->points.at(0), (pb::Point{81, 348}));
    EXPECT_NE(OnlyText("16.9"), nullptr);
    EXPECT_NE(OnlyText(":56"), nullptr);
    EXPECT_NE(OnlyText("6:31"), nullptr);
    EXPECT_NE(OnlyText("Minutes Per Kilometer"), nullptr);
    const pb::DrawOperation* legend = OnlyText("Kilometers");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->points.at(0), (pb::Point{29, 402}));
    EXPECT_TRUE(Drawn().FindText("Miles").empty());
    EXPECT_TRUE(Drawn().FindText("Minutes Per Mile").empty());
    // The legend's text stays inside its box, a little wider, whose frame stands at x 75.
    EXPECT_TRUE(HasRectangle({16, 380, 76, 418}));
    EXPECT_LE(legend->rect.right, 75);
}

// A bar is left out when its top comes to 349 or lower. The fifth row gives 350 - 280 * 10 / 5400
// = 349.48 for its time and 349.38 for its distance, both cut to 349, so only the third and fourth
// rows have bars.
TEST_F(GraphTest, BarsStartAboveTheBottomOfTheScaleAndStopAtItsTop) {
    // Daily scales: 1.5 .. 10.5 miles, 600 .. 6000 seconds.
    Insert(93, 5, 1, 600.0, 1.5);    // at both bottoms: no bars
    Insert(93, 5, 2, 300.0, 0.0);    // under both, no miles: no bars, pace at the bottom
    Insert(93, 5, 3, 6000.0, 10.5);  // at both tops: full bars
    Insert(93, 5, 4, 90000.0, 42.0); // over both: full bars
    Insert(93, 5, 5, 610.0, 1.52);   // tops at 349: still no bars
    OpenGraph(StatisticsPeriod::Daily, 93, 5, 5);
    // The whole list is compared in drawing order, so a stray rectangle fails the test as surely
    // as a missing one. The third row starts at 92 + 20 * 2 = 132.
    EXPECT_EQ(Rectangles(), (std::vector<pb::Rect>{{85, 70, 295, 350}, // the charts
                                                   {369, 70, 579, 350},
                                                   {132, 70, 140, 350}, // the third row's bars
                                                   {140, 70, 148, 350},
                                                   {152, 70, 160, 350}, // the fourth row's
                                                   {160, 70, 168, 350},
                                                   {16, 380, 70, 418}, // the legend
                                                   {19, 396, 25, 402},
                                                   {19, 408, 25, 414}}));
    // The row without miles (its pace the scale's bottom) and the one at 6:40 a mile (under it).
    const auto polygons = Drawn().Find(pb::DrawOp::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // Five rows with two points each and the two closing corners. Points 2 and 3 are the second
    // row's step, from 374 + 20 = 394 to 414.
    ASSERT_EQ(polygons[0]->points.size(), 12u);
    EXPECT_EQ(polygons[0]->points[2], (pb::Point{394, 349}));
    EXPECT_EQ(polygons[0]->points[3], (pb::Point{414, 349}));
    EXPECT_EQ(WholePixel(404, 345), CHART_BLUE);
}

TEST_F(GraphTest, DrawsScalesGridAndLegendInTheirColors) {
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Weekly, 93, 5, 15);
    EXPECT_TRUE(Drawn().FindText("Weekly Jogging Statistics").size() == 1);
    // Weekly scales are seven days' worth: 10.5 .. 73.5 miles, 1:10:00 .. 11:40:00.
    const pb::DrawOperation* topDistance = OnlyText("73.5");
    ASSERT_NE(topDistance, nullptr);
    EXPECT_EQ(topDistance->points.at(0), (pb::Point{81, 69}));
    EXPECT_EQ(topDistance->textColor, RED);
    EXPECT_EQ(topDistance->textAlign,
              (pb::TextAlign{pb::HorizontalAlign::Right, pb::VerticalAlign::Baseline}));
    const pb::DrawOperation* bottomTime = OnlyText("1:10:00");
    ASSERT_NE(bottomTime, nullptr);
    EXPECT_EQ(bottomTime->points.at(0), (pb::Point{81, 348}));
    EXPECT_EQ(bottomTime->textColor, (pb::Rgb{96, 96, 96}));
    EXPECT_EQ(bottomTime->textAlign,
              (pb::TextAlign{pb::HorizontalAlign::Right, pb::VerticalAlign::Top}));
    const pb::DrawOperation* topPace = OnlyText("10:30");
    ASSERT_NE(topPace, nullptr);
    EXPECT_EQ(topPace->points.at(0), (pb::Point{366, 73}));
    EXPECT_EQ(topPace->textColor, pb::BLACK);
    EXPECT_EQ(topPace->font.height, 14);
    const pb::DrawOperation* key = OnlyText(" Key ");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->points.at(0), (pb::Point{40, 384}));
    EXPECT_EQ(key->textColor, pb::WHITE);
    EXPECT_EQ(key->backgroundColor, (pb::Rgb{0, 0, 96}));
    EXPECT_EQ(key->font.weight, 600);
    EXPECT_EQ(OnlyText("Total Distance and Time")->font.height, 16);
    // Grid lines on both charts, the charts' frames black; the week's end day under the row.
    EXPECT_EQ(WholePixel(200, 349 - 31 * 4), GRID_BLUE);
    EXPECT_EQ(WholePixel(500, 348 - 31 * 8), GRID_BLUE);
    EXPECT_EQ(WholePixel(85, 200), pb::BLACK);
    EXPECT_EQ(WholePixel(578, 200), pb::BLACK);
    // The middle of the legend's upper square, 19 to 25 by 396 to 402; the next check takes the
    // lower one.
    EXPECT_EQ(WholePixel(22, 399), RED);
    EXPECT_EQ(WholePixel(22, 411), pb::LIGHT_GREY);
    // The day comes from PageDays, which the page has filled by now, so the test does not work out
    // the week's end itself. The label is drawn once under each chart: 100 is the middle of the
    // bars from 92 to 108, and 384 the middle of the step from 374 to 394.
    const auto dayLabels = Drawn().FindText(std::to_string(PageDays[0]));
    ASSERT_EQ(dayLabels.size(), 2u);
    EXPECT_EQ(dayLabels[0]->points.at(0), (pb::Point{100, 350}));
    EXPECT_EQ(dayLabels[1]->points.at(0), (pb::Point{384, 350}));
}

// Four days of March and six of April fill the ten rows of a page. The right chart repeats the
// left one's labels 284 pixels further on: 130 + 284 = 414 and 172 + 284 = 456.
TEST_F(GraphTest, MonthNamesStandUnderTheirRowsOnBothCharts) {
    for (int32_t day = 28; day <= 31; ++day) {
        Insert(93, 2, day, 1800.0, 3.0);
    }
    for (int32_t day = 1; day <= 6; ++day) {
        Insert(93, 3, day, 1800.0, 3.0);
    }
    OpenGraph(StatisticsPeriod::Daily, 93, 3, 6);
    const auto march = Drawn().FindText("March ");
    ASSERT_EQ(march.size(), 2u);
    EXPECT_EQ(march[0]->points.at(0), (pb::Point{130, 362}));
    EXPECT_EQ(march[1]->points.at(0), (pb::Point{414, 362}));
    EXPECT_EQ(march[0]->textAlign.horizontal, pb::HorizontalAlign::Centre);
    const auto april = Drawn().FindText("Apr");
    ASSERT_EQ(april.size(), 2u);
    EXPECT_EQ(april[0]->points.at(0), (pb::Point{172, 362}));
    EXPECT_EQ(april[1]->points.at(0), (pb::Point{456, 362}));
    EXPECT_EQ(april[0]->textAlign.horizontal, pb::HorizontalAlign::Left);
}

// The texts drawn at one height on the left chart, in drawing order, with the boxes they cover.
std::vector<const pb::DrawOperation*> TextsAtTop(const pb::DrawRecording& drawn, int32_t top,
                                                 int32_t rightOf) {
    std::vector<const pb::DrawOperation*> texts;
    for (const pb::DrawOperation* op : drawn.Find(pb::DrawOp::TextOut)) {
        // The first point is the one the text is aligned to, not the left edge of its box. A limit
        // of 300 separates the charts, as the left one ends at 295 and the right one starts at
        // 369.
        if (op->points.at(0).y == top && op->points.at(0).x < rightOf) {
            texts.push_back(op);
        }
    }
    return texts;
}

// Neighbours on one line keep at least a pixel of white between them.
void ExpectApart(const std::vector<const pb::DrawOperation*>& texts) {
    // Compares neighbours in the order given, so the texts must have been drawn from left to
    // right. An empty list or a single text passes unchecked, which is why the caller asserts the
    // count first.
    for (size_t i = 1; i < texts.size(); ++i) {
        EXPECT_LT(texts[i - 1]->rect.right, texts[i]->rect.left)
            << "'" << texts[i - 1]->text << "' meets '" << texts[i]->text << "'";
    }
}

// Ten years fill a page, from 2017 to 2026 in the first part and from 1988 to 1997 in the second.
// Only the first part demands a gap between the labels; the second demands the full four digits.
TEST_F(GraphTest, YearsFromTwoThousandOnFitTheirRowsAndEarlierYearsStayWhole) {
    for (int32_t year = 117; year <= 126; ++year) {
        Insert(year, 5, 15, 1800.0, 3.0);
    }
    OpenGraph(StatisticsPeriod::Yearly, 126, 5, 15);
    const auto labels = TextsAtTop(Drawn(), 350, 300);
    ASSERT_EQ(labels.size(), 10u);
    ExpectApart(labels);
    // Either spelling is accepted for the last year, but it must appear twice in all, once under
    // each chart.
    EXPECT_EQ(Drawn().FindText("2026").size() + Drawn().FindText("'26").size(), 2u);

    Press(pb::VK_ESCAPE);
    // The later years stay in the store. The working date in 1997 makes the page end there, so
    // they do not appear on it.
    for (int32_t year = 88; year <= 97; ++year) {
        Insert(year, 5, 15, 1800.0, 3.0);
    }
    OpenGraph(StatisticsPeriod::Yearly, 97, 5, 15);
    const auto older = TextsAtTop(Drawn(), 350, 300);
    ASSERT_EQ(older.size(), 10u);
    EXPECT_EQ(older.front()->text, "1988");
    EXPECT_EQ(older.back()->text, "1997");
}

// One day of November before nine of December: the two names keep a blank between them, and
// the page says its year, as its day labels do not.
TEST_F(GraphTest, NeighbouringMonthNamesKeepABlankAndThePageSaysItsYears) {
    Insert(125, 10, 30, 1800.0, 3.0);
    for (int32_t day = 1; day <= 9; ++day) {
        Insert(125, 11, day, 1800.0, 3.0);
    }
    OpenGraph(StatisticsPeriod::Daily, 125, 11, 9);
    const auto months = TextsAtTop(Drawn(), 362, 300);
    // November has one row and is centred on it, while December starts at the second row. This is
    // the tightest place for two names, and the count makes sure that both were drawn before their
    // boxes are compared.
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0]->text, "Nov");
    EXPECT_EQ(months[1]->text, "Dec");
    const int32_t blank = months[1]->rect.left - months[0]->rect.right;
    EXPECT_GE(blank, 3) << "a blank of the label font stands between them";
    EXPECT_EQ(Drawn().FindText("2025").size(), 1u);

    Press(pb::VK_ESCAPE);
    // The eleventh run pushes 30 November off the page. The ten rows left are 1 to 9 December 2025
    // and 2 January 2026, so the page has two years to name.
    Insert(126, 0, 2, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Daily, 126, 0, 2);
    EXPECT_EQ(Drawn().FindText("2025 - 2026").size(), 1u);
}

// The three-letter name is the row's own label, drawn once under each chart. Neither the short
// form Sept nor the whole name may appear, because those belong to the month labels of pages made
// of days.
TEST_F(GraphTest, MonthlyRowsAreNamedWithThreeLettersAndNoMonthLabels) {
    Insert(92, 8, 15, 1800.0, 3.0);
    Insert(92, 9, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Monthly, 92, 9, 30);
    EXPECT_EQ(Drawn().FindText("Sep").size(), 2u);
    EXPECT_EQ(Drawn().FindText("Oct").size(), 2u);
    EXPECT_TRUE(Drawn().FindText("Sept").empty());
    EXPECT_TRUE(Drawn().FindText("September ").empty());
    EXPECT_EQ(OnlyText("Monthly Jogging Statistics") != nullptr, true);
}

TEST_F(GraphTest, AnEmptyPageShowsNothingFoundOnRedWithPagingAndReportOff) {
    OpenGraph(StatisticsPeriod::Yearly, 93, 5, 15);
    // Comparing all texts at once also proves that scales, row labels and legend are left out when
    // there are no rows.
    EXPECT_EQ(Drawn().Texts(), (std::vector<std::string>{"Yearly Jogging Statistics",
                                                         "No Event information found."}));
    const pb::DrawOperation* nothing = OnlyText("No Event information found.");
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->points.at(0), (pb::Point{309, 80}));
    EXPECT_EQ(nothing->backgroundColor, RED);
    EXPECT_EQ(nothing->textColor, pb::BLACK);
    EXPECT_FALSE(IsEnabled(PBKDLG06_BACKWARD));
    EXPECT_FALSE(IsEnabled(PBKDLG06_FORWARD));
    EXPECT_FALSE(IsEnabled(PBKDLG06_REPORT));
    EXPECT_TRUE(IsEnabled(PBKDLG06_HELP));
    // Clicking a disabled button does nothing.
    ASSERT_TRUE(driver.ClickControl(graph, PBKDLG06_REPORT));
    driver.RunUntilIdle();
    EXPECT_EQ(ActiveScreen, graph);
    EXPECT_TRUE(asked.empty());
}

// Twelve days: the first page holds the last ten, Backward the first two.
TEST_F(GraphTest, BackwardAndForwardPageByKeyboardAndMouseAndSkipWhatIsOff) {
    for (int32_t day = 1; day <= 12; ++day) {
        Insert(93, 5, day, 600.0 + 100.0 * day, 2.0);
    }
    OpenGraph(StatisticsPeriod::Daily, 93, 5, 12);
    EXPECT_EQ(PageRowCount, 10);
    EXPECT_EQ(RepaintState, Repaint::AfterNext);
    EXPECT_TRUE(IsEnabled(PBKDLG06_BACKWARD));
    EXPECT_FALSE(IsEnabled(PBKDLG06_FORWARD));
    EXPECT_TRUE(IsEnabled(PBKDLG06_REPORT));
    // Return, Report, Help, Backward; Forward is off, so Tab wraps back to Return.
    EXPECT_EQ(pb::GetFocus(), Button(PBKDLG06_RETURN));
    // Three steps from Return: Report, Help, Backward.
    Press(pb::VK_TAB);
    Press(pb::VK_TAB);
    Press(pb::VK_TAB);
    ASSERT_EQ(pb::GetFocus(), Button(PBKDLG06_BACKWARD));
    Press(pb::VK_TAB);
    EXPECT_EQ(pb::GetFocus(), Button(PBKDLG06_RETURN));
    Press(pb::VK_TAB, pb::KEY_SHIFT);
    ASSERT_EQ(pb::GetFocus(), Button(PBKDLG06_BACKWARD));
    // The page turn must be recorded alone, or the labels of the first page would still be found
    // below.
    driver.ClearRecording();
    Press(pb::VK_RETURN);
    EXPECT_EQ(PageRowCount, 2);
    EXPECT_EQ(PageDays[0], 1);
    EXPECT_EQ(RepaintState, Repaint::AfterNext);
    EXPECT_FALSE(IsEnabled(PBKDLG06_BACKWARD));
    EXPECT_TRUE(IsEnabled(PBKDLG06_FORWARD));
    // The focus does not stay on the button that went off.
    EXPECT_EQ(pb::GetFocus(), Button(PBKDLG06_FORWARD));
    // The page was cleared first: nothing of the third row is left.
    EXPECT_EQ(WholePixel(144, 345), CHART_BLUE);
    EXPECT_EQ(Drawn().FindText("3").size(), 0u);
    ASSERT_TRUE(driver.ClickControl(graph, PBKDLG06_FORWARD));
    driver.RunUntilIdle();
    EXPECT_EQ(PageRowCount, 10);
    // The full page starts at 3 June again, since twelve days less ten rows leave two for the page
    // before.
    EXPECT_EQ(PageDays[0], 3);
    EXPECT_TRUE(IsEnabled(PBKDLG06_BACKWARD));
    EXPECT_FALSE(IsEnabled(PBKDLG06_FORWARD));
    // Forward went off under the focus, which moves to the other paging button.
    EXPECT_EQ(pb::GetFocus(), Button(PBKDLG06_BACKWARD));
}

TEST_F(GraphTest, ARepaintDrawsThePageAgainWithoutReadingIt) {
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Event, 93, 5, 15);
    // Texts and rectangles are copied out here because the recording is cleared before the
    // repaint.
    const std::vector<std::string> texts = Drawn().Texts();
    const std::vector<pb::Rect> rectangles = Rectangles();
    const PageCommandCount commands = LastPageCommands;
    // A marker that a store command would be expected to overwrite. Finding it unchanged, along
    // with the same count of searches, shows that the repaint used the rows already in memory.
    Store.result = -1;
    driver.ClearRecording();
    pb::PostMessage(graph, pb::WM_COMMAND, COMMAND_REPAINT, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(Drawn().Texts(), texts);
    EXPECT_EQ(Rectangles(), rectangles);
    EXPECT_EQ(Store.result, -1);
    EXPECT_EQ(LastPageCommands.searches, commands.searches);
}

TEST_F(GraphTest, HelpAsksForTheGraphsTopicAndARedrawAfterIt) {
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Event, 93, 5, 15);
    ASSERT_TRUE(driver.ClickControl(graph, PBKDLG06_HELP));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, std::vector<int32_t>{HELP_GRAPH});
    EXPECT_EQ(RepaintState, Repaint::AtNext);
    // Set back so that the second way to the help, the posted command, has to ask for the redraw
    // by itself.
    RepaintState = Repaint::Nothing;
    pb::PostMessage(graph, pb::WM_COMMAND, COMMAND_HELP, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(asked, (std::vector<int32_t>{HELP_GRAPH, HELP_GRAPH}));
    EXPECT_EQ(RepaintState, Repaint::AtNext);
}

// Leaving must not touch GraphWanted: the type menu uses it to open the graph again rather than
// the report.
TEST_F(GraphTest, ReturnGoesBackToTheTypeMenuStillForTheGraph) {
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Event, 93, 5, 15);
    Press(pb::VK_ESCAPE);
    EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_STATISTICS_TYPE});
    EXPECT_FALSE(pb::IsWindow(graph));
    EXPECT_EQ(GraphWanted, StatisticsView::Graph);
    EXPECT_NE(ActiveScreen, pb::NO_WINDOW);
}

// Unlike Return, this button changes GraphWanted, so that the view wanted matches the screen asked
// for.
TEST_F(GraphTest, ReportLeavesForTheReportOfTheSameType) {
    Insert(93, 5, 15, 1800.0, 3.0);
    OpenGraph(StatisticsPeriod::Event, 93, 5, 15);
    ASSERT_TRUE(driver.ClickControl(graph, PBKDLG06_REPORT));
    driver.RunUntilIdle();
    EXPECT_EQ(asked, std::vector<int32_t>{SCREEN_REPORT});
    EXPECT_EQ(GraphWanted, StatisticsView::Report);
    EXPECT_FALSE(pb::IsWindow(graph));
}

} // namespace
} // namespace statstest
