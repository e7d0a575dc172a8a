#include "calendar/Calendar.h"

#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace {

TEST(MonthNames, EndInOneBlankAndKeepTheOldSpellingOfFebruary) {
    EXPECT_EQ(MonthNames[1], "Febuary ");
    for (const std::string_view name : MonthNames) {
        ASSERT_GE(name.size(), 2U);
        EXPECT_EQ(name.back(), ' ') << name;
        EXPECT_NE(name[name.size() - 2], ' ') << name;
    }
}

TEST(MonthNames, AbbreviationsAreTheirLeadingCharacters) {
    const std::array<std::string_view, 12> expected = {"Jan",  "Feb", "Mar",  "Apr", "May", "June",
                                                       "July", "Aug", "Sept", "Oct", "Nov", "Dec"};
    for (size_t month = 0; month < 12; ++month) {
        EXPECT_EQ(MonthNames[month].substr(0, static_cast<size_t>(MonthAbbrevLengths[month])),
                  expected[month]);
    }
}

TEST(LeapRule, YearValueZeroIsCommonAndEveryFourthOtherYearIsLeap) {
    struct Case {
        int32_t yearValue;
        bool isLeap;
    };
    for (const Case c : {Case{0, false}, Case{4, true}, Case{92, true}, Case{93, false},
                         Case{100, true}, Case{101, false}, Case{199, false}}) {
        EXPECT_EQ(IsLeapYear(c.yearValue), c.isLeap) << c.yearValue;
    }
    EXPECT_EQ(MonthLength(92, 1), 29);
    EXPECT_EQ(MonthLength(0, 1), 28);
    EXPECT_EQ(MonthLength(93, 11), 31);
    EXPECT_EQ(MonthLength(93, 12), 0);
}

TEST(LogDay, IsTheCalendarDayCountedFrom1900WithMonthsFrom0) {
    const std::pair<CalendarDate, LogDay> cases[] = {
        {{1900, 1, 1}, {0, 0, 1}},
        {{1992, 3, 5}, {92, 2, 5}},
        {{2099, 12, 31}, {199, 11, 31}},
    };
    for (const auto& [date, day] : cases) {
        const LogDay held = LogDayOf(date);
        EXPECT_EQ(std::tuple(held.year, held.month, held.day),
                  std::tuple(day.year, day.month, day.day));
        const CalendarDate back = CalendarDateOf(day);
        EXPECT_EQ(std::tuple(back.year, back.month, back.day),
                  std::tuple(date.year, date.month, date.day));
    }
}

TEST(YearText, WritesTheCalendarYear) {
    EXPECT_EQ(YearText(92), "1992");
    EXPECT_EQ(YearText(99), "1999");
    EXPECT_EQ(YearText(100), "2000");
    EXPECT_EQ(YearText(110), "2010");
    EXPECT_EQ(YearText(0), "1900");
}

TEST(WeekOfYear, CountsBlocksOfSevenDaysFromTheFirstOfJanuary) {
    struct Case {
        int32_t yearValue, month, day, week;
    };
    const Case cases[] = {
        {92, 0, 1, 1},    {93, 0, 7, 1},    {92, 0, 8, 2},    {92, 1, 4, 5}, {93, 1, 4, 5},
        {92, 1, 29, 9},   {92, 2, 1, 9},    {93, 2, 1, 9},    {92, 2, 3, 9}, {92, 11, 31, 53},
        {92, 11, 30, 53}, {93, 11, 30, 52}, {93, 11, 31, 53}, {0, 2, 1, 9},  {0, 11, 31, 53},
        {0, 11, 30, 52},  {93, 0, 30, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeekOfYear(c.yearValue, c.month, c.day), c.week)
            << c.yearValue << "-" << c.month << "-" << c.day;
    }
}

TEST(WeekOfYear, GivesNoWeekOutsideTheMonthsAndDays) {
    EXPECT_EQ(WeekOfYear(92, -1, 1), 0);
    EXPECT_EQ(WeekOfYear(92, 12, 1), 0);
    EXPECT_EQ(WeekOfYear(92, 0, 0), 0);
    EXPECT_EQ(WeekOfYear(92, 0, 32), 0);
}

} // namespace

TEST(DaysBeforeMonth, CountsTheEarlierMonthsWithTheLeapDayFromMarch) {
    const struct {
        int32_t yearValue;
        int32_t month;
        int32_t days;
    } cases[] = {{93, 0, 0},  {93, 1, 31},   {93, 2, 59},   {92, 2, 60},
                 {92, 1, 31}, {93, 12, 365}, {92, 12, 366}, {0, 12, 365}};
    for (const auto& c : cases) {
        EXPECT_EQ(DaysBeforeMonth(c.yearValue, c.month), c.days) << c.yearValue << "/" << c.month;
    }
}
