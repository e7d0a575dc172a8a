#include "stats/StatisticsPage.h"

#include "calendar/Calendar.h"
#include "screenkit/NotSavedMessage.h"
#include "state/ProgramValues.h"
#include "state/SharedState.h"
#include "state/StatisticsPeriods.h"
#include "store/Records.h"
#include "store/StoreCommand.h"

#include <algorithm>
#include <optional>
#include <utility>

StatisticsPage Page;

namespace {

[[maybe_unused]] const bool IS_PAGE_REGISTERED = RegisterProgramValue(Page);

// Beyond the number of any event of a day, so a first page's search lands after the working
// day's last event.
constexpr int32_t AFTER_LAST_EVENT_OF_DAY = 999;

// Every store command of a load goes through here, so a load's cost can be seen.
int32_t IssueStoreCommand(int32_t command, EventRecord& record) {
    ++(command == STORE_SEARCH ? LastPageCommands.searches : LastPageCommands.reads);
    return StoreCommand(EVENT_TABLE, command, Store, record);
}

// A week total is stored with day 0 under the month its seventh day falls in; the day of that
// month on which the week ends gives the week back through WeekOfYear, so it serves as the
// week's date on the page and in the keys. Week 53 ends after 31 December and is dated 31
// December, which WeekOfYear also counts as week 53, in common and leap years.
void DateWeekTotal(EventRecord& row) {
    if (row.type != RecordType::WeekTotal) {
        return;
    }
    const int32_t endDay = 7 * row.week - DaysBeforeMonth(row.year, row.month);
    row.day = std::min(endDay, MonthLength(row.year, row.month));
}

PageKey PositionOf(const EventRecord& row) {
    return {.year = row.year, .month = row.month, .day = row.day, .count = row.number};
}

// The store shapes a search key by its type (a week total's day is 0, a month total's week too,
// and so on), so the position's date fields can all be given.
EventRecord SearchKeyAt(RecordType type, const PageKey& position) {
    EventRecord key;
    key.type = type;
    key.year = position.year;
    key.month = position.month;
    key.week = WeekOfYear(position.year, position.month, position.day);
    key.day = position.day;
    key.number = position.count;
    return key;
}

// The rows of one load in the order they were read, newest first when reading backward.
struct RowsRead {
    std::array<EventRecord, PAGE_CAPACITY> rows;
    int32_t count = 0;

    void Add(const EventRecord& row) { rows[static_cast<size_t>(count++)] = row; }
};

void Publish(const RowsRead& read, bool isForward) {
    PageRowCount = read.count;
    for (int32_t i = 0; i < read.count; ++i) {
        const int32_t from = isForward ? i : read.count - 1 - i;
        const EventRecord& row = read.rows[static_cast<size_t>(from)];
        const auto entry = static_cast<size_t>(i);
        PageYears[entry] = row.year;
        PageMonths[entry] = row.month;
        PageDays[entry] = row.day;
        PageSeconds[entry] = row.seconds;
        PageMiles[entry] = row.miles;
    }
}

void ChooseStart(int32_t direction, RecordType type) {
    if (direction == PAGE_FIRST) {
        const int32_t count = type == RecordType::Event ? AFTER_LAST_EVENT_OF_DAY : 0;
        ResumeKey = {.year = WorkYear, .month = WorkMonth, .day = WorkDay, .count = count};
        TurnKey = ResumeKey;
    } else if (direction != LastPageDirection) {
        // Reading goes on from the other end of the page on screen.
        std::swap(ResumeKey, TurnKey);
    }
}

} // namespace

int32_t StatisticsPageSize() {
    return GraphWanted == StatisticsView::Graph ? GRAPH_PAGE_SIZE : REPORT_PAGE_SIZE;
}

int32_t LoadStatisticsPage(int32_t direction) {
    Page.rows = {};
    LastPageCommands = {};
    const std::optional<RecordType> type = RecordTypeOf(StatisticsType);
    if (!type) {
        return 0;
    }
    const bool isForward = direction == PAGE_FORWARD;
    if (!isForward && direction != PAGE_BACKWARD) {
        direction = PAGE_FIRST;
    }
    const int32_t pageSize = StatisticsPageSize();
    const int32_t readCommand = isForward ? STORE_NEXT : STORE_PREVIOUS;
    ChooseStart(direction, *type);

    EventBuffer = SearchKeyAt(*type, ResumeKey);
    EventRecord firstRowKey = EventBuffer;
    RowsRead read;
    int32_t result = IssueStoreCommand(STORE_SEARCH, EventBuffer);
    // A first page takes in the row the search lands on: the working date's own total, or the
    // closest later row of the kind.
    if (direction == PAGE_FIRST && result == 0 && EventBuffer.type == *type) {
        DateWeekTotal(EventBuffer);
        read.Add(EventBuffer);
    }
    EventBuffer.type = *type;
    while (result == 0 && read.count < pageSize) {
        result = IssueStoreCommand(readCommand, EventBuffer);
        if (result != 0) {
            break;
        }
        DateWeekTotal(EventBuffer);
        ResumeKey = PositionOf(EventBuffer);
        read.Add(EventBuffer);
    }
    if (read.count > 0) {
        const EventRecord& first = read.rows[0];
        TurnKey = PositionOf(first);
        firstRowKey = SearchKeyAt(*type, TurnKey);
        firstRowKey.week = first.week;
    }

    // One row past the far end says whether there is more in the reading direction.
    if (result == 0 && read.count == pageSize) {
        result = IssueStoreCommand(readCommand, EventBuffer);
        if (result == 0) {
            (isForward ? MoreForward : MoreBackward) = MoreRows::Yes;
        }
    }
    // One row before the near end says whether there is more the other way.
    if (read.count > 0) {
        result = IssueStoreCommand(STORE_SEARCH, firstRowKey);
        if (result == 0) {
            result = IssueStoreCommand(isForward ? STORE_PREVIOUS : STORE_NEXT, firstRowKey);
            if (result == 0) {
                (isForward ? MoreBackward : MoreForward) = MoreRows::Yes;
            }
        }
    }

    LastPageDirection = static_cast<int16_t>(direction == PAGE_FIRST ? PAGE_BACKWARD : direction);
    Publish(read, isForward);
    return result;
}

int32_t LoadStatisticsPageFor(pb::WindowId screen, int32_t direction) {
    const int32_t result = LoadStatisticsPage(direction);
    if (IsStoreReadFailure(result)) {
        pb::PostMessage(screen, pb::WM_COMMAND, COMMAND_PAGE_NOT_READ, result);
    }
    return result;
}
