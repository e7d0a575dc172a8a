/*
 * Checks the arithmetic behind the statistics graph with plain function calls, without opening a
 * screen. Two tables of cases feed parameterised tests, one for the height of a bar and one for
 * the month names under the rows; the pace outline and the row labels have tests of their own. The
 * functions take their input as arguments and the tests share no state, so they can run in any
 * order. The two PrintTo functions serve only the messages of failed comparisons.
 */
#include "stats/GraphScreen.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace pb {
// Google Test finds PrintTo by argument-dependent lookup, so this one has to stand in the
// namespace of Point. Without it a failed comparison may show no readable coordinates.
void PrintTo(const Point& point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}
} // namespace pb

void PrintTo(const MonthLabel& label, std::ostream* out) {
    *out << '"' << label.text << "\" at " << label.x
         << (label.align == pb::HorizontalAlign::Left ? " from the left" : " centred");
}

namespace statstest {
namespace {

using pb::HorizontalAlign;

struct BarCase {
    // Becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    double value;
    double bottom;
    double top;
    // The y of the chart's bottom line. y grows downwards, so a taller bar has a smaller result; a
    // full bar ends at 70.
    int32_t base;
    int32_t expected;
};

class BarTopTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarTopTest, GivesTheTopOfTheBar) {
    const BarCase& bar = GetParam();
    EXPECT_EQ(BarTop(bar.value, bar.bottom, bar.top, bar.base), bar.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarTopTest,
    ::testing::Values(
        // A 3-mile run of 1800 seconds on the default event scales.
        BarCase{"ThreeMilesOnOneAndAHalfToTenAndAHalf", 3.0, 1.5, 10.5, 350, 303},
        BarCase{"HalfAnHourOnTenMinutesToAHundred", 1800.0, 600.0, 6000.0, 350, 287},
        BarCase{"AtTheBottomNoBar", 1.5, 1.5, 10.5, 350, 350},
        BarCase{"UnderTheBottomNoBar", 0.2, 1.5, 10.5, 350, 350},
        BarCase{"AtTheTopFullBar", 10.5, 1.5, 10.5, 350, 70},
        BarCase{"OverTheTopFullBar", 99.0, 1.5, 10.5, 350, 70},
        BarCase{"JustOverTheBottomStillNoVisibleBar", 1.52, 1.5, 10.5, 350, 349},
        BarCase{"PaceChartStandsOn349", 360.0, 90.0, 630.0, 349, 209},
        BarCase{"ScaleWithoutRoomUnder", 5.0, 5.0, 5.0, 350, 350},
        BarCase{"ScaleWithoutRoomOver", 5.1, 5.0, 5.0, 350, 70},
        BarCase{"NotANumberNoBar", std::numeric_limits<double>::quiet_NaN(), 1.5, 10.5, 350, 350},
        BarCase{"InfinityFullBar", std::numeric_limits<double>::infinity(), 1.5, 10.5, 350, 70}),
    [](const ::testing::TestParamInfo<BarCase>& bar) { return bar.param.name; });

struct MonthLabelCase {
    const char* name;
    // One entry for each row of the page, counted from 0 for January.
    std::vector<int32_t> months;
    std::vector<MonthLabel> expected;
};

class MonthLabelTest : public ::testing::TestWithParam<MonthLabelCase> {};

TEST_P(MonthLabelTest, LabelsEachRunOfOneMonth) {
    EXPECT_EQ(MonthLabels(GetParam().months), GetParam().expected);
}

// Rows are 20 pixels apart. A run that another follows is centred on its rows: two rows of June
// give 90 + 20 = 110. The last run starts at its first row, as in 92 + 20 * 4 = 172 for April. A
// run that is alone on the page is centred 10 pixels further right, so three rows give 130, not
// 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonthLabelTest,
    ::testing::Values(
        // Four March rows, half 40: the whole name in their middle; April from its first row.
        MonthLabelCase{
            "WholeNameThenTheLastRunsShortForm",
            {2, 2, 2, 2, 3, 3, 3, 3, 3, 3},
            {{"March ", 130, HorizontalAlign::Centre}, {"Apr", 172, HorizontalAlign::Left}}},
        MonthLabelCase{
            "OneRowRunGetsThreeLetters",
            {0, 1, 1, 1},
            {{"Jan", 100, HorizontalAlign::Centre}, {"Feb", 112, HorizontalAlign::Left}}},
        MonthLabelCase{
            "TwoRowsOfJuneGetThreeLetters",
            {5, 5, 6},
            {{"Jun", 110, HorizontalAlign::Centre}, {"July", 132, HorizontalAlign::Left}}},
        MonthLabelCase{
            "ThreeRowsOfSeptemberGetTheShortForm",
            {8, 8, 8, 9},
            {{"Sept", 120, HorizontalAlign::Centre}, {"Oct", 152, HorizontalAlign::Left}}},
        MonthLabelCase{
            "ThreeRowsOfAThreeLetterMonth",
            {10, 10, 10, 11, 11},
            {{"Nov", 120, HorizontalAlign::Centre}, {"Dec", 152, HorizontalAlign::Left}}},
        MonthLabelCase{"AMonthStartingOnlyAtTheTenthRowGetsNoLabel",
                       {4, 4, 4, 4, 4, 4, 4, 4, 4, 5},
                       {{"May ", 180, HorizontalAlign::Centre}}},
        MonthLabelCase{
            "AMonthStartingAtTheNinthRowIsLabelled",
            {4, 4, 4, 4, 4, 4, 4, 4, 5, 5},
            {{"May ", 170, HorizontalAlign::Centre}, {"June", 252, HorizontalAlign::Left}}},
        MonthLabelCase{"OneMonthOnlyShowsTheWholeNameInTheMiddle",
                       {1, 1, 1},
                       {{"Febuary ", 130, HorizontalAlign::Centre}}},
        MonthLabelCase{
            "ASingleRowShowsTheWholeName", {8}, {{"September ", 110, HorizontalAlign::Centre}}},
        // The same month again after another one is a run of its own.
        MonthLabelCase{"AMonthThatComesBackIsANewRun",
                       {11, 0, 11},
                       {{"Dec", 100, HorizontalAlign::Centre},
                        {"Jan", 120, HorizontalAlign::Centre},
                        {"Dec", 132, HorizontalAlign::Left}}},
        MonthLabelCase{"NoRowsNoLabels", {}, {}},
        MonthLabelCase{"AMonthOutOfRangeHasNoName",
                       {12, 3},
                       {{"", 100, HorizontalAlign::Centre}, {"Apr", 112, HorizontalAlign::Left}}}),
    [](const ::testing::TestParamInfo<MonthLabelCase>& label) { return label.param.name; });

TEST(PaceOutlineTest, StepsAtEachRowsPaceAndClosesAlongTheBottom) {
    // 9:00 a mile, no miles, 2:00 a mile (under the bottom), 30:00 a mile (over the top).
    const std::vector<double> seconds = {2700.0, 1200.0, 120.0, 3600.0};
    const std::vector<double> miles = {5.0, 0.0, 2.0, 2.0};
    // Two points for each of the four rows and two more that close the shape along the bottom make
    // ten. The first row runs 2700 / 5 = 540 seconds a mile: 349 - 280 * 450 / 540 = 115.67, so
    // its step lies at 115.
    const std::vector<pb::Point> expected = {{374, 115}, {394, 115}, {394, 349}, {414, 349},
                                             {414, 349}, {434, 349}, {434, 70},  {454, 70},
                                             {454, 349}, {374, 349}};
    EXPECT_EQ(PaceOutline(seconds, miles, 90.0, 630.0), expected);
}

TEST(PaceOutlineTest, NoRowsNoOutline) {
    EXPECT_TRUE(PaceOutline({}, {}, 90.0, 630.0).empty());
}

TEST(RowLabelTest, NamesTheRowByItsPeriod) {
    // The arguments after the period are the year counted from 1900, the month from 0 and the day;
    // month 8 is September and year 100 is 2000.
    EXPECT_EQ(RowLabel(StatisticsPeriod::Event, 92, 8, 30), "30");
    EXPECT_EQ(RowLabel(StatisticsPeriod::Daily, 92, 8, 1), "1");
    EXPECT_EQ(RowLabel(StatisticsPeriod::Weekly, 93, 1, 4), "4");
    // September is Sep here, though its short form elsewhere is Sept.
    EXPECT_EQ(RowLabel(StatisticsPeriod::Monthly, 92, 8, 0), "Sep");
    EXPECT_EQ(RowLabel(StatisticsPeriod::Monthly, 92, 5, 0), "Jun");
    EXPECT_EQ(RowLabel(StatisticsPeriod::Yearly, 100, 0, 0), "2000");
    EXPECT_EQ(RowLabel(StatisticsPeriod::Yearly, 92, 0, 0), "1992");
}

} // namespace
} // namespace statstest
