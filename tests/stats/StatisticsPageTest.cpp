/*
 * Tests the page loader behind the statistics screens against a real table on disk. Each test
 * inserts runs, chooses a kind of row, a view and a working date, and then loads pages, comparing
 * a copy of the loader's global arrays with expected rows. The later tests take their expectation
 * from the table itself: it is read row by row in key order, and the pages of a walk back and then
 * forward must line up with those rows. Choice, page and position are globals, so a first page has
 * to be loaded before a page turn, and the choice must stay unchanged during a walk.
 */
#include "stats/StatisticsPage.h"

#include "calendar/Calendar.h"
#include "state/SharedState.h"
#include "state/StatisticsPeriods.h"
#include "store/StoreCommand.h"
#include "tests/support/TemporaryDirectory.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace statstest {
namespace {

// Years count from 1900 and months from 0, while days count from 1: {93, 2, 30} is 30 March 1993.
struct Date {
    int32_t year;
    int32_t month;
    int32_t day;
};

// One row as the page shows it.
struct SeenRow {
    int32_t year;
    int32_t month;
    int32_t day;
    double seconds;
    double miles;

    // Compares the doubles exactly. That works here because the expected figures are the inserted
    // ones, and each total compared this way comes from a single run.
    friend bool operator==(const SeenRow&, const SeenRow&) = default;
};

// A copy by value of what one load left behind. The walks keep many pages and check them
// afterwards, when the globals already hold a later page.
struct SeenPage {
    std::vector<SeenRow> rows;
    MoreRows moreBackward;
    MoreRows moreForward;
    PageCommandCount commands;
};

// Used by the failure texts here and by GoogleTest when it prints a row. The month is written from
// 1, and the miles are left out, so two rows that differ in miles alone print the same.
std::ostream& operator<<(std::ostream& out, const SeenRow& row) {
    return out << row.year << '-' << row.month + 1 << '-' << row.day << ' ' << row.seconds << "s";
}

// Runs one load and gathers its result from the globals. The page arrays are parallel, one index
// per row, and just the first PageRowCount entries belong to the page.
SeenPage Load(int32_t direction) {
    LoadStatisticsPage(direction);
    SeenPage page{{}, MoreBackward, MoreForward, LastPageCommands};
    for (int32_t i = 0; i < PageRowCount; ++i) {
        const auto at = static_cast<size_t>(i);
        page.rows.push_back(
            {PageYears[at], PageMonths[at], PageDays[at], PageSeconds[at], PageMiles[at]});
    }
    return page;
}

// The bound on one load: one search, a page of reads, one look-ahead read, one more search and
// one look-back read.
::testing::AssertionResult WithinCommandBound(const SeenPage& page) {
    // The size follows the current type and view, so this has to run while the choice the page was
    // loaded with is still in force. A page size of 14 allows 16 reads.
    const int32_t size = StatisticsPageSize();
    if (page.commands.searches <= 2 && page.commands.reads <= size + 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << page.commands.searches << " searches and "
                                         << page.commands.reads << " reads for " << size << " rows";
}

// The loader is pure data over the store: a fresh shared state and page, and JOGTABLE open in a
// directory of its own, are all it needs.
class StatisticsPageTest : public ::testing::Test {
  protected:
    // The globals outlive a test, so they are reset before the store starts. The path must be set
    // before the open. If an assertion fails here, GoogleTest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        Shared = {};
        Page = {};
        ASSERT_EQ(StoreCommand(0, STORE_START, Store), 0) << Store.messageText;
        ASSERT_TRUE(SetTablePath(Store, directory / "JOGTABLE"));
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, Store), 0) << Store.messageText;
    }

    // The fixture's members are destroyed after TearDown, so the table is closed before the
    // directory object goes.
    void TearDown() override {
        (void)StoreCommand(EVENT_TABLE, STORE_CLOSE, Store);
        (void)StoreCommand(0, STORE_STOP, Store);
    }

    TemporaryDirectory directory;

    // The week is worked out from the date, so a test cannot store a run under a week that
    // disagrees with its day. A failed ASSERT leaves just this helper; the calling test is marked
    // as failed but runs on.
    void Insert(const Date& date, double seconds, double miles = 1.0) {
        EventRecord event;
        event.type = RecordType::Event;
        event.year = date.year;
        event.month = date.month;
        event.week = WeekOfYear(date.year, date.month, date.day);
        event.day = date.day;
        event.seconds = seconds;
        event.miles = miles;
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, Store, event), 0) << Store.messageText;
    }

    // Sets the globals the loader reads, without loading anything or moving the page position. The
    // next load should therefore be PAGE_FIRST.
    void Choose(StatisticsPeriod type, StatisticsView graphWanted, const Date& workDate) {
        StatisticsType = type;
        GraphWanted = graphWanted;
        WorkYear = static_cast<int16_t>(workDate.year);
        WorkMonth = static_cast<int16_t>(workDate.month);
        WorkDay = static_cast<int16_t>(workDate.day);
    }

    // Every row of a kind in key order, walked through the store on its own.
    std::vector<EventRecord> TableRows(RecordType type) {
        std::vector<EventRecord> rows;
        EventRecord row;
        row.type = type;
        // The search starts from a record with nothing but the type filled in. It can succeed with
        // a row of another kind, which is why the type is checked before the row is kept.
        if (StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, row) != 0) {
            return rows;
        }
        if (row.type == type) {
            rows.push_back(row);
        }
        // Puts the type back in case the search overwrote it. The loop does not check the type
        // itself, so it relies on STORE_NEXT failing when this kind has no more rows.
        row.type = type;
        while (StoreCommand(EVENT_TABLE, STORE_NEXT, Store, row) == 0) {
            rows.push_back(row);
        }
        return rows;
    }
};

// --- The walk over thirty day totals
// ---------------------------------------------------------------

struct WalkStep {
    const char* name;
    int32_t direction;
    int32_t firstDay;
    int32_t lastDay;
    MoreRows moreBackward;
    MoreRows moreForward;
};

// With 14 rows a page, the 30 days split into 17-30, 3-16 and a short page of 1-2. Going forward
// from the short page must start at day 3 and give the same pages again, not shifted ones.
TEST_F(StatisticsPageTest, ThirtyDayTotalsWalkBackTwiceAndForwardTwice) {
    for (int32_t day = 1; day <= 30; ++day) {
        Insert({93, 2, day}, 100.0 * day);
    }
    Choose(StatisticsPeriod::Daily, StatisticsView::Report, {93, 2, 30});
    const std::vector<WalkStep> walk = {
        {"first", PAGE_FIRST, 17, 30, MoreRows::Yes, MoreRows::No},
        {"back", PAGE_BACKWARD, 3, 16, MoreRows::Yes, MoreRows::Yes},
        {"back", PAGE_BACKWARD, 1, 2, MoreRows::No, MoreRows::Yes},
        {"forward", PAGE_FORWARD, 3, 16, MoreRows::Yes, MoreRows::Yes},
        {"forward", PAGE_FORWARD, 17, 30, MoreRows::Yes, MoreRows::No},
    };
    for (const WalkStep& step : walk) {
        SCOPED_TRACE(step.name + std::to_string(step.firstDay));
        const SeenPage page = Load(step.direction);
        std::vector<SeenRow> expected;
        for (int32_t day = step.firstDay; day <= step.lastDay; ++day) {
            expected.push_back({93, 2, day, 100.0 * day, 1.0});
        }
        EXPECT_EQ(page.rows, expected);
        EXPECT_EQ(page.moreBackward, step.moreBackward);
        EXPECT_EQ(page.moreForward, step.moreForward);
        EXPECT_TRUE(WithinCommandBound(page));
    }
}

TEST_F(StatisticsPageTest, TheFirstPageOfEventsTakesInTheFirstEventAfterTheWorkingDate) {
    Insert({93, 4, 5}, 5.0);
    Insert({93, 4, 10}, 10.0);
    Insert({93, 4, 10}, 11.0);
    Insert({93, 4, 20}, 20.0);
    Insert({93, 4, 25}, 25.0);
    // The working date, 15 May, has no event. The page runs on to the 20th, the first event after
    // it, and leaves the 25th for the next page. The two runs of the 10th stay separate rows in
    // the order they were inserted.
    Choose(StatisticsPeriod::Event, StatisticsView::Graph, {93, 4, 15});
    const SeenPage first = Load(PAGE_FIRST);
    EXPECT_EQ(first.rows, (std::vector<SeenRow>{{93, 4, 5, 5.0, 1.0},
                                                {93, 4, 10, 10.0, 1.0},
                                                {93, 4, 10, 11.0, 1.0},
                                                {93, 4, 20, 20.0, 1.0}}));
    EXPECT_EQ(first.moreBackward, MoreRows::No);
    EXPECT_EQ(first.moreForward, MoreRows::Yes);
    const SeenPage later = Load(PAGE_FORWARD);
    EXPECT_EQ(later.rows, (std::vector<SeenRow>{{93, 4, 25, 25.0, 1.0}}));
    EXPECT_EQ(later.moreBackward, MoreRows::Yes);
    EXPECT_EQ(later.moreForward, MoreRows::No);
}

// 30 January of 1993 lies in week 5, which ends on 4 February and is stored under February.
TEST_F(StatisticsPageTest, AWeekTotalIsDatedOnTheDayItsWeekEnds) {
    Insert({93, 0, 3}, 300.0);
    Insert({93, 0, 30}, 3000.0);
    // Weeks are counted in sevens from 1 January. Day 3 lies in week 1, which ends on day 7; day
    // 30 lies in week 5, which ends on day 35, and 35 - 31 gives 4 February.
    Choose(StatisticsPeriod::Weekly, StatisticsView::Report, {93, 0, 30});
    EXPECT_EQ(Load(PAGE_FIRST).rows,
              (std::vector<SeenRow>{{93, 0, 7, 300.0, 1.0}, {93, 1, 4, 3000.0, 1.0}}));
}

struct FullPageCase {
    StatisticsPeriod type;
    StatisticsView graphWanted;
    // Gives the date for a row index, so that a case can fill a page of whatever size its type and
    // view have. The lambdas capture nothing, which lets them convert to this plain function
    // pointer.
    Date (*dateOf)(int32_t row);
};

TEST_F(StatisticsPageTest, AFullPageWithNothingBeforeOrAfterHasBothFlagsOff) {
    const std::vector<FullPageCase> cases = {
        {StatisticsPeriod::Event, StatisticsView::Graph,
         [](int32_t row) {
             return Date{75, 0, 1 + row};
         }},
        // The first year's total also counts the events of the case before.
        {StatisticsPeriod::Yearly, StatisticsView::Report,
         [](int32_t row) {
             return Date{75 + row, 3, 1};
         }},
    };
    for (const FullPageCase& full : cases) {
        SCOPED_TRACE(static_cast<char>(full.type));
        // Type and view are set ahead of Choose because the page size depends on them, and the
        // working date, that of the last row, depends on the page size.
        StatisticsType = full.type;
        GraphWanted = full.graphWanted;
        const int32_t size = StatisticsPageSize();
        for (int32_t row = 0; row < size; ++row) {
            Insert(full.dateOf(row), 60.0);
        }
        Choose(full.type, full.graphWanted, full.dateOf(size - 1));
        const SeenPage page = Load(PAGE_FIRST);
        EXPECT_EQ(static_cast<int32_t>(page.rows.size()), size);
        EXPECT_EQ(page.rows.front().year, full.dateOf(0).year);
        EXPECT_EQ(page.moreBackward, MoreRows::No);
        EXPECT_EQ(page.moreForward, MoreRows::No);
    }
}

TEST_F(StatisticsPageTest, AKindWithoutRowsGivesAnEmptyPage) {
    Insert({93, 4, 5}, 5.0);
    // These loads put a row on the page first, so the empty page below has to come from clearing
    // and not from a page that was never filled.
    for (const StatisticsPeriod type : {StatisticsPeriod::Event, StatisticsPeriod::Yearly}) {
        Choose(type, StatisticsView::Report, {93, 4, 5});
        Load(PAGE_FIRST);
    }
    // Plants a stale value beyond the single row loaded. A type without rows must reset the arrays
    // as well as the row count, so this entry has to read 0 afterwards.
    PageYears[3] = 77;
    StatisticsType = StatisticsPeriod::Unset;
    const SeenPage none = Load(PAGE_FIRST);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(PageYears[3], 0);
    EXPECT_EQ(none.moreBackward, MoreRows::No);
    EXPECT_EQ(none.moreForward, MoreRows::No);
}

// --- Walking a whole log -------------------------------------------------------------------------

// Where in time a row lies, at the precision of its kind.
std::tuple<int32_t, int32_t, int32_t, int32_t> PeriodOf(RecordType type, int32_t year,
                                                        int32_t month, int32_t week, int32_t day) {
    // Tuples compare from left to right, so the unused places are filled with 0. A week is placed
    // by year and week number without its month: 30 January 1993 and the total stored under
    // February both give {93, 5}.
    switch (type) {
    case RecordType::Event:
    case RecordType::DayTotal:
        return {year, month, day, 0};
    case RecordType::WeekTotal:
        return {year, week, 0, 0};
    case RecordType::MonthTotal:
        return {year, month, 0, 0};
    default:
        return {year, 0, 0, 0};
    }
}

// The newest row of a first page: the first row after the working date for events, the first
// total of the working date's period or later for totals; the last row when there is none.
size_t FirstPageNewest(RecordType type, const std::vector<EventRecord>& rows, const Date& work) {
    // Expects at least one row, since the fallback takes the index of the last one; WalkWholeLog
    // checks that first.
    const auto workPeriod = PeriodOf(type, work.year, work.month,
                                     WeekOfYear(work.year, work.month, work.day), work.day);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto period = PeriodOf(type, rows[i].year, rows[i].month, rows[i].week, rows[i].day);
        // An event on the working date itself does not end the page, but a total of the working
        // date's own period does. Hence the strict comparison for events alone.
        if (type == RecordType::Event ? period > workPeriod : period >= workPeriod) {
            return i;
        }
    }
    return rows.size() - 1;
}

// A week total shows the stored year and month and a day of that month in the stored week.
::testing::AssertionResult Shows(const SeenRow& seen, const EventRecord& row) {
    // The shown day of a week total is worked out, not compared with a stored day. For week 5 of
    // 1993, stored under February, the days 1 to 4 pass.
    const bool isDateShown = row.type == RecordType::WeekTotal
                                 ? seen.day >= 1 && seen.day <= MonthLength(row.year, row.month) &&
                                       WeekOfYear(seen.year, seen.month, seen.day) == row.week
                                 : seen.day == row.day;
    if (seen.year == row.year && seen.month == row.month && isDateShown &&
        seen.seconds == row.seconds && seen.miles == row.miles) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "shown " << seen << " for row " << row.year << '-' << row.month + 1 << " week "
           << row.week << " day " << row.day << ' ' << row.seconds << 's';
}

// The pages cover rows[0 ...] in order, each row once; each page's flags say whether rows lie
// before and after it. Answers how many rows they cover.
size_t ExpectConsecutive(const std::vector<SeenPage>& pages, const std::vector<EventRecord>& rows) {
    // Counts the rows covered so far, so it is also the index of the next row expected. Above 0
    // before a page means rows lie before it; below the row count after a page means rows follow.
    size_t at = 0;
    for (const SeenPage& page : pages) {
        EXPECT_FALSE(page.rows.empty());
        EXPECT_EQ(page.moreBackward, at > 0 ? MoreRows::Yes : MoreRows::No)
            << "page from row " << at;
        for (const SeenRow& seen : page.rows) {
            if (at >= rows.size()) {
                ADD_FAILURE() << "more rows shown than the table holds";
                // Stops here because the next comparison would read past the end of rows.
                return at;
            }
            EXPECT_TRUE(Shows(seen, rows[at])) << "row " << at;
            ++at;
        }
        EXPECT_EQ(page.moreForward, at < rows.size() ? MoreRows::Yes : MoreRows::No)
            << "page to row " << at;
        EXPECT_TRUE(WithinCommandBound(page));
    }
    return at;
}

// Ends a walk whose flag never turns to No, so that such an error fails the test instead of
// hanging it.
constexpr int32_t WALK_LIMIT = 1000;

// From the working date back to the start of the log, then forward to its end: every row once
// each way, in order.
void WalkWholeLog(RecordType type, const std::vector<EventRecord>& rows, const Date& work) {
    ASSERT_FALSE(rows.empty());
    std::vector<SeenPage> back = {Load(PAGE_FIRST)};
    while (back.back().moreBackward == MoreRows::Yes &&
           static_cast<int32_t>(back.size()) < WALK_LIMIT) {
        back.push_back(Load(PAGE_BACKWARD));
    }
    const size_t newest = FirstPageNewest(type, rows, work);
    EXPECT_EQ(back.front().rows.size(), std::min<size_t>(newest + 1, StatisticsPageSize()));
    {
        SCOPED_TRACE("backward");
        // The pages were gathered newest first, so they are reversed to run in key order. They
        // cover the rows from the start of the log up to the first page's newest row, which makes
        // newest + 1 rows.
        EXPECT_EQ(ExpectConsecutive({back.rbegin(), back.rend()}, rows), newest + 1);
    }
    // The oldest page is the one loaded last, so the forward walk carries on from the loader's
    // present position without loading that page again.
    std::vector<SeenPage> forward = {back.back()};
    while (forward.back().moreForward == MoreRows::Yes &&
           static_cast<int32_t>(forward.size()) < WALK_LIMIT) {
        forward.push_back(Load(PAGE_FORWARD));
    }
    SCOPED_TRACE("forward");
    EXPECT_EQ(ExpectConsecutive(forward, rows), rows.size());
}

TEST_F(StatisticsPageTest, ARandomLogIsWalkedToItsStartAndBackToItsEndForEveryKind) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated. The years
    // run from 1988 to 2012, and the working date in June 2000 leaves room for rows on both sides.
    std::mt19937 random(20240601);
    for (int32_t i = 0; i < 150; ++i) {
        const auto year = static_cast<int32_t>(88 + random() % 25);
        const auto month = static_cast<int32_t>(random() % 12);
        const auto day = static_cast<int32_t>(1 + random() % MonthLength(year, month));
        Insert({year, month, day}, static_cast<double>(600 + random() % 3000),
               0.5 * static_cast<double>(1 + random() % 20));
    }
    Insert({100, 11, 30}, 1234.0); // week 53 of a leap year
    Insert({101, 11, 31}, 4321.0); // week 53 of a common year
    const Date work{100, 5, 15};
    for (const StatisticsPeriod type :
         {StatisticsPeriod::Event, StatisticsPeriod::Daily, StatisticsPeriod::Weekly,
          StatisticsPeriod::Monthly, StatisticsPeriod::Yearly}) {
        const std::vector<EventRecord> rows = TableRows(RecordTypeOf(type).value());
        for (const StatisticsView graphWanted : {StatisticsView::Graph, StatisticsView::Report}) {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // argument in two.
            SCOPED_TRACE((std::string{static_cast<char>(type), static_cast<char>(graphWanted)}));
            Choose(type, graphWanted, work);
            WalkWholeLog(RecordTypeOf(type).value(), rows, work);
        }
    }
}

// The date of a day counted from 1 January (0).
Date DateOfDayInYear(int32_t year, int32_t dayInYear) {
    int32_t month = 0;
    // Takes off whole months until the rest fits into one. Day 364 of 1992 loses 335 days for
    // January to November, and the remaining 29 gives 30 December. The day must lie within the
    // year, or the month would run past December.
    while (dayInYear >= MonthLength(year, month)) {
        dayInYear -= MonthLength(year, month);
        ++month;
    }
    return {year, month, dayInYear + 1};
}

// One run a week from October 1992 to March 1994: week 53 of the leap year 1992 (30 December)
// and of the common year 1993 (31 December) fall at the ends of the pages that start or end
// there, so the kept keys must find them again.
TEST_F(StatisticsPageTest, PagingOverAYearEndShowsWeek53OnceBothWays) {
    for (int32_t year = 92; year <= 94; ++year) {
        const int32_t yearLength = IsLeapYear(year) ? 366 : 365;
        // Steps through the first day of each week. The last step is 364 in leap and common years
        // alike, so each full year gets a run in week 53.
        for (int32_t dayInYear = 0; dayInYear < yearLength; dayInYear += 7) {
            const Date date = DateOfDayInYear(year, dayInYear);
            if ((year > 92 || date.month >= 9) && (year < 94 || date.month <= 2)) {
                // No two runs share a figure: years differ by 60 or 120 seconds, and days by
                // multiples of 7, which can never make up for that. A row shown in the wrong place
                // is therefore noticed.
                Insert(date, 60.0 * year + dayInYear);
            }
        }
    }
    const std::vector<EventRecord> rows = TableRows(RecordType::WeekTotal);
    const auto weeks53 = std::count_if(rows.begin(), rows.end(), [](const EventRecord& row) {
        return row.week == 53 && row.month == 11;
    });
    // Makes sure the log really holds both weeks 53; without them the walks below would pass
    // without testing the year end.
    ASSERT_EQ(weeks53, 2);
    // The first two dates make a first page end on a week 53. 26 March 1993 is day 85, in week 13,
    // so a page of 14 rows ending there starts with week 53 of 1992.
    for (const Date work : {Date{92, 11, 31}, Date{93, 11, 31}, Date{93, 2, 26}}) {
        for (const StatisticsView graphWanted : {StatisticsView::Graph, StatisticsView::Report}) {
            SCOPED_TRACE(std::to_string(work.year) + "-" + std::to_string(work.month + 1) + "-" +
                         std::to_string(work.day) + static_cast<char>(graphWanted));
            Choose(StatisticsPeriod::Weekly, graphWanted, work);
            WalkWholeLog(RecordType::WeekTotal, rows, work);
        }
    }
    Choose(StatisticsPeriod::Weekly, StatisticsView::Report, {93, 11, 31});
    const SeenPage ending = Load(PAGE_FIRST);
    ASSERT_FALSE(ending.rows.empty());
    EXPECT_EQ(ending.rows.back().month, 11);
    // Seven full days would carry week 53 to day 371, so its date stops at the last day of the
    // year. TurnKey must hold that same shown date.
    EXPECT_EQ(ending.rows.back().day, 31);
    EXPECT_EQ(TurnKey, (PageKey{93, 11, 31, 0}));
}

} // namespace
} // namespace statstest
