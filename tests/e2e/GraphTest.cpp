#include "tests/e2e/EventEntryOnXvfb.h"

#include <gtest/gtest.h>
#include <string>

namespace e2e {
namespace {

constexpr int32_t WEEKLY_X = 439;
constexpr int32_t WEEKLY_Y = 179;
constexpr int32_t FORWARD_X = 526;
constexpr int32_t FORWARD_Y = 398;
// Inside the left chart, above every bar of the pages below.
constexpr int32_t CHART_X = 90;
constexpr int32_t CHART_Y = 75;

class GraphOnXvfbTest : public EventEntryOnXvfb {
  protected:
    // A run on today, typed in miles, then back from the summary to the main menu.
    void EnterRun(uint64_t window, const std::string& minutes, const std::string& miles) {
        OpenEventEntry(window);
        for (const std::string& text : {minutes, std::string("0"), std::string("Hill")}) {
            TypeText(window, text);
            SendKeys(window, "Tab");
        }
        TypeText(window, miles);
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitForPixel(window, 185, 73, NAVY)) << "no summary";
        SendKeys(window, "Escape");
        ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY))
            << "no main menu";
    }

    // Ten week totals of years long gone (weeks 1 to 4 end in January), written as a log kept
    // before would hold them: long weeks, 70 miles in 40,000 seconds.
    void AddOldWeeks() {
        std::string sql;
        for (const auto& [year, week] : {std::pair{121, 1},
                                         {121, 2},
                                         {121, 3},
                                         {121, 4},
                                         {122, 1},
                                         {122, 2},
                                         {122, 3},
                                         {122, 4},
                                         {123, 1},
                                         {123, 2}}) {
            sql += "insert into JOGTABLE values (603, " + std::to_string(year) + ", 0, " +
                   std::to_string(week) + ", 0, 0, 1, 40000.0, 70.0, '', '');";
        }
        QueryTable("JOGTABLE", sql);
    }

    bool IsRedAt(uint64_t window, int32_t x0, int32_t y0) {
        return WholePixel(window, x0, y0) == RED;
    }
};

// This week's two runs, 20 miles in 2 hours on the weekly scales of 10.5 to 73.5 miles and 1:10
// to 11:40 hours, stand on the newest row (x 280): red from 307, grey from 327. The old weeks'
// bars reach up to 85.
TEST_F(GraphOnXvfbTest, WeeklyGraphShowsTypedRunsAndPagesBackAndForth) {
    const uint64_t window = StartIntoMainMenu();
    EnterRun(window, "1:00", "12");
    EnterRun(window, "60", "8");
    AddOldWeeks();

    SendKeys(window, "Tab");
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForPixel(window, WEEKLY_X, WEEKLY_Y, pb::LIGHT_GREY)) << "no type menu";
    ClickAt(window, WEEKLY_X, WEEKLY_Y);
    ASSERT_TRUE(WaitForPixel(window, CHART_X, CHART_Y, CHART_BLUE)) << "no graph";
    const auto isFirstPage = [&] {
        return IsRedAt(window, 276, 320) && !IsRedAt(window, 276, 300) &&
               WholePixel(window, 284, 340) == pb::LIGHT_GREY &&
               WholePixel(window, 284, 320) == CHART_BLUE && IsRedAt(window, 256, 100) &&
               IsRedAt(window, 96, 100);
    };
    EXPECT_TRUE(WaitUntil(isFirstPage)) << "this week's bars are not on the first page";

    // Return, Report, Help, Backward: the keyboard reaches Backward, which leaves one old week.
    for (int32_t tab = 0; tab < 3; ++tab) {
        SendKeys(window, "Tab");
    }
    SendKeys(window, "Return");
    EXPECT_TRUE(WaitUntil([&] {
        return IsRedAt(window, 96, 100) && WholePixel(window, 256, 100) == CHART_BLUE &&
               WholePixel(window, 276, 320) == CHART_BLUE;
    })) << "Backward did not show the oldest week alone";

    ClickAt(window, FORWARD_X, FORWARD_Y);
    EXPECT_TRUE(WaitUntil(isFirstPage)) << "Forward did not come back to this week";
}

} // namespace
} // namespace e2e
