/*
 * Gives the store's tests their shared setup and checks. OpenStore points each table at a file in
 * the test's directory before it opens that table, and stops at the first failure. Checks then
 * come from two sides: SearchExactly asks through StoreCommand, while ReadAllRows and
 * TotalsMatchEvents run CheckTotals on JOGTABLE by its path. EventRows filters the result of
 * ReadAllRows, so a call to either reads the table anew.
 */
#include "tests/store/StoreTestSupport.h"

#include "calendar/Calendar.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

EngineSession::EngineSession() {
    const engine::Status started = engine::Start();
    // EXPECT, not ASSERT: a fatal assertion returns from the function, which a constructor or
    // destructor cannot compile.
    EXPECT_TRUE(started.IsOk()) << started.Error().Message();
}

EngineSession::~EngineSession() {
    const engine::Status stopped = engine::Stop();
    EXPECT_TRUE(stopped.IsOk()) << stopped.Error().Message();
}

int32_t OpenStore(StoreStatus& status, const TemporaryDirectory& directory) {
    for (const auto& [table, name] :
         {std::pair{EVENT_TABLE, "JOGTABLE"}, std::pair{LIMITS_TABLE, "JOGUSER"}}) {
        if (!SetTablePath(status, directory / name)) {
            return -1;
        }
        if (const int32_t result = StoreCommand(table, STORE_OPEN, status); result != 0) {
            return result;
        }
    }
    return 0;
}

EventRecord MakeEvent(int32_t year, int32_t month, int32_t day, double seconds, double miles,
                      std::string route, std::string description) {
    EventRecord event = EventOn(year, month, day, seconds, miles);
    event.route = std::move(route);
    event.description = std::move(description);
    return event;
}

std::vector<EventRecord> ReadAllRows(const TemporaryDirectory& directory) {
    TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    // Not fatal, as this function must return a value: after a failed read the test goes on with
    // whatever rows the report holds.
    EXPECT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
    return report.rows;
}

std::vector<EventRecord> EventRows(const TemporaryDirectory& directory) {
    std::vector<EventRecord> events;
    for (EventRecord& row : ReadAllRows(directory)) {
        // Drops the totals, which share the table with the events and differ from them by type.
        if (row.type == RecordType::Event) {
            events.push_back(std::move(row));
        }
    }
    return events;
}

::testing::AssertionResult TotalsMatchEvents(const TemporaryDirectory& directory) {
    const TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    if (!report.outcome.IsOk()) {
        return ::testing::AssertionFailure() << report.outcome.Message();
    }
    if (report.differences.empty()) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const TotalsDifference& difference : report.differences) {
        failure << DescribeDifference(difference) << "\n";
    }
    return failure;
}

::testing::AssertionResult SearchExactly(StoreStatus& status, EventRecord& key) {
    // Saved before the call because the search may overwrite `key` with the row it found; a result
    // of 0 alone does not prove that the row is the wanted one.
    const EventKey wanted = KeyOf(key);
    const int32_t result = StoreCommand(EVENT_TABLE, STORE_SEARCH, status, key);
    if (result != 0) {
        return ::testing::AssertionFailure()
               << "search returned " << result << ": " << status.messageText;
    }
    if (KeyOf(key) != wanted) {
        return ::testing::AssertionFailure() << "search landed on another row";
    }
    return ::testing::AssertionSuccess();
}
