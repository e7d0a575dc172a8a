#include "calendar/Calendar.h"
#include "store/internal/TotalsUpkeep.h"
#include "tests/store/StoreFixture.h"

#include <climits>

namespace {

EventRecord Row(RecordType type, EventKey key, int32_t flag, double seconds, double miles) {
    EventRecord row;
    row.type = type;
    row.year = key[1];
    row.month = key[2];
    row.week = key[3];
    row.day = key[4];
    row.number = key[5];
    row.flag = flag;
    row.seconds = seconds;
    row.miles = miles;
    return row;
}

struct RowSummary {
    EventKey key;
    int32_t flag;
    double seconds;
    double miles;
    friend bool operator==(const RowSummary&, const RowSummary&) = default;
};

std::vector<RowSummary> Summaries(const std::vector<EventRecord>& rows) {
    std::vector<RowSummary> summaries;
    for (const EventRecord& row : rows) {
        summaries.push_back({KeyOf(row), row.flag, row.seconds, row.miles});
    }
    return summaries;
}

void PrintTo(const RowSummary& row, std::ostream* out) {
    *out << "(";
    for (const int32_t field : row.key) {
        *out << field << " ";
    }
    *out << ") count " << row.flag << " " << row.seconds << " s " << row.miles << " mi";
}

TEST_F(StoreTest, FirstEventCreatesFiveTotalsWithCountOne) {
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1, "Lake", "windy");
    ASSERT_EQ(event.week, 9);
    EXPECT_EQ(Insert(event), 0);
    EXPECT_EQ(event.number, 1);

    const std::vector<EventRecord> rows = ReadAllRows(directory);
    const std::vector<RowSummary> expected = {
        {{601, 92, 2, 9, 3, 1}, 0, 1800, 3.1}, {{602, 92, 2, 9, 3, 0}, 1, 1800, 3.1},
        {{603, 92, 2, 9, 0, 0}, 1, 1800, 3.1}, {{604, 92, 2, 0, 0, 0}, 1, 1800, 3.1},
        {{605, 92, 0, 0, 0, 0}, 1, 1800, 3.1}, {{606, 0, 0, 0, 0, 0}, 1, 1800, 3.1},
    };
    EXPECT_EQ(Summaries(rows), expected);
    EXPECT_EQ(rows[0].description, "windy");
    for (size_t index = 1; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].route, "Lake") << "total rows carry the creating event's route";
        EXPECT_EQ(rows[index].description, "");
    }
}

TEST_F(StoreTest, SecondEventOfTheDayIsNumberTwoAndCountsTwiceInEveryTotal) {
    EventRecord first = MakeEvent(92, 2, 3, 1800, 3.1);
    EventRecord second = MakeEvent(92, 2, 3, 1200, 2.0, "Hill");
    ASSERT_EQ(Insert(first), 0);
    ASSERT_EQ(Insert(second), 0);
    EXPECT_EQ(second.number, 2);
    for (const EventRecord& row : ReadAllRows(directory)) {
        if (row.type != RecordType::Event) {
            EXPECT_EQ(row.flag, 2);
            EXPECT_DOUBLE_EQ(row.seconds, 3000);
            EXPECT_DOUBLE_EQ(row.miles, 5.1);
            EXPECT_EQ(row.route, "Park") << "a total's route is never changed";
        }
    }
    EXPECT_TRUE(TotalsMatchEvents(directory));
}

TEST_F(StoreTest, UpdateMovesTheDifferenceIntoEveryTotalAndKeepsTheKey) {
    EventRecord other = MakeEvent(92, 2, 2, 600, 1.0);
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.0);
    ASSERT_EQ(other.week, event.week);
    ASSERT_EQ(Insert(other), 0);
    ASSERT_EQ(Insert(event), 0);

    EventRecord changed = event;
    ASSERT_TRUE(SearchExactly(status, changed));
    changed.seconds = 2000;
    changed.miles = 3.5;
    changed.route = "River";
    changed.description = "faster";
    ASSERT_EQ(Command(STORE_UPDATE, changed), 0) << status.messageText;

    for (const EventRecord& row : ReadAllRows(directory)) {
        if (row.type == RecordType::Event && row.day == 3) {
            EXPECT_EQ(KeyOf(row), KeyOf(event));
            EXPECT_EQ(row.route, "River");
            EXPECT_EQ(row.description, "faster");
            EXPECT_DOUBLE_EQ(row.seconds, 2000);
        } else if (row.type == RecordType::DayTotal && row.day == 3) {
            EXPECT_EQ(row.flag, 1);
            EXPECT_DOUBLE_EQ(row.seconds, 2000);
            EXPECT_DOUBLE_EQ(row.miles, 3.5);
        } else if (row.type != RecordType::Event && row.type != RecordType::DayTotal) {
            EXPECT_EQ(row.flag, 2);
            EXPECT_DOUBLE_EQ(row.seconds, 2600);
            EXPECT_DOUBLE_EQ(row.miles, 4.5);
        }
    }
    EXPECT_TRUE(TotalsMatchEvents(directory));
}

TEST_F(StoreTest, DeletingTheOnlyEventOfADayRemovesItsDayTotalAndLowersTheOthers) {
    EventRecord kept = MakeEvent(92, 2, 2, 600, 1.0);
    EventRecord gone = MakeEvent(92, 2, 3, 1800, 3.0);
    ASSERT_EQ(Insert(kept), 0);
    ASSERT_EQ(Insert(gone), 0);
    ASSERT_TRUE(SearchExactly(status, gone));
    ASSERT_EQ(Command(STORE_DELETE, gone), 0) << status.messageText;

    const std::vector<RowSummary> expected = {
        {{601, 92, 2, 9, 2, 1}, 0, 600, 1.0}, {{602, 92, 2, 9, 2, 0}, 1, 600, 1.0},
        {{603, 92, 2, 9, 0, 0}, 1, 600, 1.0}, {{604, 92, 2, 0, 0, 0}, 1, 600, 1.0},
        {{605, 92, 0, 0, 0, 0}, 1, 600, 1.0}, {{606, 0, 0, 0, 0, 0}, 1, 600, 1.0},
    };
    EXPECT_EQ(Summaries(ReadAllRows(directory)), expected);

    ASSERT_TRUE(SearchExactly(status, kept));
    ASSERT_EQ(Command(STORE_DELETE, kept), 0) << status.messageText;
    EXPECT_TRUE(ReadAllRows(directory).empty()) << "the last deletion empties the table";
}

TEST(WeekTotalMonth, IsTheMonthOfTheWeeksSeventhDay) {
    struct Case {
        int32_t yearValue, week, month;
    };
    for (const Case c : {Case{93, 4, 0}, Case{93, 5, 1}, Case{92, 9, 2}, Case{93, 9, 2},
                         Case{0, 9, 2}, Case{93, 52, 11}, Case{92, 52, 11}, Case{93, 53, 11},
                         Case{92, 53, 11}, Case{93, 1, 0}, Case{93, 0, 0},
                         // As a damaged row may hold them: no overflow, still a month.
                         Case{93, INT32_MIN, 0}, Case{93, INT32_MAX, 11}}) {
        EXPECT_EQ(WeekTotalMonth(c.yearValue, c.week), c.month) << c.yearValue << "/" << c.week;
    }
}

TEST_F(StoreTest, WeekTotalsLiveUnderTheMonthOfTheirSeventhDay) {
    struct Case {
        int32_t year, month, day, week, weekTotalMonth;
    };
    // 30 January of a common year is in week 5, which ends on 4 February. The one- or two-day
    // week 53 ends after the year: its total stays in December, through insert, update, delete.
    for (const Case c : {Case{93, 0, 30, 5, 1}, Case{93, 11, 31, 53, 11}, Case{92, 11, 30, 53, 11},
                         Case{92, 11, 31, 53, 11}}) {
        EventRecord event = MakeEvent(c.year, c.month, c.day, 1500, 2.5);
        ASSERT_EQ(event.week, c.week);
        ASSERT_EQ(Insert(event), 0) << status.messageText;
        EventRecord week =
            Row(RecordType::WeekTotal, {603, c.year, c.weekTotalMonth, c.week, 0, 0}, 0, 0, 0);
        ASSERT_TRUE(SearchExactly(status, week)) << c.day << "/" << c.month;
        EXPECT_TRUE(TotalsMatchEvents(directory));

        ASSERT_TRUE(SearchExactly(status, event));
        event.seconds = 1700;
        ASSERT_EQ(Command(STORE_UPDATE, event), 0) << status.messageText;
        EXPECT_TRUE(TotalsMatchEvents(directory));
        ASSERT_TRUE(SearchExactly(status, event));
        ASSERT_EQ(Command(STORE_DELETE, event), 0) << status.messageText;
        EXPECT_TRUE(ReadAllRows(directory).empty());
    }
}

TEST_F(StoreTest, NewEventNumbersStayUniqueAfterDeletions) {
    std::vector<EventRecord> events;
    for (int32_t index = 0; index < 3; ++index) {
        events.push_back(MakeEvent(92, 4, 10, 1000 + index, 1.0));
        ASSERT_EQ(Insert(events.back()), 0);
        EXPECT_EQ(events.back().number, index + 1);
    }
    // Deleting number 1 leaves two events: a new one must not reuse number 3.
    ASSERT_TRUE(SearchExactly(status, events[0]));
    ASSERT_EQ(Command(STORE_DELETE, events[0]), 0);
    EventRecord fourth = MakeEvent(92, 4, 10, 2000, 2.0);
    ASSERT_EQ(Insert(fourth), 0) << status.messageText;
    EXPECT_EQ(fourth.number, 4);
    // Deleting the highest frees its number for the next event.
    ASSERT_TRUE(SearchExactly(status, fourth));
    ASSERT_EQ(Command(STORE_DELETE, fourth), 0);
    EventRecord next = MakeEvent(92, 4, 10, 2100, 2.1);
    ASSERT_EQ(Insert(next), 0);
    EXPECT_EQ(next.number, 4);
    EventRecord day = Row(RecordType::DayTotal, {602, 92, 4, next.week, 10, 0}, 0, 0, 0);
    ASSERT_TRUE(SearchExactly(status, day));
    EXPECT_EQ(day.flag, 3) << "the day total counts the events, not their numbers";
    EXPECT_TRUE(TotalsMatchEvents(directory));
}

TEST_F(StoreTest, SearchReadsTheRowWithTheKeyOrTheNextOneOfAnyType) {
    EventRecord empty = MakeEvent(92, 2, 3, 0, 0);
    EXPECT_NE(Command(STORE_SEARCH, empty), 0) << "an empty table has no row to read";

    EventRecord early = MakeEvent(92, 2, 3, 1800, 3.1);
    EventRecord late = MakeEvent(92, 2, 20, 900, 1.5);
    ASSERT_EQ(late.week, 12);
    ASSERT_EQ(Insert(early), 0);
    ASSERT_EQ(Insert(late), 0);

    struct Case {
        const char* what;
        EventKey key;
        EventKey found;
    };
    const Case cases[] = {
        {"exact event", {601, 92, 2, 9, 3, 1}, {601, 92, 2, 9, 3, 1}},
        {"between two events", {601, 92, 2, 9, 4, 0}, {601, 92, 2, 12, 20, 1}},
        {"number 999 passes the day", {601, 92, 2, 9, 3, 999}, {601, 92, 2, 12, 20, 1}},
        {"after the last event", {601, 92, 2, 12, 20, 999}, {602, 92, 2, 9, 3, 0}},
        {"month shaped from a full date", {604, 92, 2, 9, 3, 0}, {604, 92, 2, 0, 0, 0}},
        {"year shaped", {605, 92, 7, 30, 12, 0}, {605, 92, 0, 0, 0, 0}},
        {"lifetime shaped", {606, 50, 7, 30, 12, 0}, {606, 0, 0, 0, 0, 0}},
        {"week under its own month", {603, 92, 2, 12, 20, 0}, {603, 92, 2, 12, 0, 0}},
        {"week under another month", {603, 92, 1, 9, 3, 0}, {603, 92, 2, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        EventRecord key = Row(static_cast<RecordType>(c.key[0]), c.key, 0, 0, 0);
        EXPECT_EQ(Command(STORE_SEARCH, key), 0) << c.what;
        EXPECT_EQ(KeyOf(key), c.found) << c.what;
    }
}

TEST_F(StoreTest, FailedSearchKeepsTheBufferButItsShapedKey) {
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(Insert(event), 0);
    EventRecord key = Row(RecordType::LifetimeTotal, {606, 95, 3, 12, 20, 5}, 0, 0, 0);
    // Nothing follows the lifetime row's key with number 5.
    EXPECT_NE(Command(STORE_SEARCH, key), 0);
    EXPECT_EQ(KeyOf(key), (EventKey{606, 0, 0, 0, 0, 5}));
    EXPECT_EQ(key.seconds, 0);
}

TEST_F(StoreTest, NextAndPreviousReadRowsOfTheBuffersTypeOnly) {
    for (const int32_t day : {3, 5, 9}) {
        EventRecord event = MakeEvent(93, 6, day, 60.0 * day, 0.1 * day);
        ASSERT_EQ(Insert(event), 0);
    }
    EventRecord row = MakeEvent(93, 6, 3, 0, 0);
    row.number = 1;
    ASSERT_TRUE(SearchExactly(status, row));
    std::vector<int32_t> days = {row.day};
    while (Command(STORE_NEXT, row) == 0) {
        ASSERT_EQ(row.type, RecordType::Event);
        days.push_back(row.day);
    }
    EXPECT_EQ(days, (std::vector<int32_t>{3, 5, 9}));
    EXPECT_EQ(status.result, static_cast<int32_t>(engine::ErrorCode::EndOfTable));
    EXPECT_EQ(row.day, 9) << "the end of the table leaves the buffer as it was";
    EXPECT_DOUBLE_EQ(row.seconds, 540);

    // From the last event, previous walks back over the events.
    ASSERT_EQ(Command(STORE_PREVIOUS, row), 0);
    EXPECT_EQ(row.day, 5);

    // A day total type in the buffer walks the day totals, from wherever the table stands.
    row.type = RecordType::DayTotal;
    ASSERT_EQ(Command(STORE_NEXT, row), 0);
    EXPECT_EQ(KeyOf(row), (EventKey{602, 93, 6, WeekOfYear(93, 6, 3), 3, 0}));
    EXPECT_EQ(Command(STORE_PREVIOUS, row), static_cast<int32_t>(engine::ErrorCode::StartOfTable));
    EXPECT_EQ(row.day, 3);
}

TEST_F(StoreTest, KeyOrderPutsEveryEventBeforeAnyTotal) {
    for (const int32_t year : {99, 92, 110}) {
        EventRecord event = MakeEvent(year, 11, 31, 100, 1);
        ASSERT_EQ(Insert(event), 0);
    }
    std::vector<int32_t> types;
    for (const EventRecord& row : ReadAllRows(directory)) {
        types.push_back(static_cast<int32_t>(row.type));
    }
    ASSERT_EQ(types.size(), 3U + 3U * 4U + 1U);
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    EXPECT_EQ(types.front(), 601);
    EXPECT_EQ(types[3], 602);
}

TEST_F(StoreTest, UpdateAndDeleteActOnlyOnTheEventJustRead) {
    EventRecord first = MakeEvent(92, 2, 3, 1800, 3.1);
    EventRecord second = MakeEvent(92, 2, 4, 1200, 2.0);
    ASSERT_EQ(Insert(first), 0);
    ASSERT_EQ(Insert(second), 0);
    const std::vector<EventRecord> before = ReadAllRows(directory);
    const auto refused = static_cast<int32_t>(StoreErrorCode::NotTheEventRead);

    // Nothing read since the insert.
    EventRecord unread = first;
    unread.seconds = 1;
    EXPECT_EQ(Command(STORE_UPDATE, unread), refused);
    EXPECT_EQ(Command(STORE_DELETE, unread), refused);

    // A search that missed lands on a total row.
    EventRecord missed = MakeEvent(92, 2, 4, 0, 0);
    missed.number = 5;
    ASSERT_EQ(Command(STORE_SEARCH, missed), 0);
    ASSERT_EQ(missed.type, RecordType::DayTotal);
    missed.seconds = 1;
    EXPECT_EQ(Command(STORE_UPDATE, missed), refused);

    // Another command came between the read and the change.
    EventRecord read = first;
    ASSERT_TRUE(SearchExactly(status, read));
    EventRecord probe = second;
    ASSERT_TRUE(SearchExactly(status, probe));
    read.seconds = 1;
    EXPECT_EQ(Command(STORE_UPDATE, read), refused);

    // The buffer names another event than the one read.
    ASSERT_TRUE(SearchExactly(status, read));
    read.day = 4;
    EXPECT_EQ(Command(STORE_DELETE, read), refused);

    // A refused command also ends the chance for the next one.
    EventRecord again = first;
    ASSERT_TRUE(SearchExactly(status, again));
    EXPECT_EQ(Command(STORE_UPDATE, missed), refused);
    EXPECT_EQ(Command(STORE_DELETE, again), refused);

    EXPECT_EQ(ReadAllRows(directory), before);
}

TEST_F(StoreTest, TextsAreCutToTheirFieldsOnTheWayIn) {
    struct Case {
        std::string route, storedRoute, description, storedDescription;
    };
    const std::string long255(255, 'd');
    const Case cases[] = {
        {"Fourteen chars", "Fourteen chars", "short", "short"},
        {"A route of twenty c", "A route of twe", long255 + "xyz", long255},
        {"Zürich-Seeufer-Runde", "Zürich-Seeufer", std::string(254, 'e'), std::string(254, 'e')},
        {std::string("Nul\0after", 9), "Nul", "", ""},
    };
    int32_t day = 1;
    for (const Case& c : cases) {
        EventRecord event = MakeEvent(92, 0, day++, 100, 1, c.route, c.description);
        ASSERT_EQ(Insert(event), 0);
        EventRecord read = event;
        ASSERT_TRUE(SearchExactly(status, read));
        EXPECT_EQ(read.route, c.storedRoute);
        EXPECT_EQ(read.description, c.storedDescription);
    }
    EXPECT_EQ(QuerySql(TableFile(), "SELECT max(length(JOGEROUT)) FROM JOGTABLE"), "14");
}

TEST_F(StoreTest, EveryCommandLeavesItsResultAndMessageInTheStatus) {
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(Insert(event), 0);
    EXPECT_EQ(status.result, 0);
    EXPECT_EQ(status.messageText, "No error");

    EventRecord next = event;
    const int32_t result = Command(STORE_NEXT, next);
    EXPECT_EQ(result, static_cast<int32_t>(engine::ErrorCode::EndOfTable));
    EXPECT_EQ(status.result, result);
    EXPECT_EQ(status.messageText, "No further row: end of the table");

    LimitsRecord limits;
    limits.type = 652;
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, limits), 89);
    EXPECT_EQ(status.result, 89);
    EXPECT_EQ(status.messageText, "No row has the key searched for");

    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_UPDATE, status, limits),
              static_cast<int32_t>(StoreErrorCode::UnknownCommand));
    EXPECT_EQ(status.result, static_cast<int32_t>(StoreErrorCode::UnknownCommand));
    EXPECT_NE(status.messageText.find("no such command"), std::string::npos);
}

TEST_F(StoreTest, TablesKeepTheirRowsAcrossCloseAndReopen) {
    EventRecord event = MakeEvent(92, 2, 3, 1800.25, 3.125, "Lake", "first run");
    ASSERT_EQ(Insert(event), 0);
    LimitsRecord limits{
        657, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5}};
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, limits), 0);
    const std::vector<EventRecord> before = ReadAllRows(directory);

    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, status), 0);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status),
              static_cast<int32_t>(engine::ErrorCode::TableNotOpen));
    ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;

    EXPECT_EQ(ReadAllRows(directory), before);
    EventRecord read = event;
    ASSERT_TRUE(SearchExactly(status, read));
    EXPECT_EQ(read, event);
    LimitsRecord readLimits;
    readLimits.type = 657;
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, readLimits), 0);
    EXPECT_EQ(readLimits, limits);
}

TEST_F(StoreTest, TheTableFileHoldsTheDocumentedSchema) {
    EXPECT_EQ(QuerySql(TableFile(), "SELECT sql FROM sqlite_schema WHERE name = 'JOGTABLE'"),
              "CREATE TABLE \"JOGTABLE\" (\"JOGETYPE\" INTEGER NOT NULL, \"JOGEYEAR\" INTEGER NOT "
              "NULL, \"JOGEMON\" INTEGER NOT NULL, \"JOGEWEEK\" INTEGER NOT NULL, \"JOGEDAY\" "
              "INTEGER NOT NULL, \"JOGENUM\" INTEGER NOT NULL, \"JOGEFLAG\" INTEGER, \"JOGESEC\" "
              "REAL, \"JOGEMILE\" REAL, \"JOGEROUT\" TEXT, \"JOGEDESC\" TEXT, PRIMARY KEY "
              "(\"JOGETYPE\", \"JOGEYEAR\", \"JOGEMON\", \"JOGEWEEK\", \"JOGEDAY\", \"JOGENUM\")) "
              "WITHOUT ROWID");
    const std::string limitsFile = directory / "JOGUSER.db";
    EXPECT_EQ(QuerySql(limitsFile, "SELECT count(*) FROM pragma_table_info('JOGUSER')"), "21");
    EXPECT_EQ(QuerySql(limitsFile, "SELECT name FROM pragma_table_info('JOGUSER') WHERE pk = 1"),
              "JOGUTYPE");
    EXPECT_EQ(QuerySql(limitsFile, "SELECT type FROM pragma_table_info('JOGUSER') WHERE cid = 11"),
              "REAL");
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(Insert(event), 0);
    EXPECT_EQ(QuerySql(TableFile(), "SELECT typeof(JOGEYEAR) || typeof(JOGESEC) || "
                                    "typeof(JOGEROUT) FROM JOGTABLE LIMIT 1"),
              "integerrealtext");
}

} // namespace

// The questions callers above the store ask instead of comparing engine numbers, each answered
// by the failure it names and by no other.
TEST_F(StoreTest, TheStoreSaysWhatAFailureMeans) {
    EventRecord event = MakeEvent(93, 6, 3, 600, 1);
    ASSERT_EQ(Insert(event), 0);
    EventRecord row = event;
    ASSERT_TRUE(SearchExactly(status, row));
    const int32_t atEnd = Command(STORE_NEXT, row);
    const int32_t atStart = Command(STORE_PREVIOUS, row);
    LimitsRecord missing{.type = 699};
    const int32_t noKey = StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, missing);
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, status), 0);
    const int32_t notOpen = StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, missing);
    const struct {
        int32_t result;
        bool (*question)(int32_t);
    } cases[] = {{atEnd, IsEndOfTable},
                 {atStart, IsStartOfTable},
                 {noKey, IsNoSuchKey},
                 {notOpen, IsTableNotOpen}};
    for (const auto& c : cases) {
        EXPECT_NE(c.result, 0);
        for (const auto& other : cases) {
            EXPECT_EQ(other.question(c.result), &other == &c) << c.result;
        }
        EXPECT_FALSE(IsDamage(c.result) || IsReadOnly(c.result) || IsLocked(c.result) ||
                     IsDiskFull(c.result));
    }
}

TEST_F(StoreTest, AMovedStatusTakesItsOpenTablesAlong) {
    EventRecord event = MakeEvent(93, 6, 3, 600, 1);
    ASSERT_EQ(Insert(event), 0);
    StoreStatus moved = std::move(status);
    EXPECT_TRUE(IsTableOpen(moved, EVENT_TABLE));
    EXPECT_FALSE(IsTableOpen(status, EVENT_TABLE));
    EventRecord row = event;
    EXPECT_TRUE(SearchExactly(moved, row));
    EXPECT_TRUE(IsTableNotOpen(Command(STORE_SEARCH, row)));
    status = std::move(moved);
    EXPECT_TRUE(IsTableOpen(status, LIMITS_TABLE));

    // A status assigned over one with tables open closes those and hands none back.
    TemporaryDirectory elsewhere;
    StoreStatus second;
    ASSERT_EQ(OpenStore(second, elsewhere), 0) << second.messageText;
    second = std::move(status);
    EXPECT_FALSE(IsTableOpen(status, EVENT_TABLE));
    EXPECT_FALSE(IsTableOpen(status, LIMITS_TABLE));
    row = event;
    EXPECT_TRUE(SearchExactly(second, row)) << "the tables of this test's directory";
    status = std::move(second);
}
