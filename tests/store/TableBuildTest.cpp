/*
 * Builds event tables from ready-made lists of events and checks what is on disk afterwards. A
 * build keeps the numbers it is given and works out the totals itself; a failed one names the step
 * it stopped at, with a message.
 */
#include "store/TableBuild.h"

#include "tests/store/StoreTestSupport.h"

#include <filesystem>

namespace {

EventRecord Numbered(EventRecord event, int32_t number) {
    event.number = number;
    return event;
}

class TableBuildTest : public ::testing::Test {
  protected:
    // The path leaves out the .db ending of the file.
    std::string TablePath() const { return directory / "JOGTABLE"; }

    EngineSession session;
    TemporaryDirectory directory;
};

TEST_F(TableBuildTest, KeepsTheEventsAsTheyAreAndRebuildsTheirTotals) {
    // The numbers a salvaged log held, gaps and all: a build must not renumber them.
    const std::vector<EventRecord> events = {
        Numbered(MakeEvent(92, 2, 3, 1800, 3.1, "Park", "easy"), 1),
        Numbered(MakeEvent(92, 2, 3, 1200, 2.0, "Hill"), 3),
        Numbered(MakeEvent(93, 0, 1, 2400, 4.2, ""), 2),
    };
    // The list is already in key order, which is how EventRows returns the events for the
    // comparison.
    const auto built = BuildEventTable(TablePath(), events);
    ASSERT_TRUE(built.IsOk()) << built.Error().message;
    EXPECT_EQ(EventRows(directory), events);
    EXPECT_TRUE(TotalsMatchEvents(directory));
    // Three events; two day, two week and two month totals; two years and one lifetime: 12 rows.
    EXPECT_EQ(ReadAllRows(directory).size(), 3U + 2U * 3U + 2U + 1U);
}

TEST_F(TableBuildTest, SaysTheStepItStoppedAtAndWritesNoEventOfAFailedWrite) {
    const EventRecord event = Numbered(MakeEvent(92, 2, 3, 1800, 3.1), 1);
    // Two events with one key cannot both be stored, and the first must not remain either.
    const std::vector<EventRecord> twice = {event, event};
    const auto duplicate = BuildEventTable(TablePath(), twice);
    ASSERT_FALSE(duplicate.IsOk());
    EXPECT_EQ(duplicate.Error().step, TableBuildStep::Writing);
    EXPECT_FALSE(duplicate.Error().message.empty());
    EXPECT_TRUE(EventRows(directory).empty());

    const std::vector<EventRecord> one = {event};
    const auto nowhere = BuildEventTable(directory / "no such folder/JOGTABLE", one);
    ASSERT_FALSE(nowhere.IsOk());
    EXPECT_EQ(nowhere.Error().step, TableBuildStep::Making);
    EXPECT_FALSE(nowhere.Error().message.empty());
    // The build does not create the folder it lacks.
    EXPECT_FALSE(std::filesystem::exists(directory / "no such folder"));
}

} // namespace
