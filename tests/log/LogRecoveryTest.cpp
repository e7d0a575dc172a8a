// What the companion does with a log that a crash, a cut-short first start or another program
// left in a state no screen makes: a JOGUSER.db an import cannot write to, a key met twice in a
// damaged table, texts and figures no screen stores, and the log's own files named as an
// export's.

#include "store/LimitsDefaults.h"
#include "store/TotalsRebuild.h"
#include "tests/log/LogTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

CommandRun Export(const LogFolder& folder, const std::string& file,
                  ExportFormat format = ExportFormat::Csv, bool salvages = false) {
    return RunCommand([&](CommandStreams streams) {
        return ExportCommand(folder.Path(), {format, file, salvages}, streams);
    });
}

CommandRun Check(const LogFolder& folder) {
    return RunCommand([&](CommandStreams streams) { return CheckCommand(folder.Path(), streams); });
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string OneRunCsv(const LogFolder& folder) {
    const std::string file = folder / "runs.csv";
    WriteFileBytes(file, "date,duration,distance\n2024-03-05,1800,3 mi\n");
    return file;
}

std::string LimitsRows(const LogFolder& folder) {
    return QuerySql(folder / "JOGUSER.db",
                    "SELECT group_concat(JOGUTYPE || ':' || JOGUTIME1 || ':' || JOGUTIME10 || ':' "
                    "|| JOGUDIST1 || ':' || JOGUDIST2 || ':' || JOGUDIST10, ' ') FROM "
                    "(SELECT * FROM JOGUSER ORDER BY JOGUTYPE)");
}

// The rows of a first start, with the last run of the CSV's run.
std::string FirstStartRowsWithLastRun() {
    std::string rows;
    for (const LimitsRecord& row : DefaultLimitsRows()) {
        const bool isPace = row.type == PACE_LIMITS_ROW;
        const auto real = [](double value) {
            std::string text = std::to_string(value);
            text.erase(text.find_last_not_of('0') + 1);
            return text.back() == '.' ? text + "0" : text;
        };
        rows += (rows.empty() ? "" : " ") + std::to_string(row.type) + ":" +
                std::to_string(row.times[0]) + ":" + std::to_string(row.times[9]) + ":" +
                real(isPace ? 1800.0 : row.distances[0]) + ":" +
                real(isPace ? 3.0 : row.distances[1]) + ":" + real(row.distances[9]);
    }
    return rows;
}

CommandRun Repair(const LogFolder& folder) {
    return RunCommand(
        [&](CommandStreams streams) { return RepairCommand(folder.Path(), streams); });
}

CommandRun Backup(const LogFolder& folder, const std::string& destination, bool salvages) {
    return RunCommand([&](CommandStreams streams) {
        return BackupCommand(folder.Path(), destination, streams, salvages);
    });
}

// A log of 5,000 runs whose first day, 2 January 1930, holds run 1 twice (1800 s and 1200 s)
// and a run 2, with its totals; then two leaf pages among the later runs damaged. A key met
// twice is what a damaged file can hold and no sound one: the table is made with a wider key
// for the two to go in, and its schema then given the real key.
void BuildDamagedLogWithARepeatedKey(const LogFolder& folder) {
    const std::string file = folder / "JOGTABLE.db";
    const std::string schema =
        QuerySql(file, "SELECT sql FROM sqlite_schema WHERE name = 'JOGTABLE'");
    const std::string realKey = "\"JOGENUM\"))";
    ASSERT_NE(schema.find(realKey), std::string::npos) << schema;
    std::string wider = schema;
    wider.replace(wider.find(realKey), realKey.size(), "\"JOGENUM\", \"JOGEFLAG\"))");
    ExecuteSql(file,
               "DROP TABLE JOGTABLE;" + wider +
                   ";INSERT INTO JOGTABLE VALUES (601, 30, 0, 1, 2, 1, 0, 1800, 3.0, 'First', ''),"
                   " (601, 30, 0, 1, 2, 1, 1, 1200, 2.0, 'Second', ''),"
                   " (601, 30, 0, 1, 2, 2, 0, 600, 1.0, 'Third', '');"
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999),"
                   " d(i, day) AS (SELECT i, date('1950-01-01', '+' || i || ' days') FROM n)"
                   " INSERT INTO JOGTABLE SELECT 601, strftime('%Y', day) - 1900,"
                   " strftime('%m', day) - 1, strftime('%W', day) + 1, strftime('%d', day) + 0,"
                   " 1, 0, 1800, 3.0, 'Park', '' FROM d");
    ExecuteSql(file, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + schema +
                         "' WHERE name = 'JOGTABLE'");
    {
        const EngineSession engine;
        StoreStatus store;
        ASSERT_EQ(OpenStore(store, folder.directory), 0) << store.messageText;
        ASSERT_TRUE(RebuildTotals(store).outcome.IsOk());
        StoreCommand(EVENT_TABLE, STORE_CLOSE, store);
        StoreCommand(LIMITS_TABLE, STORE_CLOSE, store);
    }
    DamageTwoLeafPages(file, "JOGTABLE");
}

// The runs of 2 January 1930 as "number:seconds:route".
std::vector<std::string> FirstDay(const std::string& file) {
    std::vector<std::string> runs;
    const std::string all = QuerySql(
        file, "SELECT group_concat(JOGENUM || ':' || CAST(JOGESEC AS INTEGER) || ':' || JOGEROUT, "
              "' ') FROM (SELECT * FROM JOGTABLE WHERE JOGETYPE = 601 AND JOGEYEAR = 30 ORDER BY "
              "JOGENUM)");
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find(' ', start), all.size());
        runs.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return runs;
}

} // namespace

// A salvage keeps every run it can read: of two runs under one key the second takes the next
// free number of its day, and the runner is told.
TEST(LogRecoveryTest, ASalvageKeepsBothRunsOfAKeyMetTwice) {
    const std::vector<std::string> bothKept = {"1:1800:First", "2:600:Third", "3:1200:Second"};
    const std::string said = "run 1 of 1930-01-02 was in the log twice: the second (1200 s, "
                             "2.000 mi) is kept as run 3 of its day";
    {
        const LogFolder folder;
        BuildDamagedLogWithARepeatedKey(folder);
        const TemporaryDirectory destination("pacebook-backup");
        const CommandRun backup = Backup(folder, destination.Path().string(), true);
        EXPECT_NE(backup.code, EXIT_USAGE) << backup.err;
        EXPECT_TRUE(Has(backup.err, said)) << backup.err;
        EXPECT_EQ(FirstDay(destination / "JOGTABLE.db"), bothKept);
    }
    const LogFolder folder;
    BuildDamagedLogWithARepeatedKey(folder);
    const CommandRun repair = Repair(folder);
    EXPECT_NE(repair.code, EXIT_USAGE) << repair.err;
    EXPECT_TRUE(Has(repair.out, said)) << repair.out;
    EXPECT_EQ(FirstDay(folder / "JOGTABLE.db"), bothKept);
    EXPECT_EQ(Check(folder).code, EXIT_DONE) << Check(folder).out;
}

// The import ends by writing the summary's last run into JOGUSER.db: one that cannot take it is
// refused before a run is written, and one a first start left without its rows gets them.
TEST(LogRecoveryTest, AnImportChecksJoguserBeforeItWritesAnything) {
    {
        const LogFolder folder;
        ExecuteSql(folder / "JOGUSER.db",
                   "CREATE TRIGGER spy AFTER UPDATE ON JOGUSER BEGIN SELECT 1; END");
        const CommandRun run = Import(folder, {{OneRunCsv(folder)}});
        EXPECT_EQ(run.code, EXIT_USAGE);
        EXPECT_TRUE(Has(run.err, "trigger \"spy\"")) << run.err;
        EXPECT_TRUE(Has(run.err, "nothing was imported")) << run.err;
        EXPECT_FALSE(Has(run.err, "but")) << run.err;
        EXPECT_TRUE(folder.Events().empty());
    }
    {
        const LogFolder folder;
        fs::remove(folder / "JOGUSER.db");
        ASSERT_EQ(mkfifo((folder / "JOGUSER.db").c_str(), 0600), 0);
        const CommandRun run = Import(folder, {{OneRunCsv(folder)}});
        EXPECT_EQ(run.code, EXIT_USAGE);
        EXPECT_TRUE(Has(run.err, "a FIFO (named pipe), not a table file")) << run.err;
        EXPECT_TRUE(folder.Events().empty());
    }
    {
        const LogFolder folder;
        WriteFileBytes(folder / "JOGUSER.db", std::string(8192, 'x'));
        const CommandRun run = Import(folder, {{OneRunCsv(folder)}});
        EXPECT_EQ(run.code, EXIT_USAGE);
        EXPECT_TRUE(Has(run.err, "JOGUSER.db cannot take the summary's last run")) << run.err;
        EXPECT_TRUE(folder.Events().empty());
    }
    for (const bool isMissing : {false, true}) {
        // A first start ended before the notice was accepted: the table is there, its rows not.
        const LogFolder folder;
        if (isMissing) {
            fs::remove(folder / "JOGUSER.db");
        }
        const CommandRun run = Import(folder, {{OneRunCsv(folder)}});
        EXPECT_EQ(run.code, EXIT_DONE) << run.err;
        EXPECT_TRUE(Has(run.out, isMissing ? "with the default limits, as Pace Book's first start"
                                           : "lacked 7 of its rows"))
            << run.out;
        EXPECT_TRUE(Has(run.out, "the summary's last run is now 2024-03-05")) << run.out;
        EXPECT_EQ(LimitsRows(folder), FirstStartRowsWithLastRun());
        EXPECT_EQ(folder.Events().size(), 1u);
    }
}

// A repair's copy has a name no other copy had, also for repairs within one second, and it stays
// among the three kept whatever the other copies' names say of their time.
TEST(LogRecoveryTest, ARepairKeepsTheCopyItJustMadeUnderANameOfItsOwn) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    const auto copyOf = [](const CommandRun& run) {
        const std::string said = "copied the table to ";
        const size_t at = run.out.find(said);
        return at == std::string::npos
                   ? std::string()
                   : run.out.substr(at + said.size(), run.out.find('\n', at) - at - said.size());
    };
    std::vector<std::string> made;
    for (int repair = 0; repair < 5; ++repair) {
        const CommandRun run = Repair(folder);
        ASSERT_EQ(run.code, EXIT_DONE) << run.err;
        made.push_back(copyOf(run));
        EXPECT_TRUE(fs::exists(made.back())) << run.out;
        EXPECT_FALSE(Has(run.out, "removed the older copy " + made.back() + "\n")) << run.out;
    }
    std::vector<std::string> distinct = made;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::string> kept = FilesStartingWith(folder, "JOGTABLE.db.before-repair-");
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> newest(made.end() - 3, made.end());
    std::sort(newest.begin(), newest.end());
    EXPECT_EQ(kept, newest);

    // Copies stamped later than now (a clock put back): the one just made stays all the same.
    for (const char* stamp : {"99991231-235959", "99991231-235959-2", "99991231-235959-3"}) {
        WriteFileBytes(folder / ("JOGTABLE.db.before-repair-" + std::string(stamp)), "x");
    }
    const CommandRun run = Repair(folder);
    ASSERT_EQ(run.code, EXIT_DONE) << run.err;
    kept = FilesStartingWith(folder, "JOGTABLE.db.before-repair-");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{
                        copyOf(run), folder / "JOGTABLE.db.before-repair-99991231-235959-2",
                        folder / "JOGTABLE.db.before-repair-99991231-235959-3"}))
        << run.out;
}

// An export never writes onto a file of the log, there or still to come, by any path to it.
TEST(LogRecoveryTest, AnExportNeverWritesOntoAFileOfTheLog) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    WriteFileBytes(folder / "pacebook-imported.txt", "0123abcd\n");
    WriteFileBytes(folder / "pacebook.lock", "");
    WriteFileBytes(folder / "JOGTABLE.db.before-repair-20240101-000000", "copy");
    WriteFileBytes(folder / "JOGTABLE.db.damaged-20240101-000000", "damaged");
    const TemporaryDirectory elsewhere("pacebook-elsewhere");
    fs::create_directory_symlink(folder.Path(), elsewhere / "alias");
    fs::create_hard_link(folder / "pacebook-imported.txt", folder / "imported.csv");
    const std::string alias = (elsewhere / "alias") + "/";
    const std::vector<std::string> ofTheLog = {
        folder / "pacebook-imported.txt",
        folder / "pacebook.lock",
        folder / "JOGTABLE.db-wal",
        folder / "JOGTABLE.db-shm",
        folder / "JOGTABLE.db-journal",
        folder / "JOGUSER.db-wal",
        folder / "JOGUSER.db-journal",
        folder / "JOGTABLE.db.before-repair-20240101-000000",
        folder / "JOGTABLE.db.damaged-20240101-000000",
        folder / "imported.csv",
        alias + "pacebook-imported.txt",
        alias + "JOGTABLE.db-wal",
        alias + "JOGUSER.db-journal",
    };
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        before[entry.path().filename()] = ReadFileBytes(entry.path());
    }
    for (const std::string& target : ofTheLog) {
        for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json}) {
            const CommandRun refused = Export(folder, target, format);
            EXPECT_EQ(refused.code, EXIT_USAGE) << target;
            EXPECT_TRUE(Has(refused.err, "nothing was exported")) << refused.err;
        }
    }
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        after[entry.path().filename()] = ReadFileBytes(entry.path());
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(Check(folder).code, EXIT_DONE) << Check(folder).err;
    // Other names in the folder are the runner's to take.
    EXPECT_EQ(Export(folder, folder / "JOGTABLE.csv").code, EXIT_DONE);
}

// Whatever bytes another program put in a text, an export is UTF-8 (and so its JSON is JSON):
// each byte of no well-formed sequence becomes U+FFFD, and the runner is told how many.
TEST(LogRecoveryTest, AnExportIsUtf8WhateverTheTableHolds) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1), MakeEvent(124, 2, 6, 1800.0, 3.1),
                   MakeEvent(124, 2, 7, 1800.0, 3.1)});
    // A stray byte, a surrogate, a sequence cut short; and a text that is UTF-8, left as it is.
    ExecuteSql(folder / "JOGTABLE.db",
               "UPDATE JOGTABLE SET JOGEROUT = 'P' || X'FF' || 'rk', JOGEDESC = X'EDA080' "
               "WHERE JOGETYPE = 601 AND JOGEDAY = 5;"
               "UPDATE JOGTABLE SET JOGEROUT = 'Zürich', JOGEDESC = 'caf' || X'C3' "
               "WHERE JOGETYPE = 601 AND JOGEDAY = 6");
    const std::string fffd = "\xEF\xBF\xBD";
    for (const ExportFormat format : {ExportFormat::Json, ExportFormat::Csv}) {
        const std::string file = folder / "runs.out";
        const CommandRun run = Export(folder, file, format);
        EXPECT_EQ(run.code, EXIT_DONE) << run.err;
        EXPECT_TRUE(Has(run.out, "exported 3 runs to " + file +
                                     " (5 bytes of their texts that were not UTF-8 written as "
                                     "U+FFFD)"))
            << run.out;
        EXPECT_TRUE(Has(run.err, "5 bytes of the routes and descriptions were not UTF-8"))
            << run.err;
        const std::string text = ReadFileBytes(file);
        if (format == ExportFormat::Json) {
            EXPECT_TRUE(Has(text, "\"route\": \"P" + fffd + "rk\", \"description\": \"" + fffd +
                                      fffd + fffd + "\"}"))
                << text;
            EXPECT_TRUE(Has(text, "\"route\": \"Zürich\", \"description\": \"caf" + fffd + "\"}"))
                << text;
        } else {
            EXPECT_TRUE(Has(text, ",P" + fffd + "rk," + fffd + fffd + fffd + "\r\n")) << text;
            EXPECT_TRUE(Has(text, ",Zürich,caf" + fffd + "\r\n")) << text;
        }
    }
}

// A figure another program stored as a text is no figure of 0: export and stats refuse it as an
// impossible event, and the check lists it.
TEST(LogRecoveryTest, AFigureThatIsNoNumberIsAnImpossibleEvent) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1), MakeEvent(124, 2, 6, 1200.0, 2.0)});
    ExecuteSql(folder / "JOGTABLE.db",
               "UPDATE JOGTABLE SET JOGEMILE = 'abc' WHERE JOGETYPE = 601 AND JOGEDAY = 5");
    const CommandRun exported = Export(folder, folder / "runs.csv");
    EXPECT_EQ(exported.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(exported.err, "nothing was exported: 1 events")) << exported.err;
    EXPECT_TRUE(Has(exported.err, "2024/3/5 #1")) << exported.err;
    EXPECT_FALSE(fs::exists(folder / "runs.csv"));
    const CommandRun check = Check(folder);
    EXPECT_EQ(check.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(check.out, "impossible event (601, 124, 2, 10, 5, 1): count 0, 1800.000000 "
                               "seconds, no number of miles"))
        << check.out;
    const CommandRun salvaged = Export(folder, folder / "runs.csv", ExportFormat::Csv, true);
    EXPECT_EQ(salvaged.code, EXIT_REFUSED);
    EXPECT_TRUE(Has(salvaged.out, "exported 1 runs")) << salvaged.out;
}

// A backup into a folder that holds a copy says what that copy is: the half a stopped backup
// left is no backup, and the runner is told how to go on.
TEST(LogRecoveryTest, ABackupAfterOneThatWasStoppedSaysTheCopyThereIsIncomplete) {
    const LogFolder folder;
    folder.Insert({MakeEvent(124, 2, 5, 1800.0, 3.1)});
    const TemporaryDirectory destination("pacebook-backup");
    // Stopped after the first table was in place, while the second was being copied.
    fs::copy_file(folder / "JOGTABLE.db", destination / "JOGTABLE.db");
    WriteFileBytes(destination / "JOGUSER.db.partial", "half");
    const CommandRun retried = Backup(folder, destination.Path().string(), false);
    EXPECT_EQ(retried.code, EXIT_USAGE);
    EXPECT_TRUE(Has(retried.err, "is incomplete: it holds JOGTABLE.db but not JOGUSER.db"))
        << retried.err;
    EXPECT_TRUE(Has(retried.err, "Remove " + (destination / "JOGTABLE.db"))) << retried.err;
    EXPECT_FALSE(Has(retried.err, "The table file already exists")) << retried.err;

    fs::remove(destination / "JOGTABLE.db");
    EXPECT_EQ(Backup(folder, destination.Path().string(), false).code, EXIT_DONE);
    const CommandRun again = Backup(folder, destination.Path().string(), false);
    EXPECT_EQ(again.code, EXIT_USAGE);
    EXPECT_TRUE(Has(again.err, "already holds a copy of the log (JOGTABLE.db and JOGUSER.db)"))
        << again.err;
}
