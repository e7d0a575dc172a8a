#pragma once

// The statistics page: one page of event rows or of day, week, month or year totals, read
// through the store for the graph and the report, with both of its ends kept so Backward and
// Forward walk the whole table a page at a time. The graph and report screens include only this.
//
// The first page ends at the working date and reaches back in time. Whatever the direction of
// reading, entry 0 of the page arrays is the oldest row. A week total is dated on the day its
// week ends, in the month it is stored under; week 53 on 31 December.

#include "platform/Window.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The directions LoadStatisticsPage takes. PAGE_FIRST is the dialog initialisation message,
// which the screens pass through when they open.
inline constexpr int32_t PAGE_FIRST = 272;
inline constexpr int32_t PAGE_FORWARD = 200;
inline constexpr int32_t PAGE_BACKWARD = 201;

inline constexpr int32_t GRAPH_PAGE_SIZE = 10;
inline constexpr int32_t REPORT_PAGE_SIZE = 14;
inline constexpr std::size_t PAGE_CAPACITY = 15;

// Values of MoreBackward and MoreForward.
enum class MoreRows : char { Yes = 'Y', No = 'N' };

// A position in the walk: the week is never kept, it follows from the date through WeekOfYear.
struct PageKey {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t count = 0; // the event's number within its day; 0 for totals

    friend bool operator==(const PageKey&, const PageKey&) = default;
};

// The store commands the last load issued, counted by kind.
struct PageCommandCount {
    int32_t searches = 0;
    int32_t reads = 0; // next and previous
};

// The rows of the page, all 0 before every load.
struct PageRows {
    int32_t rowCount = 0;
    std::array<int32_t, PAGE_CAPACITY> years{};  // years since 1900
    std::array<int32_t, PAGE_CAPACITY> months{}; // 0 .. 11; 0 for year totals
    // Day of the month; a week total's end day; 0 for month and year totals.
    std::array<int32_t, PAGE_CAPACITY> days{};
    std::array<double, PAGE_CAPACITY> seconds{};
    std::array<double, PAGE_CAPACITY> miles{};
    // Yes when a row of the same kind lies before (after) the page.
    MoreRows moreBackward = MoreRows::No;
    MoreRows moreForward = MoreRows::No;
};

// The page and the loader's state, one value reset by one assignment.
struct StatisticsPage {
    PageRows rows;
    // The loader's state, kept from one load to the next.
    // PAGE_FORWARD or PAGE_BACKWARD; a first page counts as PAGE_BACKWARD.
    int16_t lastDirection = PAGE_BACKWARD;
    // Where reading goes on in the same direction: the last row the previous load read.
    PageKey resumeKey;
    // Where reading goes on when the direction turns: the first row the previous load read.
    PageKey turnKey;
    // The store commands the last load issued.
    PageCommandCount lastCommands;
};

extern StatisticsPage Page;

inline int32_t& PageRowCount = Page.rows.rowCount;
inline std::array<int32_t, PAGE_CAPACITY>& PageYears = Page.rows.years;
inline std::array<int32_t, PAGE_CAPACITY>& PageMonths = Page.rows.months;
inline std::array<int32_t, PAGE_CAPACITY>& PageDays = Page.rows.days;
inline std::array<double, PAGE_CAPACITY>& PageSeconds = Page.rows.seconds;
inline std::array<double, PAGE_CAPACITY>& PageMiles = Page.rows.miles;
inline MoreRows& MoreBackward = Page.rows.moreBackward;
inline MoreRows& MoreForward = Page.rows.moreForward;
inline int16_t& LastPageDirection = Page.lastDirection;
inline PageKey& ResumeKey = Page.resumeKey;
inline PageKey& TurnKey = Page.turnKey;
inline PageCommandCount& LastPageCommands = Page.lastCommands;

// 10 rows for the graph (GraphWanted), 14 for the report.
int32_t StatisticsPageSize();

// Loads the page of StatisticsType rows in `direction` (PAGE_FIRST, PAGE_FORWARD or
// PAGE_BACKWARD) into the page arrays and the flags, using EventBuffer as its working record.
// Answers the result of the last store command it issued; a failing command ends the reading and
// the rows read so far form the page.
int32_t LoadStatisticsPage(int32_t direction);

// The screens' way to load: LoadStatisticsPage, and when a read failed for any reason but an end
// of the table (a closed, locked or damaged log), COMMAND_PAGE_NOT_READ is posted to `screen` with
// the store's result as its long parameter, so the runner hears of it once the page is drawn.
inline constexpr int32_t COMMAND_PAGE_NOT_READ = 1251;
int32_t LoadStatisticsPageFor(pb::WindowId screen, int32_t direction);
