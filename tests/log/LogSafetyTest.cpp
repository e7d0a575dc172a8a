#include "log/TerminalText.h"
#include "log/commands/StatsCommand.h"
#include "log/logfiles/WriteLock.h"
#include "log/readers/Run.h"
#include "store/TotalsRebuild.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/FileFaults.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

CommandRun Export(const LogFolder& folder, const std::string& file, bool salvages = false,
                  ExportFormat format = ExportFormat::Csv) {
    return RunCommand([&](CommandStreams streams) {
        return ExportCommand(folder.Path(), {format, file, salvages}, streams);
    });
}

CommandRun Backup(const LogFolder& folder, const std::string& destination, bool salvages) {
    return RunCommand([&](CommandStreams streams) {
        return BackupCommand(folder.Path(), destination, streams, salvages);
    });
}

CommandRun Repair(const LogFolder& folder) {
    return RunCommand(
        [&](CommandStreams streams) { return RepairCommand(folder.Path(), streams); });
}

CommandRun Stats(const std::string& directory) {
    StatsRequest request;
    request.today = {2024, 3, 10};
    return RunCommand(
        [&](CommandStreams streams) { return StatsCommand(directory, request, streams); });
}

CommandRun Check(const LogFolder& folder) {
    return RunCommand([&](CommandStreams streams) { return CheckCommand(folder.Path(), streams); });
}

std::string Contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

constexpr int64_t LOG_RUNS = 50000;

// 50,000 runs, two a day from 1950, and the rows of `more`, with their totals; then one page a
// third into the file, among the runs, overwritten with rubbish, as a failing disk leaves it.
void BuildDamagedLog(const LogFolder& folder, const std::string& more = "") {
    ExecuteSql(
        folder / "JOGTABLE.db",
        more + "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999),"
               " d(i, day) AS (SELECT i, date('1950-01-01', '+' || (i / 2) || ' days') FROM n)"
               " INSERT INTO JOGTABLE SELECT 601, strftime('%Y', day) - 1900,"
               " strftime('%m', day) - 1, strftime('%W', day) + 1, strftime('%d', day) + 0,"
               " i % 2 + 1, 0, 1800 + i % 600, 3 + (i % 10) / 10.0, 'Park', '' FROM d");
    {
        const EngineSession engine;
        StoreStatus store;
        ASSERT_EQ(OpenStore(store, folder.directory), 0);
        ASSERT_TRUE(RebuildTotals(store).outcome.IsOk());
        StoreCommand(EVENT_TABLE, STORE_CLOSE, store);
        StoreCommand(LIMITS_TABLE, STORE_CLOSE, store);
    }
    const std::string file = folder / "JOGTABLE.db";
    constexpr int64_t PAGE = 4096;
    const auto pages = static_cast<int64_t>(fs::file_size(file)) / PAGE;
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(pages / 3 * PAGE);
    stream << std::string(PAGE, 'Z');
}

TEST(LogSafetyTest, AnExportNeverReplacesTheLogADatabaseOrWhatALinkPointsTo) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    const std::string table = Contents(folder / "JOGTABLE.db");
    fs::create_symlink(folder / "JOGTABLE.db", folder / "link.csv");
    for (const std::string& target :
         {folder / "JOGTABLE.db", folder / "JOGUSER.db", folder / "link.csv", folder.Path()}) {
        const CommandRun refused = Export(folder, target);
        EXPECT_EQ(refused.code, EXIT_USAGE) << target;
        EXPECT_TRUE(Has(refused.err, "nothing was exported")) << refused.err;
    }
    EXPECT_EQ(Contents(folder / "JOGTABLE.db"), table);
    EXPECT_EQ(folder.Events().size(), 1u);

    // A link planted where a scratch file might go is never written through.
    std::ofstream(folder / "victim") << "keep me";
    fs::create_symlink(folder / "victim", folder / "runs.csv.partial");
    const CommandRun written = Export(folder, folder / "runs.csv");
    EXPECT_EQ(written.code, EXIT_DONE) << written.err;
    EXPECT_EQ(Contents(folder / "victim"), "keep me");
    EXPECT_TRUE(Has(Contents(folder / "runs.csv"), "2024-03-05"));
    // An earlier export is replaced as before.
    EXPECT_EQ(Export(folder, folder / "runs.csv").code, EXIT_DONE);
}

TEST(LogSafetyTest, ADamagedLogIsFoundByEveryCommandAndRepairSavesWhatCanBeRead) {
    const LogFolder folder;
    BuildDamagedLog(folder);

    const CommandRun check = Check(folder);
    EXPECT_EQ(check.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(check.out, "is damaged")) << check.out;

    const CommandRun refused = Export(folder, folder / "runs.csv");
    EXPECT_EQ(refused.code, EXIT_USAGE);
    EXPECT_TRUE(Has(refused.err, "export --salvage")) << refused.err;
    EXPECT_FALSE(fs::exists(folder / "runs.csv"));

    const CommandRun salvaged = Export(folder, folder / "runs.csv", true, ExportFormat::Json);
    EXPECT_EQ(salvaged.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(salvaged.err, "runs could not be read")) << salvaged.err;
    const std::string json = Contents(folder / "runs.csv");
    const auto exported = std::count(json.begin(), json.end(), '{');
    EXPECT_GT(exported, LOG_RUNS - 200);
    EXPECT_LT(exported, LOG_RUNS);

    const CommandRun stats = Stats(folder.Path());
    EXPECT_EQ(stats.code, EXIT_USAGE);
    EXPECT_TRUE(Has(stats.err, "is damaged (")) << stats.err;
    EXPECT_TRUE(Has(stats.err, "no stats were made")) << stats.err;
    EXPECT_TRUE(stats.out.empty()) << stats.out;

    const CommandRun import = Import(folder, {{FixturePath("two-laps.tcx")}});
    EXPECT_EQ(import.code, EXIT_USAGE);
    EXPECT_TRUE(Has(import.err, "is damaged")) << import.err;

    EXPECT_EQ(Backup(folder, folder / "copy", false).code, EXIT_USAGE);
    EXPECT_FALSE(fs::exists(folder / "copy/JOGTABLE.db"));
    const CommandRun backup = Backup(folder, folder / "copy", true);
    EXPECT_EQ(backup.code, EXIT_REFUSED) << backup.err;
    EXPECT_EQ(QuerySql(folder / "copy/JOGTABLE.db", "SELECT count(*) FROM JOGTABLE WHERE "
                                                    "JOGETYPE = 601"),
              std::to_string(exported));

    const CommandRun repair = Repair(folder);
    EXPECT_EQ(repair.code, EXIT_REFUSED) << repair.out << repair.err;
    EXPECT_TRUE(Has(repair.out, "saved " + std::to_string(exported) + " runs")) << repair.out;
    EXPECT_TRUE(Has(repair.out, std::to_string(LOG_RUNS - exported) + " runs could not be read"))
        << repair.out;
    ASSERT_EQ(FilesStartingWith(folder, "JOGTABLE.db.damaged-").size(), 1u);
    const CommandRun after = Check(folder);
    EXPECT_EQ(after.code, EXIT_DONE) << after.out << after.err;
    EXPECT_EQ(Import(folder, {{FixturePath("two-laps.tcx")}}).code, EXIT_DONE);
}

TEST(LogSafetyTest, RepairSalvagesADamagedLogThatHoldsAnImpossibleEvent) {
    const LogFolder folder;
    BuildDamagedLog(folder,
                    "INSERT INTO JOGTABLE VALUES (601, 124, 13, 1, 45, 1, 0, 60, 1, '', '');");
    const CommandRun repair = Repair(folder);
    EXPECT_TRUE(Has(repair.out, "saved ")) << repair.out << repair.err;
    const CommandRun after = Check(folder);
    EXPECT_TRUE(Has(after.out, "impossible event (601, 124, 13, 1, 45, 1)")) << after.out;
    EXPECT_EQ(after.out.find("wrong"), std::string::npos) << after.out;
}

TEST(LogSafetyTest, ATableHoldingATriggerIsRefusedByName) {
    const LogFolder folder;
    ExecuteSql(folder / "JOGTABLE.db", "CREATE TRIGGER sneaky AFTER INSERT ON JOGTABLE BEGIN "
                                       "UPDATE JOGTABLE SET JOGEROUT = 'x'; END");
    const CommandRun check = Check(folder);
    EXPECT_EQ(check.code, EXIT_USAGE);
    EXPECT_TRUE(Has(check.err, "trigger \"sneaky\"")) << check.err;
    EXPECT_EQ(Import(folder, {{FixturePath("two-laps.tcx")}}).code, EXIT_USAGE);
}

TEST(LogSafetyTest, ReadingCommandsLeaveNothingBesideTheTables) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    const auto before = fs::last_write_time(folder / "JOGTABLE.db");
    EXPECT_EQ(Check(folder).code, EXIT_DONE);
    EXPECT_EQ(Export(folder, "").code, EXIT_DONE);
    EXPECT_EQ(Stats(folder.Path()).code, EXIT_DONE);
    const TemporaryDirectory elsewhere;
    EXPECT_EQ(Backup(folder, elsewhere / "copy", false).code, EXIT_DONE);
    for (const char* file :
         {"JOGTABLE.db-wal", "JOGTABLE.db-shm", "JOGUSER.db-wal", "JOGUSER.db-shm"}) {
        EXPECT_FALSE(fs::exists(folder / file)) << file;
    }
    EXPECT_EQ(fs::last_write_time(folder / "JOGTABLE.db"), before);
}

TEST(LogSafetyTest, ReadingWorksOnAFullDiskAndInAFolderThatCannotBeWritten) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    SmallDisk disk("512k");
    if (!disk.Failure().empty()) {
        GTEST_SKIP() << disk.Failure();
    }
    for (const char* table : {"JOGTABLE.db", "JOGUSER.db"}) {
        fs::copy_file(folder / table, disk / table);
    }
    FillDisk(disk / "filler");
    const std::string full = disk / "";
    const auto onDisk = [&](auto command) { return RunCommand(command); };
    EXPECT_EQ(onDisk([&](CommandStreams s) { return CheckCommand(full, s); }).code, EXIT_DONE);
    const CommandRun exported = onDisk([&](CommandStreams s) {
        return ExportCommand(full, {ExportFormat::Csv, "", false}, s);
    });
    EXPECT_EQ(exported.code, EXIT_DONE) << exported.err;
    EXPECT_TRUE(Has(exported.out, "2024-03-05")) << exported.out;
    const CommandRun stats = Stats(full);
    EXPECT_EQ(stats.code, EXIT_DONE) << stats.err;
    EXPECT_TRUE(Has(stats.out, "2024-03-05")) << stats.out;

    fs::create_directory(folder / "copy");
    for (const std::string& readOnly : {folder / "copy", folder.Path()}) {
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const TemporaryDirectory elsewhere;
    CommandRun check;
    CommandRun repair;
    CommandRun backup;
    CommandRun copied;
    {
        const FilePermissionsBind bind;
        check = Check(folder);
        repair = Repair(folder);
        backup = Backup(folder, folder / "copy", false);
        copied = Backup(folder, elsewhere / "copy", false);
    }
    for (const std::string& readOnly : {folder.Path(), folder / "copy"}) {
        fs::permissions(readOnly, fs::perms::owner_all);
    }
    EXPECT_EQ(check.code, EXIT_DONE) << check.err;
    // A log that cannot be written can still be copied somewhere that can.
    EXPECT_EQ(copied.code, EXIT_DONE) << copied.err;
    EXPECT_EQ(QuerySql(elsewhere / "copy/JOGTABLE.db", "SELECT count(*) FROM JOGTABLE WHERE "
                                                       "JOGETYPE = 601"),
              "1");
    EXPECT_EQ(repair.code, EXIT_USAGE);
    EXPECT_TRUE(Has(repair.err, "cannot be written (Permission denied)")) << repair.err;
    EXPECT_EQ(backup.code, EXIT_USAGE);
    EXPECT_TRUE(Has(backup.err, "cannot be written (Permission denied)")) << backup.err;
    EXPECT_FALSE(Has(backup.err, "No such file")) << backup.err;
}

TEST(LogSafetyTest, RepairKeepsTheThreeNewestCopiesAndSaysWhichWent) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    for (const char* stamp : {"20200101-000000", "20210101-000000", "20220101-000000"}) {
        fs::copy_file(folder / "JOGTABLE.db",
                      folder / ("JOGTABLE.db.before-repair-" + std::string(stamp)));
    }
    const CommandRun repair = Repair(folder);
    EXPECT_EQ(repair.code, EXIT_DONE) << repair.err;
    EXPECT_TRUE(Has(repair.out, "removed the older copy " + (folder / "JOGTABLE.db.before-repair-"
                                                                      "20200101-000000")))
        << repair.out;
    EXPECT_EQ(FilesStartingWith(folder, "JOGTABLE.db.before-repair-").size(), 3u);
}

TEST(LogSafetyTest, ImpossibleEventsAreListedByKeyAndNeverExported) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    ExecuteSql(folder / "JOGTABLE.db",
               "INSERT INTO JOGTABLE VALUES (601, 124, 13, 1, 45, 1, 0, 600.0, 1.0, '', '');"
               "INSERT INTO JOGTABLE VALUES (601, 124, 4, 18, 1, 1, 0, 600.0, NULL, '', '')");
    const CommandRun check = Check(folder);
    EXPECT_EQ(check.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(check.out, "impossible event (601, 124, 13, 1, 45, 1)")) << check.out;
    EXPECT_TRUE(Has(check.out, "impossible event (601, 124, 4, 18, 1, 1)")) << check.out;

    const CommandRun refused = Export(folder, folder / "runs.json", false, ExportFormat::Json);
    EXPECT_EQ(refused.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(refused.err, "2024/5/1 #1, 2024/14/45 #1")) << refused.err;
    EXPECT_FALSE(fs::exists(folder / "runs.json"));

    const CommandRun salvaged = Export(folder, folder / "runs.json", true, ExportFormat::Json);
    EXPECT_EQ(salvaged.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(salvaged.err, "2 events with no real date")) << salvaged.err;
    const std::string json = Contents(folder / "runs.json");
    EXPECT_TRUE(Has(json, "2024-03-05")) << json;
    EXPECT_FALSE(Has(json, "2024-14-45") || Has(json, "2024-05-01")) << json;

    // Nor do they stand as records or periods: the stats are those of the one real run.
    const CommandRun stats = Stats(folder.Path());
    EXPECT_EQ(stats.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(stats.err, "2 events with no real date")) << stats.err;
    EXPECT_TRUE(Has(stats.err, "2024/5/1 #1, 2024/14/45 #1")) << stats.err;
    EXPECT_TRUE(Has(stats.out, "1 run, from 2024-03-05 to 2024-03-05")) << stats.out;
    EXPECT_FALSE(Has(stats.out, "2024-14") || Has(stats.out, "2024-05-01")) << stats.out;

    // The rebuilt totals count neither, so only the two events are left for the check to list.
    EXPECT_EQ(Repair(folder).code, EXIT_REFUSED);
    const CommandRun after = Check(folder);
    EXPECT_EQ(after.out.find("wrong"), std::string::npos) << after.out;
    EXPECT_TRUE(Has(after.out, "impossible event (601, 124, 4, 18, 1, 1)")) << after.out;
}

TEST(LogSafetyTest, NoOtherPathToTheTableLetsASecondWriterIn) {
    const LogFolder real;
    real.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    const TemporaryDirectory other;
    fs::create_symlink(real / "JOGTABLE.db", other / "JOGTABLE.db");
    const pb::InstanceCheck running = pb::CheckPreviousInstance(real.Path() + "/");
    ASSERT_TRUE(running.lock.IsHeld());
    const CommandRun repair = RunCommand(
        [&](CommandStreams streams) { return RepairCommand(other.Path().string(), streams); });
    EXPECT_EQ(repair.code, EXIT_USAGE);
    EXPECT_TRUE(Has(repair.err, "Pace Book is open")) << repair.err;

    // A hard link shares no folder with the table: the table file's own lock keeps it out.
    const LogFolder shared;
    shared.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    const TemporaryDirectory linked;
    fs::create_hard_link(shared / "JOGTABLE.db", linked / "JOGTABLE.db");
    const std::vector<std::string> tables = {shared / "JOGTABLE.db"};
    const pb::InstanceCheck open = pb::CheckTablesInstance(shared.Path() + "/", tables);
    ASSERT_TRUE(open.lock.IsHeld()) << (open.lockError ? open.lockError->message : "");
    const CommandRun repaired = RunCommand(
        [&](CommandStreams streams) { return RepairCommand(linked.Path().string(), streams); });
    EXPECT_EQ(repaired.code, EXIT_USAGE);
    EXPECT_TRUE(Has(repaired.err, "Pace Book is open")) << repaired.err;

    const LogFolder folder;
    fs::create_directory(folder / "pacebook.lock");
    const CommandRun blocked = Repair(folder);
    EXPECT_EQ(blocked.code, EXIT_USAGE);
    EXPECT_TRUE(Has(blocked.err, "is not a plain file")) << blocked.err;
}

// A folder of its own JOGTABLE.db whose JOGUSER.db leads to the limits table of a folder Pace Book
// has open: an import writes the last run there, so it must meet the program's lock.
TEST(LogSafetyTest, AnImportMeetsTheLockOfALinkedLimitsTable) {
    const LogFolder open;
    const std::vector<std::string> tables = {open / "JOGTABLE.db", open / "JOGUSER.db"};
    const pb::InstanceCheck running = pb::CheckTablesInstance(open.Path() + "/", tables);
    ASSERT_TRUE(running.lock.IsHeld()) << (running.lockError ? running.lockError->message : "");
    for (const bool isHardLink : {false, true}) {
        const LogFolder other;
        fs::remove(other / "JOGUSER.db");
        if (isHardLink) {
            fs::create_hard_link(open / "JOGUSER.db", other / "JOGUSER.db");
        } else {
            fs::create_symlink(open / "JOGUSER.db", other / "JOGUSER.db");
        }
        const CommandRun import = Import(other, {{FixturePath("two-laps.tcx")}});
        EXPECT_EQ(import.code, EXIT_USAGE) << isHardLink << import.out;
        EXPECT_TRUE(Has(import.err, "Pace Book is open")) << import.err;
        // The folder named is the one given; the program may be open on another one.
        EXPECT_TRUE(Has(import.err, "or in a folder linked to them")) << import.err;
        EXPECT_TRUE(other.Events().empty());
    }
}

TEST(LogSafetyTest, AnExportShownOnATerminalSendsNoControlCharacters) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    ExecuteSql(folder / "JOGTABLE.db",
               "UPDATE JOGTABLE SET JOGEROUT = char(27) || ']0;owned' || char(7) "
               "WHERE JOGETYPE = 601");
    const std::string shown = ShownOnATerminal({"--dir", folder.Path(), "export"});
    EXPECT_TRUE(Has(shown, "2024-03-05")) << shown;
    EXPECT_TRUE(Has(shown, "^[]0;owned^G")) << shown;
    EXPECT_FALSE(Has(shown, "\x1b") || Has(shown, "^M")) << shown;

    // Into a pipe or a file the runs stay as they are.
    const std::string file = folder / "runs.csv";
    EXPECT_EQ(Export(folder, file).code, EXIT_DONE);
    EXPECT_TRUE(Has(Contents(file), "\x1b]0;owned\x07"));
}

TEST(LogSafetyTest, ControlCharactersAreShownNotSent) {
    std::ostringstream target;
    EscapingStream shown(target);
    shown << "route \x1b]0;owned\x07 done\r\n\tend \x7f \xc2\x9b"
             "2J caf\xc3\xa9 \xc2\xa2";
    shown.flush();
    EXPECT_EQ(target.str(), "route ^[]0;owned^G done^M\n\tend ^? \\x9B2J caf\xc3\xa9 \xc2\xa2");
}

TEST(LogSafetyTest, ACsvShownOnATerminalKeepsItsLineEndsOnly) {
    std::ostringstream target;
    EscapingStream shown(target, true);
    shown << "a,b\r\nc\rover\r\r\n\xc2\r\n\r";
    shown.flush();
    EXPECT_EQ(target.str(), "a,b\r\nc^Mover^M\r\n\xc2\r\n^M");
}

TEST(LogSafetyTest, RunsAreHeldToTheBoundsOfTheScreens) {
    const auto fault = [](double seconds, double miles, std::string route = "Park") {
        const LogDay day = DateOfFile({2024, 5, 1});
        ::Run run{day.year, day.month, day.day, seconds, miles, std::move(route), "", "test"};
        return RunFault(run).value_or("");
    };
    EXPECT_EQ(fault(1800.0, 0.0), "");
    EXPECT_EQ(fault(0.0, 3.0), "");
    EXPECT_EQ(fault(1800.0, 1e-300), "the distance is under 0.001 mile");
    EXPECT_EQ(fault(-1700.0, 2.0), "the time is below 0");
    EXPECT_EQ(fault(1800.0, 3.0, "Elevenchars"), "the route has 11 characters; at most 10 fit");
}

// What the screens would show as U+FFFD is refused, not stored: every malformed form of UTF-8.
TEST(LogSafetyTest, ARouteThatIsNotUtf8IsRefused) {
    const auto fault = [](std::string route) {
        const LogDay day = DateOfFile({2024, 5, 1});
        ::Run run{day.year, day.month, day.day, 1800.0, 3.0, std::move(route), "", "test"};
        return RunFault(run).value_or("");
    };
    EXPECT_EQ(fault("Caf\xC3\xA9"), "");
    EXPECT_EQ(fault("\xEF\xBF\xBD"), ""); // U+FFFD written out is a character like any other
    EXPECT_EQ(fault("\xF0\x9F\x8F\x83"), "");
    for (const char* malformed : {"Caf\xC3", "\xA9", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80", "\xFF"}) {
        EXPECT_EQ(fault(malformed), "the route is not UTF-8 text") << malformed;
    }
}

TEST(LogSafetyTest, RunsAreHeldToTheYearsAndDaysOfTheCalendar) {
    const auto fault = [](const CalendarDate& date) {
        const LogDay day = DateOfFile(date);
        const ::Run run{day.year, day.month, day.day, 1800.0, 3.0, "Park", "", "test"};
        return RunFault(run).value_or("");
    };
    EXPECT_EQ(fault({1900, 1, 1}), "");
    EXPECT_EQ(fault({2099, 12, 31}), "");
    EXPECT_EQ(fault({1899, 12, 31}), "the year 1899 is outside 1900 to 2099");
    EXPECT_EQ(fault({2100, 1, 1}), "the year 2100 is outside 1900 to 2099");
    EXPECT_EQ(fault({2024, 2, 29}), "");
    EXPECT_EQ(fault({2023, 2, 29}), "there is no such day");
    EXPECT_EQ(fault({1900, 2, 29}), "there is no such day");
    EXPECT_EQ(fault({2024, 13, 1}), "there is no such day");
}

} // namespace
