#include "platform/system/System.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"
#include "tests/support/TemporaryDirectory.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Opens JOGUSER in a directory of its own, as start-up does, with the scales as a fresh process
// has them.
class LimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Shared = {};
        Limits = {};
        // Not what loading leaves, so a test sees that the last run was read.
        LastRunSeconds = -1.0;
        LastRunMiles = -1.0;
        ASSERT_EQ(StoreCommand(0, STORE_START, Store), 0) << Store.messageText;
    }

    void TearDown() override {
        (void)StoreCommand(LIMITS_TABLE, STORE_CLOSE, Store);
        (void)StoreCommand(0, STORE_STOP, Store);
    }

    void OpenTable() {
        ASSERT_TRUE(SetTablePath(Store, directory / "JOGUSER"));
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_OPEN, Store), 0) << Store.messageText;
    }

    LimitsRecord ReadRow(int32_t type) {
        LimitsRecord row{.type = type};
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, row), 0) << "row " << type;
        return row;
    }

    void InsertRow(LimitsRecord row) {
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_INSERT, Store, row), 0) << Store.messageText;
    }

    TemporaryDirectory directory{"pacebook-limits"};
};

// Row values made to differ from every default and from each other.
LimitsRecord DistinctRow(int32_t type) {
    LimitsRecord row{.type = type};
    for (size_t step = 0; step < SCALE_STEP_COUNT; ++step) {
        row.times[step] = type * 100 + static_cast<int32_t>(step);
        row.distances[step] = type + static_cast<double>(step) / 4.0;
    }
    return row;
}

TEST_F(LimitsTest, NewTableReceivesTheSevenDefaultRows) {
    OpenTable();
    EXPECT_EQ(LoadLimits(), 0) << Store.messageText;
    const std::array<int32_t, LIMIT_PERIOD_COUNT> multipliers = {1, 1, 7, 30, 360, 3600};
    for (LimitPeriod period : LIMIT_PERIODS) {
        const int32_t multiplier = multipliers[static_cast<size_t>(period)];
        const LimitsRecord row = ReadRow(LimitsRowOf(period));
        SCOPED_TRACE("row " + std::to_string(row.type));
        for (size_t step = 0; step < SCALE_STEP_COUNT; ++step) {
            EXPECT_EQ(row.times[step], 600 * static_cast<int32_t>(step + 1) * multiplier);
            EXPECT_DOUBLE_EQ(row.distances[step], (1.5 + static_cast<double>(step)) * multiplier);
        }
        EXPECT_EQ(TimeScale[period], row.times);
        EXPECT_EQ(DistanceScale[period], row.distances);
    }
    const LimitsRecord pace = ReadRow(LIMITS_PACE_ROW);
    EXPECT_EQ(pace.times, (Scale<int32_t>{90, 150, 210, 270, 330, 390, 450, 510, 570, 630}));
    EXPECT_EQ(pace.distances, Scale<double>{});
    EXPECT_EQ(PaceScale, pace.times);
    EXPECT_EQ(LastRunSeconds, 0.0);
    EXPECT_EQ(LastRunMiles, 0.0);
    EXPECT_EQ(TimeScale[LimitPeriod::Lifetime][9], 21'600'000);
}

TEST_F(LimitsTest, FilledTableIsReadIntoTheScalesWithTheLastRun) {
    OpenTable();
    for (int32_t type = LIMITS_EVENT_ROW; type <= LIMITS_PACE_ROW; ++type) {
        LimitsRecord row = DistinctRow(type);
        if (type == LIMITS_PACE_ROW) {
            row.distances = {1800.0, 3.1};
        }
        InsertRow(row);
    }
    EXPECT_EQ(LoadLimits(), 0);
    for (LimitPeriod period : LIMIT_PERIODS) {
        EXPECT_EQ(TimeScale[period], DistinctRow(LimitsRowOf(period)).times);
        EXPECT_EQ(DistanceScale[period], DistinctRow(LimitsRowOf(period)).distances);
    }
    EXPECT_EQ(PaceScale, DistinctRow(LIMITS_PACE_ROW).times);
    EXPECT_EQ(LastRunSeconds, 1800.0);
    EXPECT_EQ(LastRunMiles, 3.1);
    // Nothing was added: the rows read back as they were written.
    EXPECT_EQ(ReadRow(LIMITS_EVENT_ROW), DistinctRow(LIMITS_EVENT_ROW));
}

TEST_F(LimitsTest, SecondLoadReadsTheRowsTheFirstOneWrote) {
    OpenTable();
    ASSERT_EQ(LoadLimits(), 0);
    TimeScale[LimitPeriod::Weekly] = {};
    EXPECT_EQ(LoadLimits(), 0);
    EXPECT_EQ(TimeScale[LimitPeriod::Weekly][0], 4200);
}

TEST_F(LimitsTest, RowThatCannotBeReadKeepsItsDefaultScale) {
    OpenTable();
    for (int32_t type = LIMITS_EVENT_ROW; type <= LIMITS_PACE_ROW; ++type) {
        if (type != LIMITS_YEARLY_ROW) {
            InsertRow(DistinctRow(type));
        }
    }
    EXPECT_EQ(LoadLimits(), 0) << "the last search, of row 657, found its row";
    EXPECT_EQ(TimeScale[LimitPeriod::Yearly][0], 600 * 360);
    EXPECT_DOUBLE_EQ(DistanceScale[LimitPeriod::Yearly][9], 10.5 * 360);
    EXPECT_EQ(TimeScale[LimitPeriod::Monthly], DistinctRow(LIMITS_MONTHLY_ROW).times);
}

TEST_F(LimitsTest, TableThatIsNotOpenLeavesTheDefaultsInMemoryAndSaysWhy) {
    EXPECT_NE(LoadLimits(), 0);
    EXPECT_FALSE(Store.messageText.empty());
    EXPECT_EQ(TimeScale[LimitPeriod::Monthly][0], 600 * 30);
    EXPECT_EQ(PaceScale, DEFAULT_PACES);
    EXPECT_EQ(LastRunSeconds, 0.0);
}

// Row 658 keeps the unit apart from the seven rows; without it, or with a value it does not
// know, the screens show miles.
TEST_F(LimitsTest, EveryLoadTakesTheUnitOfRow658AndMilesWithoutIt) {
    OpenTable();
    (void)LoadLimits();
    LimitsRecord unitRow{.type = LIMITS_UNIT_ROW};
    EXPECT_NE(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, unitRow), 0)
        << "the defaults are the seven rows alone";
    const std::array<std::pair<int32_t, calendar::DistanceUnit>, 3> cases = {{
        {2, calendar::DistanceUnit::Kilometres},
        {1, calendar::DistanceUnit::Miles},
        {7, calendar::DistanceUnit::Miles},
    }};
    for (const auto& [stored, unit] : cases) {
        LimitsRecord row = UnitRow(calendar::DistanceUnit::Miles);
        row.times[0] = stored;
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, Store, row), 0) << Store.messageText;
        DistanceUnit = calendar::DistanceUnit::Kilometres;
        EXPECT_EQ(LoadLimits(), 0) << stored;
        EXPECT_EQ(DistanceUnit, unit) << stored;
    }
    EXPECT_EQ(UnitRow(calendar::DistanceUnit::Kilometres).times,
              (Scale<int32_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LimitsTest, EveryLoadSetsMilesAndToday) {
    OpenTable();
    DistanceUnit = calendar::DistanceUnit::Kilometres;
    WorkYear = 50;
    WorkDay = 0;
    (void)LoadLimits();
    const pb::SystemResult<pb::LocalDateTime> today = pb::GetLocalDateTime();
    ASSERT_TRUE(today.IsOk());
    EXPECT_EQ(DistanceUnit, calendar::DistanceUnit::Miles);
    EXPECT_EQ(WorkYear, today.Value().year - 1900);
    EXPECT_EQ(WorkMonth, today.Value().month - 1);
    EXPECT_EQ(WorkDay, today.Value().day);
}

} // namespace
