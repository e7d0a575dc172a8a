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

// --- The page: all entries 0 before every load ------------------------------------------------
extern int32_t PageRowCount;
extern std::array<int32_t, PAGE_CAPACITY> PageYears;  // years since 1900
extern std::array<int32_t, PAGE_CAPACITY> PageMonths; // 0 .. 11; 0 for year totals
// Day of the month; a week total's end day; 0 for month and year totals.
extern std::array<int32_t, PAGE_CAPACITY> PageDays;
extern std::array<double, PAGE_CAPACITY> PageSeconds;
extern std::array<double, PAGE_CAPACITY> PageMiles;
// Yes when a row of the same kind lies before (after) the page.
extern MoreRows MoreBackward;
extern MoreRows MoreForward;

// --- The loader's state, kept from one load to the next ----------------------------------------
// A position in the walk: the week is never kept, it follows from the date through WeekOfYear.
struct PageKey {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t count = 0; // the event's number within its day; 0 for totals

    friend bool operator==(const PageKey&, const PageKey&) = default;
};

// PAGE_FORWARD or PAGE_BACKWARD; a first page counts as PAGE_BACKWARD.
extern int16_t LastPageDirection;
// Where reading goes on in the same direction: the last row the previous load read.
extern PageKey ResumeKey;
// Where reading goes on when the direction turns: the first row the previous load read.
extern PageKey TurnKey;

// The store commands the last load issued, counted by kind.
struct PageCommandCount {
    int32_t searches = 0;
    int32_t reads = 0; // next and previous
};
extern PageCommandCount LastPageCommands;

// 10 rows for the graph (GraphWanted), 14 for the report.
int32_t StatisticsPageSize();

// Loads the page of StatisticsType rows in `direction` (PAGE_FIRST, PAGE_FORWARD or
// PAGE_BACKWARD) into the page arrays and the flags, using EventBuffer as its working record.
// Answers the result of the last store command it issued; a failing command ends the reading and
// the rows read so far form the page.
int32_t LoadStatisticsPage(int32_t direction);

// The page and the loader's state back as a fresh process has them.
void ResetStatisticsPage();

// Whether a read's result is a failure of the table (a closed, locked or damaged log) rather than
// a row not found or an end of the table.
bool IsStoreReadFailure(int32_t result);

// The screens' way to load: LoadStatisticsPage, and when a read failed for any reason but an end
// of the table (a closed, locked or damaged log), COMMAND_PAGE_NOT_READ is posted to `screen` with
// the store's result as its long parameter, so the runner hears of it once the page is drawn.
inline constexpr int32_t COMMAND_PAGE_NOT_READ = 1251;
int32_t LoadStatisticsPageFor(pb::WindowId screen, int32_t direction);
// Says over the screen that the page could not be read in full, why, and what is shown.
void SayPageNotRead(pb::WindowId screen, int32_t result);
