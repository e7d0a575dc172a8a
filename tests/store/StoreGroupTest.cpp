// Groups of store commands: one transaction for many changes, each change keeping its totals as
// it does alone.

#include "tests/store/StoreFixture.h"

namespace {

constexpr auto NOT_OPEN = static_cast<int32_t>(StoreErrorCode::GroupNotOpen);
constexpr auto ALREADY_OPEN = static_cast<int32_t>(StoreErrorCode::GroupAlreadyOpen);

// Reads the file through a connection of its own, so it counts only committed events. That is how
// the tests tell a change inside a group from one that is kept.
std::string EventCount(const TemporaryDirectory& directory) {
    return QuerySql(directory / "JOGTABLE.db",
                    "SELECT count(*) FROM JOGTABLE WHERE JOGETYPE = 601");
}

TEST_F(StoreTest, AGroupOfInsertsCommitsAllTogetherWithTheirTotals) {
    EventRecord before = MakeEvent(92, 2, 3, 1000, 2.0);
    ASSERT_EQ(Insert(before), 0);
    ASSERT_EQ(StoreBeginGroup(EVENT_TABLE, status), 0) << status.messageText;
    std::vector<int32_t> numbers;
    for (int32_t run = 0; run < 40; ++run) {
        // The remainders spread 40 events over six days, 3 and 4 of the first three months. Run 6
        // falls on 3 January again, after run 0, and run 2 on 3 March, where `before` already is;
        // both therefore get number 2.
        EventRecord event = MakeEvent(92, run % 3, 3 + run % 2, 600.0 + run, 1.0 + run * 0.1);
        ASSERT_EQ(Insert(event), 0) << status.messageText;
        numbers.push_back(event.number);
    }
    EXPECT_EQ(numbers[0], 1) << "a day that had no event";
    EXPECT_EQ(numbers[6], 2) << "the second event of 3 January";
    EXPECT_EQ(numbers[2], 2) << "after the event stored before the group";

    // Inside the group its own reads see its changes; another connection sees none of them yet.
    EventRecord lifetime;
    lifetime.type = RecordType::LifetimeTotal;
    ASSERT_EQ(Command(STORE_SEARCH, lifetime), 0);
    // The flag of a total holds its count: one event from before the group and 40 from inside it.
    // The file still shows 1 at this point.
    EXPECT_EQ(lifetime.flag, 41);
    EXPECT_EQ(EventCount(directory), "1");

    ASSERT_EQ(StoreCommitGroup(EVENT_TABLE, status), 0) << status.messageText;
    EXPECT_EQ(status.result, 0);
    EXPECT_EQ(EventCount(directory), "41");
    EXPECT_TRUE(TotalsMatchEvents(directory));
    // After the group, single commands commit on their own again.
    EventRecord after = MakeEvent(93, 0, 1, 100, 1.0);
    ASSERT_EQ(Insert(after), 0);
    EXPECT_EQ(EventCount(directory), "42");
}

TEST_F(StoreTest, ARolledBackOrClosedGroupLeavesTheTableByteForByteAsItWas) {
    EventRecord stored = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(Insert(stored), 0);
    // The first pass rolls the group back by command, the second closes the table with the group
    // still open. Both have to end with the same file.
    for (const bool isClosed : {false, true}) {
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
        // Read after a close, when the log is folded into the file, so that it can be compared
        // with the file after the next close.
        const std::string bytes = ReadFileBytes(TableFile());
        ASSERT_EQ(ReopenEventTable(), 0) << status.messageText;

        ASSERT_EQ(StoreBeginGroup(EVENT_TABLE, status), 0) << status.messageText;
        EventRecord changed = stored;
        ASSERT_TRUE(SearchExactly(status, changed));
        changed.seconds = 2400;
        ASSERT_EQ(Command(STORE_UPDATE, changed), 0);
        // An update and an insert in one group, on the same day, so both kinds of change and their
        // shared totals have to be undone together.
        EventRecord added = MakeEvent(92, 2, 3, 600, 1.0);
        ASSERT_EQ(Insert(added), 0);
        if (isClosed) {
            EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
        } else {
            EXPECT_EQ(StoreRollBackGroup(EVENT_TABLE, status), 0) << status.messageText;
            // The rollback ended the group, so there is nothing left to commit.
            EXPECT_EQ(StoreCommitGroup(EVENT_TABLE, status), NOT_OPEN);
            EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
        }
        EXPECT_EQ(ReadFileBytes(TableFile()), bytes) << (isClosed ? "closed" : "rolled back");
        // The next pass begins with a close, and the check after the loop follows the last one;
        // both find the table open.
        ASSERT_EQ(ReopenEventTable(), 0) << status.messageText;
    }
    EXPECT_TRUE(TotalsMatchEvents(directory));
}

TEST_F(StoreTest, GroupsDoNotNestAndEndOnlyOnce) {
    EXPECT_EQ(StoreCommitGroup(EVENT_TABLE, status), NOT_OPEN);
    EXPECT_EQ(StoreRollBackGroup(EVENT_TABLE, status), NOT_OPEN);
    ASSERT_EQ(StoreBeginGroup(EVENT_TABLE, status), 0);
    // The refused second begin leaves the first group as it is: the commit further down still
    // succeeds, once.
    EXPECT_EQ(StoreBeginGroup(EVENT_TABLE, status), ALREADY_OPEN);
    EXPECT_FALSE(status.messageText.empty());
    // A group is of one table: the limits table's changes commit on their own meanwhile.
    LimitsRecord limits;
    limits.type = 651;
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, limits), 0);
    EXPECT_EQ(QuerySql(directory / "JOGUSER.db", "SELECT count(*) FROM JOGUSER"), "1");
    EXPECT_EQ(StoreCommitGroup(EVENT_TABLE, status), 0);
    EXPECT_EQ(StoreCommitGroup(EVENT_TABLE, status), NOT_OPEN);
    // Table 0 takes the engine's commands but is no table that could be open.
    EXPECT_EQ(StoreBeginGroup(0, status), static_cast<int32_t>(engine::ErrorCode::TableNotOpen));
}

TEST(StoreGroup, NeedsAnOpenTable) {
    EngineSession session;
    StoreStatus status;
    EXPECT_EQ(StoreBeginGroup(EVENT_TABLE, status),
              static_cast<int32_t>(engine::ErrorCode::TableNotOpen));
    // There is no group either, but the closed table is noticed first, so the answer is not
    // GroupNotOpen.
    EXPECT_EQ(StoreCommitGroup(EVENT_TABLE, status),
              static_cast<int32_t>(engine::ErrorCode::TableNotOpen));
}

} // namespace
