#include "platform/system/System.h"
#include "tests/log/LogTestSupport.h"

#include <filesystem>
#include <sqlite3.h>

namespace {

CommandRun Check(const LogFolder& folder) {
    return RunCommand([&](CommandStreams streams) { return CheckCommand(folder.Path(), streams); });
}

CommandRun Repair(const LogFolder& folder) {
    return RunCommand(
        [&](CommandStreams streams) { return RepairCommand(folder.Path(), streams); });
}

std::vector<EventRecord> SomeRuns() {
    return {MakeEvent(124, 2, 5, 1800.0, 3.1), MakeEvent(124, 2, 5, 1500.0, 2.5),
            MakeEvent(124, 2, 20, 3600.0, 6.2), MakeEvent(123, 11, 31, 1200.0, 2.0)};
}

} // namespace

TEST(CommandTest, CheckFindsATotalChangedByHandAndRepairMendsItLeavingACopy) {
    const LogFolder folder;
    folder.Insert(SomeRuns());
    EXPECT_EQ(Check(folder).code, EXIT_DONE);
    const std::vector<EventRecord> before = folder.Rows();

    ExecuteSql(folder / "JOGTABLE.db",
               "UPDATE JOGTABLE SET JOGESEC = JOGESEC + 100 WHERE JOGETYPE = 604 AND JOGEMON = 2;"
               "DELETE FROM JOGTABLE WHERE JOGETYPE = 602 AND JOGEDAY = 20;"
               "INSERT INTO JOGTABLE VALUES (605, 99, 0, 0, 0, 0, 1, 60, 1, '', '')");
    const CommandRun failed = Check(folder);
    EXPECT_EQ(failed.code, EXIT_REFUSED);
    for (const char* line :
         {"wrong month total (604, 124, 2, 0, 0, 0)", "missing day total (602, 124, 2, 12, 20, 0)",
          "extra year total (605, 99, 0, 0, 0, 0)"}) {
        EXPECT_NE(failed.out.find(line), std::string::npos) << failed.out;
    }

    const CommandRun repaired = Repair(folder);
    EXPECT_EQ(repaired.code, EXIT_DONE) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find("all 11 totals agree with the 4 events"), std::string::npos)
        << repaired.out;
    EXPECT_EQ(folder.Rows(), before);
    const std::vector<std::string> copies = FilesStartingWith(folder, "JOGTABLE.db.before-repair-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(QuerySql(copies[0], "SELECT count(*) FROM JOGTABLE WHERE JOGETYPE = 605"), "3");
}

TEST(CommandTest, WritesAreRefusedWhileTheLockIsHeldAndReadsAreNot) {
    const LogFolder folder;
    folder.Insert(SomeRuns());
    const pb::InstanceCheck running = pb::CheckPreviousInstance(folder.Path() + "/");
    ASSERT_TRUE(running.lock.IsHeld());

    const CommandRun import = Import(folder, {{FixturePath("two-laps.tcx")}});
    EXPECT_EQ(import.code, EXIT_USAGE);
    EXPECT_NE(import.err.find("Pace Book is open"), std::string::npos) << import.err;
    EXPECT_EQ(Repair(folder).code, EXIT_USAGE);
    EXPECT_TRUE(FilesStartingWith(folder, "JOGTABLE.db.before-repair-").empty());
    EXPECT_EQ(folder.Events().size(), 4u);

    EXPECT_EQ(Check(folder).code, EXIT_DONE);
    ImportRequest dryRun{{FixturePath("two-laps.tcx")}};
    dryRun.isDryRun = true;
    EXPECT_EQ(Import(folder, dryRun).code, EXIT_DONE);
}

TEST(CommandTest, BackupCopiesBothTablesThatOpenAsTheOriginals) {
    const LogFolder folder;
    folder.Insert(SomeRuns());
    const std::string destination = folder / "copies/today";
    const CommandRun backup = RunCommand(
        [&](CommandStreams streams) { return BackupCommand(folder.Path(), destination, streams); });
    EXPECT_EQ(backup.code, EXIT_DONE) << backup.err;
    EXPECT_EQ(QuerySql(destination + "/JOGTABLE.db", "SELECT count(*) FROM JOGTABLE"), "15");
    EXPECT_EQ(QuerySql(destination + "/JOGUSER.db", "SELECT count(*) FROM JOGUSER"), "0");

    const CommandRun again = RunCommand(
        [&](CommandStreams streams) { return BackupCommand(folder.Path(), destination, streams); });
    EXPECT_EQ(again.code, EXIT_USAGE);
    EXPECT_NE(again.err.find("JOGTABLE.db"), std::string::npos) << again.err;
    const CommandRun ontoItself = RunCommand([&](CommandStreams streams) {
        return BackupCommand(folder.Path(), folder.Path(), streams);
    });
    EXPECT_EQ(ontoItself.code, EXIT_USAGE);
    EXPECT_EQ(folder.Events().size(), 4u);
}

TEST(CommandTest, AFolderWithoutTablesIsAnErrorOfTheEnvironmentAndGetsNoTables) {
    const TemporaryDirectory empty;
    const CommandRun run = RunCommand(
        [&](CommandStreams streams) { return CheckCommand(empty.Path().string(), streams); });
    EXPECT_EQ(run.code, EXIT_USAGE);
    EXPECT_NE(run.err.find("no tables in"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(empty / "JOGTABLE.db"));
    const CommandRun import = RunCommand([&](CommandStreams streams) {
        return ImportCommand(empty.Path().string(), {{FixturePath("two-laps.tcx")}}, streams);
    });
    EXPECT_EQ(import.code, EXIT_USAGE);
    EXPECT_FALSE(std::filesystem::exists(empty / "JOGTABLE.db"));
}
