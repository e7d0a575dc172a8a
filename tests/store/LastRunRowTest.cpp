/*
 * Checks that writing the last run replaces two distance steps of the pace row in the limits
 * table, and that a missing row is reported rather than created.
 */
#include "store/LastRunRow.h"

#include "tests/store/StoreFixture.h"

namespace {

class LastRunRowTest : public StoreTest {
  protected:
    // Searches the table directly instead of through ReadPaceRow, so the check of the write
    // doesn't lean on the other function under test.
    LimitsRecord StoredPaceRow() {
        LimitsRecord row{.type = LIMITS_PACE_ROW};
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, row), 0) << status.messageText;
        return row;
    }
};

TEST_F(LastRunRowTest, WritingTheLastRunKeepsThePaceScaleAndTheRestOfTheRow) {
    LimitsRecord pace{.type = LIMITS_PACE_ROW};
    // Gives each step its own figures (times 90, 150, 210; distances 0, 0.5, 1.0), so a shifted or
    // overwritten step breaks the comparison.
    for (size_t step = 0; step < pace.times.size(); ++step) {
        pace.times[step] = 90 + 60 * static_cast<int32_t>(step);
        pace.distances[step] = 0.5 * static_cast<double>(step);
    }
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_INSERT, status, pace), 0) << status.messageText;

    const LastRunWrite write = WriteLastRun(status, {2712.5, 5.25});
    ASSERT_EQ(write.Result(), 0) << status.messageText;

    LimitsRecord expected = pace;
    expected.distances[LAST_RUN_SECONDS_STEP] = 2712.5;
    expected.distances[LAST_RUN_MILES_STEP] = 5.25;
    EXPECT_EQ(StoredPaceRow(), expected);

    LimitsRecord read;
    ASSERT_EQ(ReadPaceRow(status, read), 0);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(LastRunOf(read).seconds, 2712.5);
    EXPECT_EQ(LastRunOf(read).miles, 5.25);
}

TEST_F(LastRunRowTest, WithoutRow657NothingIsWrittenAndTheReadIsTheStepThatFailed) {
    const LastRunWrite write = WriteLastRun(status, {1800.0, 3.1});
    EXPECT_TRUE(IsNoSuchKey(write.read));
    // A zero here leaves the failed read as the code Result() gives.
    EXPECT_EQ(write.saved, 0);
    EXPECT_EQ(write.Result(), write.read);
    EXPECT_EQ(status.result, write.read);

    // Starts with stale figures, which the failed read must replace.
    LimitsRecord read{.type = LIMITS_PACE_ROW, .times = {1}, .distances = {9.0}};
    EXPECT_TRUE(IsNoSuchKey(ReadPaceRow(status, read)));
    EXPECT_EQ(read, PaceRowWith({}));
    // A second search shows that the write inserted no row.
    LimitsRecord missing{.type = LIMITS_PACE_ROW};
    EXPECT_TRUE(IsNoSuchKey(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, missing)));
}

} // namespace
