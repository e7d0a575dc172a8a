#include "calendar/Calendar.h"
#include "calendar/DistanceUnits.h"
#include "platform/Geometry.h"
#include "tests/e2e/EventEntryOnXvfb.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace e2e {
namespace {

// The summary's heading band and its three column boxes, left, top, right, bottom.
constexpr int32_t BAND_LEFT = 180;
constexpr int32_t BAND_TOP = 68;
constexpr int32_t BAND_RIGHT = 614;
constexpr int32_t BAND_BOTTOM = 90;
constexpr int32_t BOX_BOTTOM = 370;
struct Column {
    int32_t left;
    int32_t right;
    int32_t figureRight;
};
constexpr Column DISTANCE{180, 325, 320};
constexpr Column TIME{329, 474, 472};
constexpr Column PACE{478, 614, 610};
constexpr int32_t FIRST_FIGURE_BOTTOM = 128;
constexpr int32_t LINE_STEP = 45;
constexpr int32_t FIGURE_HEIGHT = 24;

constexpr pb::Rgb RED{255, 0, 0};

bool IsDark(pb::Rgb pixel) {
    return pixel.r < 100 && pixel.g < 100 && pixel.b < 100;
}

bool IsRed(pb::Rgb pixel) {
    return pixel == RED;
}

// The double as an exact SQL expression, ieee754(mantissa, exponent) of sqlite3, so a stored
// real compares to the last bit (sqlite3 prints only 15 or 16 digits of it).
std::string ExactReal(double value) {
    int exponent = 0;
    const int64_t mantissa = std::llround(std::ldexp(std::frexp(value, &exponent), DBL_MANT_DIG));
    return "ieee754(" + std::to_string(mantissa) + "," + std::to_string(exponent - DBL_MANT_DIG) +
           ")";
}

// One row of JOGTABLE as the query below prints it: the key, the flag (0 in an event, the
// count in a total), and 1 for each sum that is exactly the run's.
std::string EventTableRow(int32_t type, int32_t year, int32_t month, int32_t week, int32_t day,
                          int32_t number, int32_t flag) {
    std::string row;
    for (int32_t value : {type, year, month, week, day, number, flag}) {
        row += std::to_string(value) + "|";
    }
    return row + "1|1\n";
}

// Today as the program keys it: years since 1900, month from 0, the day and its week.
struct Today {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t week = 0;
};

Today LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year, parts.tm_mon, parts.tm_mday,
            WeekOfYear(parts.tm_year, parts.tm_mon, parts.tm_mday)};
}

// A week total is filed under the month of the week's last day; week 53 ends with the year.
int32_t MonthOfWeekEnd(int32_t yearValue, int32_t week) {
    int32_t dayOfYear = 7 * week;
    for (int32_t month = 0; month < 12; ++month) {
        dayOfYear -= MonthLength(yearValue, month);
        if (dayOfYear <= 0) {
            return month;
        }
    }
    return 11;
}

class AddEventTest : public EventEntryOnXvfb {
  protected:
    bool IsSummaryDrawn(uint64_t window) {
        return WholePixel(window, BAND_LEFT + 5, BAND_TOP + 5) == NAVY &&
               WholePixel(window, PACE.left + 5, BOX_BOTTOM - 5) == pb::LIGHT_GREY;
    }

    int32_t CountDark(uint64_t window, int32_t left, int32_t right, int32_t bottom) {
        return CountPixels(window, left, bottom - FIGURE_HEIGHT, right, bottom, IsDark);
    }

    // From the main menu: a run of today typed into the entry screen, in miles, accepted.
    void EnterRun(uint64_t window, const std::string& minutes, const std::string& miles) {
        OpenEventEntry(window);
        for (const std::string& text : {minutes, std::string{"0"}, std::string{"Park"}}) {
            TypeText(window, text);
            SendKeys(window, "Tab");
        }
        TypeText(window, miles);
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitUntil([&] { return IsSummaryDrawn(window); })) << "no summary";
    }

    void ClickAndWait(uint64_t window, pb::Point at, const std::function<bool()>& shown,
                      const char* what) {
        ClickAt(window, at.x, at.y);
        ASSERT_TRUE(WaitUntil(shown)) << "no " << what;
    }
};

// The report's table: the heading band's inside, and the rows 19 pixels apart under it in four
// column boxes; "End of List" on red 17 below a short table.
constexpr int32_t REPORT_BAND_X = 50;
constexpr int32_t REPORT_BAND_Y = 62;
constexpr int32_t REPORT_TABLE_TOP = 90;
constexpr int32_t REPORT_ROW_STEP = 19;
constexpr std::array<Column, 4> REPORT_COLUMNS = {Column{46, 176, 0}, Column{180, 330, 0},
                                                  Column{334, 484, 0}, Column{488, 618, 0}};
// The summary's Report button and the type menu's Monthly and Each Event, at their centres.
constexpr pb::Point SUMMARY_REPORT{556, 401};
constexpr pb::Point MONTHLY{439, 221};
constexpr pb::Point EACH_EVENT{439, 95};

TEST_F(AddEventTest, RunTypedOnTheKeyboardIsStoredAsTheLastRunAndSummarised) {
    const uint64_t window = StartIntoMainMenu();
    OpenEventEntry(window);
    const Today today = LocalToday();
    for (const char* text : {"45", "30", "River"}) {
        TypeText(window, text);
        SendKeys(window, "Tab");
    }
    TypeText(window, "6.2");
    ClickAt(window, KILOMETRES_X, KILOMETRES_Y);
    ClickAt(window, DESCRIPTION_X, DESCRIPTION_Y);
    TypeText(window, "Easy run along the river");
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitUntil([&] { return IsSummaryDrawn(window); })) << "no summary";

    const std::string seconds = ExactReal(45 * 60 + 30);
    const std::string miles = ExactReal(6.2 * MilesPerKilometre);
    const auto [year, month, day, week] = today;
    EXPECT_EQ(QueryTable("JOGTABLE", "select JOGETYPE, JOGEYEAR, JOGEMON, JOGEWEEK, JOGEDAY, "
                                     "JOGENUM, JOGEFLAG, JOGESEC = " +
                                         seconds + ", JOGEMILE = " + miles +
                                         " from JOGTABLE order by JOGETYPE"),
              EventTableRow(601, year, month, week, day, 1, 0) +
                  EventTableRow(602, year, month, week, day, 0, 1) +
                  EventTableRow(603, year, MonthOfWeekEnd(year, week), week, 0, 0, 1) +
                  EventTableRow(604, year, month, 0, 0, 0, 1) +
                  EventTableRow(605, year, 0, 0, 0, 0, 1) + EventTableRow(606, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(
        QueryTable("JOGTABLE", "select JOGEROUT, JOGEDESC from JOGTABLE where JOGETYPE = 601"),
        "River|Easy run along the river\n");
    EXPECT_EQ(QueryTable("JOGUSER", "select JOGUDIST1 = " + seconds + ", JOGUDIST2 = " + miles +
                                        ", JOGUDIST3, JOGUTIME1 from JOGUSER where JOGUTYPE = 657"),
              "1|1|0.0|90\n");

    // The band: a black frame round navy; the boxes: black frames round grey, apart.
    EXPECT_EQ(WholePixel(window, BAND_LEFT, BAND_TOP), pb::BLACK);
    EXPECT_EQ(WholePixel(window, BAND_RIGHT - 1, BAND_BOTTOM - 1), pb::BLACK);
    EXPECT_EQ(WholePixel(window, BAND_RIGHT - 5, BAND_TOP + 3), NAVY);
    for (const Column& column : {DISTANCE, TIME, PACE}) {
        EXPECT_EQ(WholePixel(window, column.left, BOX_BOTTOM - 1), pb::BLACK) << column.left;
        EXPECT_EQ(WholePixel(window, column.right - 1, BOX_BOTTOM - 1), pb::BLACK) << column.left;
        EXPECT_EQ(WholePixel(window, column.left + 3, BOX_BOTTOM - 3), pb::LIGHT_GREY)
            << column.left;
    }
    EXPECT_EQ(WholePixel(window, DISTANCE.right + 1, 200), pb::WHITE);
    EXPECT_EQ(WholePixel(window, TIME.right + 1, 200), pb::WHITE);
    // A time and a pace are drawn only for a line that found its run, so all six lines, today's
    // included, hold the run; nothing is drawn right of the figures.
    for (int32_t line = 0; line < 6; ++line) {
        const int32_t bottom = FIRST_FIGURE_BOTTOM + LINE_STEP * line;
        for (const Column& column : {DISTANCE, TIME, PACE}) {
            EXPECT_GT(CountDark(window, column.left + 2, column.figureRight, bottom), 40)
                << "line " << line << " column " << column.left;
            EXPECT_EQ(CountDark(window, column.figureRight + 1, column.right - 1, bottom), 0)
                << "line " << line << " column " << column.left;
        }
    }
}

TEST_F(AddEventTest, InvalidMinutesShowsItsMessageAndAcceptStoresNothing) {
    const uint64_t window = StartIntoMainMenu();
    OpenEventEntry(window);
    // "Minutes is not numeric." at (135, 25) of the entry's window; the banner at (8, 300).
    const auto redIn = [&](int32_t x0, int32_t y0, int32_t width) {
        return CountPixels(window, ENTRY_LEFT + x0, ENTRY_TOP + y0, ENTRY_LEFT + x0 + width,
                           ENTRY_TOP + y0 + 16, IsRed);
    };
    ASSERT_EQ(redIn(135, 25, 23 * 8), 0);
    TypeText(window, "4x");
    EXPECT_TRUE(WaitUntil([&] { return redIn(135, 25, 23 * 8) > 23 * 8 * 8; }))
        << "no Minutes message";
    EXPECT_EQ(redIn(8, 300, 44 * 8), 0);

    SendKeys(window, "Return");
    EXPECT_TRUE(WaitUntil([&] { return redIn(8, 300, 44 * 8) > 44 * 8 * 4; })) << "no banner";
    EXPECT_EQ(WholePixel(window, ACCEPT_X, ACCEPT_Y), pb::LIGHT_GREY) << "the entry closed";
    EXPECT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE"), "0\n");
    EXPECT_EQ(
        QueryTable("JOGUSER", "select JOGUDIST1, JOGUDIST2 from JOGUSER where JOGUTYPE = 657"),
        "0.0|0.0\n");
}

TEST_F(AddEventTest, RunsTypedInShowInTheMonthlyAndTheIndividualReport) {
    const uint64_t window = StartIntoMainMenu();
    ASSERT_NO_FATAL_FAILURE(EnterRun(window, "30", "3"));
    SendKeys(window, "Return"); // the summary's Return, back to the main menu
    ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY)) << "no main menu";
    ASSERT_NO_FATAL_FAILURE(EnterRun(window, "45", "5"));

    const auto isTypeMenuShown = [&] {
        // Left of the button's label.
        return WholePixel(window, MONTHLY.x - 55, MONTHLY.y - 15) == pb::LIGHT_GREY &&
               WholePixel(window, BAND_LEFT + 5, BAND_TOP + 5) == pb::WHITE;
    };
    const auto isReportShown = [&] {
        return WholePixel(window, REPORT_BAND_X, REPORT_BAND_Y) == NAVY;
    };
    ASSERT_NO_FATAL_FAILURE(ClickAndWait(window, SUMMARY_REPORT, isTypeMenuShown, "type menu"));
    ASSERT_NO_FATAL_FAILURE(ClickAndWait(window, MONTHLY, isReportShown, "report"));
    const auto rowDark = [&](int32_t row, const Column& column) {
        const int32_t top = REPORT_TABLE_TOP + REPORT_ROW_STEP * row;
        return CountPixels(window, column.left + 2, top + 2, column.right - 2,
                           top + REPORT_ROW_STEP - 1, IsDark);
    };
    const auto endOfListRed = [&](int32_t rows) {
        const int32_t bottom = REPORT_TABLE_TOP + REPORT_ROW_STEP * rows + 17;
        return CountPixels(window, 48, bottom - 16, 48 + 11 * 8, bottom, IsRed);
    };
    // This month's one total: every cell written, nothing of a table below its one row.
    for (const Column& column : REPORT_COLUMNS) {
        EXPECT_GT(rowDark(0, column), 20) << "monthly, column " << column.left;
    }
    EXPECT_EQ(WholePixel(window, 200, REPORT_TABLE_TOP + REPORT_ROW_STEP + 5), pb::WHITE);
    EXPECT_GT(endOfListRed(1), 11 * 8 * 4);

    SendKeys(window, "Escape");
    ASSERT_TRUE(WaitUntil(isTypeMenuShown)) << "no type menu after Return";
    ASSERT_NO_FATAL_FAILURE(ClickAndWait(window, EACH_EVENT, isReportShown, "individual report"));
    // Two rows, one for each run.
    for (int32_t row = 0; row < 2; ++row) {
        for (const Column& column : REPORT_COLUMNS) {
            EXPECT_GT(rowDark(row, column), 20) << "row " << row << ", column " << column.left;
        }
    }
    EXPECT_EQ(WholePixel(window, 200, REPORT_TABLE_TOP + 2 * REPORT_ROW_STEP + 5), pb::WHITE);
    EXPECT_GT(endOfListRed(2), 11 * 8 * 4);
}

} // namespace
} // namespace e2e
