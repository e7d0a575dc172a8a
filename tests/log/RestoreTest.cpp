// pacebook-log restore: a backup put back in place of the log, checked first, the old tables
// kept, and a crash at any step leaving the old pair of tables or the backup's, never a mix, for
// whatever opens them next.

#include "log/logfiles/WriteLock.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/FileFaults.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

constexpr int32_t LAST_RUN_ROW = 657;

// Writes the limits row that keeps the last run, so the two tables of a folder can be told apart.
void SaveLastRun(const LogFolder& folder, int32_t seconds) {
    EngineSession session;
    StoreStatus status;
    ASSERT_EQ(OpenStore(status, folder.directory), 0) << status.messageText;
    LimitsRecord row;
    row.type = LAST_RUN_ROW;
    row.times[1] = seconds;
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, row), 0) << status.messageText;
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
}

// The last run's seconds as JOGUSER.db holds it; -1 when it cannot be read.
int32_t LastRun(const LogFolder& folder) {
    EngineSession session;
    StoreStatus status;
    if (OpenStore(status, folder.directory) != 0) {
        return -1;
    }
    LimitsRecord row;
    row.type = LAST_RUN_ROW;
    const bool isRead = StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, row) == 0;
    StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
    return isRead ? row.times[1] : -1;
}

CommandRun Restore(
    const LogFolder& folder, const std::string& backup,
    const RestoreStep& step = [](std::string_view) {}) {
    return RunCommand([&](CommandStreams streams) {
        return RestoreCommand(folder.Path(), backup, streams, step);
    });
}

CommandRun Backup(const LogFolder& folder, const std::string& destination) {
    return RunCommand(
        [&](CommandStreams streams) { return BackupCommand(folder.Path(), destination, streams); });
}

// A log of five runs whose backup holds its first three, and a last run of its own in each.
struct LogAndBackup {
    LogFolder log;
    TemporaryDirectory place;
    std::string backup = place / "backup";

    LogAndBackup() {
        log.Insert({MakeEvent(124, 2, 1, 1800, 3.1), MakeEvent(124, 2, 2, 1500, 2.5),
                    MakeEvent(124, 2, 3, 2400, 4.0)});
        SaveLastRun(log, 2400);
        const CommandRun made = Backup(log, backup);
        EXPECT_EQ(made.code, EXIT_DONE) << made.err;
        SaveLastRun(log, 3600);
        // The log's last session was cut short: its last two runs are still in its write-ahead
        // log, which belongs to it.
        InsertAndDie(log, {MakeEvent(124, 2, 4, 1200, 2.0), MakeEvent(124, 2, 5, 3600, 6.2)});
    }
};

TEST(RestoreTest, PutsTheBackupInPlaceKeepsTheOldTablesAndSaysWhatItDid) {
    LogAndBackup given;
    const CommandRun restored = Restore(given.log, given.backup);

    EXPECT_EQ(restored.code, EXIT_DONE) << restored.out << restored.err;
    EXPECT_TRUE(Has(restored.out, "checked the backup " + given.backup + ": 3 runs"))
        << restored.out;
    EXPECT_TRUE(Has(restored.out, "3 runs")) << restored.out;
    EXPECT_TRUE(Has(restored.out, "kept the table it replaces as")) << restored.out;
    EXPECT_TRUE(Has(restored.out, "put the backup in place")) << restored.out;
    EXPECT_EQ(given.log.Events().size(), 3u);
    EXPECT_EQ(LastRun(given.log), 2400);
    {
        EngineSession session;
        EXPECT_TRUE(TotalsMatchEvents(given.log.directory));
    }
    // The kept copy holds what the old log's write-ahead log held, which went along with it.
    std::vector<std::string> kept = FilesStartingWith(given.log, "JOGTABLE.db.before-restore-");
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(kept[1].ends_with("-shm") && kept[2].ends_with("-wal"));
    EXPECT_FALSE(fs::exists(given.log / "JOGTABLE.db-wal"));
    EXPECT_EQ(QuerySql(kept.front(), "SELECT count(*) FROM JOGTABLE WHERE JOGETYPE = 601"), "5");
    EXPECT_FALSE(FilesStartingWith(given.log, "JOGUSER.db.before-restore-").empty());
    EXPECT_TRUE(FilesStartingWith(given.log, ".pacebook-").empty());
    EXPECT_TRUE(FilesStartingWith(given.log, "pacebook.restore").empty());

    // A single kept copy (as repair keeps them too) goes back as JOGTABLE.db alone.
    const CommandRun undone = Restore(given.log, kept.front());
    EXPECT_EQ(undone.code, EXIT_DONE) << undone.out << undone.err;
    EXPECT_EQ(given.log.Events().size(), 5u);
    EXPECT_EQ(LastRun(given.log), 2400);
    EXPECT_TRUE(Has(undone.out, "the limits are as they were")) << undone.out;
    EXPECT_TRUE(FilesStartingWith(given.log, ".pacebook-").empty());
}

TEST(RestoreTest, ABackupThatFailsItsCheckChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::string& backup)> spoil;
        const char* said;
        int code;
    };
    const std::vector<Case> cases = {
        {"no JOGTABLE.db", [](const std::string& backup) { fs::remove(backup + "/JOGTABLE.db"); },
         "there is no JOGTABLE.db", EXIT_USAGE},
        {"not a table",
         [](const std::string& backup) {
             std::ofstream(backup + "/JOGTABLE.db", std::ios::trunc) << "not a table at all";
         },
         "cannot be put back", EXIT_REFUSED},
        {"totals that disagree",
         [](const std::string& backup) {
             ExecuteSql(backup + "/JOGTABLE.db",
                        "UPDATE JOGTABLE SET JOGESEC = 1 WHERE JOGETYPE = 606");
         },
         "do not agree with its runs", EXIT_REFUSED},
    };
    for (const Case& c : cases) {
        LogAndBackup given;
        c.spoil(given.backup);
        const CommandRun restored = Restore(given.log, given.backup);
        EXPECT_EQ(restored.code, c.code) << c.what;
        EXPECT_TRUE(Has(restored.err, "nothing was changed")) << c.what << ": " << restored.err;
        EXPECT_TRUE(Has(restored.err, c.said)) << c.what << ": " << restored.err;
        EXPECT_EQ(given.log.Events().size(), 5u) << c.what;
        EXPECT_TRUE(FilesStartingWith(given.log, "JOGTABLE.db.before-restore-").empty());
    }
}

TEST(RestoreTest, IsRefusedWhilePaceBookIsOpen) {
    LogAndBackup given;
    const std::vector<std::string> files = {given.log / "JOGTABLE.db", given.log / "JOGUSER.db"};
    const pb::InstanceCheck program =
        pb::CheckTablesInstance(given.log.Path() + "/", files, pb::PROGRAM_LOCK_HOLDER);
    ASSERT_TRUE(program.lock.IsHeld());
    const CommandRun restored = Restore(given.log, given.backup);
    EXPECT_EQ(restored.code, EXIT_USAGE);
    EXPECT_TRUE(Has(restored.err, "Pace Book is open")) << restored.err;
    EXPECT_EQ(given.log.Events().size(), 5u);
}

// Runs the restore in a child process that ends at `step` as a kill -9 would end it: no
// destructor runs, the lock goes with the process. False when the restore never came to it.
bool RestoreAndDieAt(const LogAndBackup& given, const std::string& step) {
    const pid_t child = fork();
    if (child == 0) {
        Restore(given.log, given.backup, [&](std::string_view done) {
            if (done == step) {
                _exit(9);
            }
        });
        _exit(0);
    }
    int waited = 0;
    return waitpid(child, &waited, 0) == child && WIFEXITED(waited) && WEXITSTATUS(waited) == 9;
}

// The steps of a restore, and whether a crash after each leaves the backup's pair for the next
// opener to find (its record was written) or the old pair.
struct CrashStep {
    const char* step;
    bool isBackupsPair;
};
const std::vector<CrashStep> CRASH_STEPS = {
    {"locked", false},    {"copied", false},         {"kept", false},
    {"recorded", true},   {"placed JOGTABLE", true}, {"placed JOGUSER", true},
    {"logs moved", true}, {"scratch removed", true},
};

constexpr std::string_view FINISHED_WORDS = "A restore of a backup was cut short, and it is "
                                            "finished now";

// After a crash at any step, the next command to open the tables finishes a restore whose record
// was written, and says so, before it opens anything: it meets the old log (5 runs, last run
// 3600 s) or the backup (3 runs, 2400 s), never the runs of one with the limits of the other.
TEST(RestoreTest, ACrashAtAnyStepLeavesTheNextCommandTheOldPairOrTheBackupsNeverAMix) {
    for (const CrashStep& crash : CRASH_STEPS) {
        LogAndBackup given;
        EXPECT_TRUE(RestoreAndDieAt(given, crash.step)) << crash.step << " was never reached";

        const CommandRun check = RunCommand(
            [&](CommandStreams streams) { return CheckCommand(given.log.Path(), streams); });
        EXPECT_EQ(check.code, EXIT_DONE) << crash.step << ": " << check.out << check.err;
        EXPECT_EQ(Has(check.err, std::string(FINISHED_WORDS)), crash.isBackupsPair)
            << crash.step << ": " << check.err;
        using Pair = std::pair<size_t, int32_t>; // runs, last run's seconds
        const Pair met = {given.log.Events().size(), LastRun(given.log)};
        const Pair expected = crash.isBackupsPair ? Pair{3u, 2400} : Pair{5u, 3600};
        EXPECT_EQ(met, expected) << crash.step;
        EXPECT_FALSE(fs::exists(given.log / "pacebook.restore")) << crash.step;
        if (crash.isBackupsPair) {
            // The old log's write-ahead log went with its kept copy, not into the backup's table.
            EXPECT_FALSE(fs::exists(given.log / "JOGTABLE.db-wal")) << crash.step;
            EXPECT_TRUE(FilesStartingWith(given.log, ".pacebook-restore-").empty()) << crash.step;
        }
    }
}

// A restore that meets what a crashed one left says so: the record it finishes, or the scratch
// folder of one that stopped before it changed anything; and then does its own work.
TEST(RestoreTest, ARestoreAfterACrashSaysWhatTheCrashedOneLeftAndFinishesItsOwnWork) {
    for (const CrashStep& crash : CRASH_STEPS) {
        LogAndBackup given;
        EXPECT_TRUE(RestoreAndDieAt(given, crash.step)) << crash.step << " was never reached";
        const bool leftScratch = !crash.isBackupsPair && std::string_view(crash.step) != "locked";

        const CommandRun again = Restore(given.log, given.backup);
        EXPECT_EQ(again.code, EXIT_DONE) << crash.step << ": " << again.out << again.err;
        EXPECT_EQ(Has(again.out, std::string(FINISHED_WORDS)), crash.isBackupsPair)
            << crash.step << ": " << again.out;
        EXPECT_EQ(Has(again.out, "left by a restore that was cut short"), leftScratch)
            << crash.step << ": " << again.out;
        EXPECT_EQ(given.log.Events().size(), 3u) << crash.step;
        EXPECT_EQ(LastRun(given.log), 2400) << crash.step;
        EXPECT_TRUE(FilesStartingWith(given.log, ".pacebook-").empty()) << crash.step;
        EXPECT_FALSE(fs::exists(given.log / "pacebook.restore")) << crash.step;
    }
}

// The device and inode of a file, as a restore's record gives them.
std::string IdentityOf(const std::string& file) {
    struct stat info {};
    EXPECT_EQ(lstat(file.c_str(), &info), 0) << file;
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
}

// A record whose text is read back from the folder as anything else outside the program is.
void WriteRecord(const LogFolder& log, const std::string& lines) {
    std::ofstream(log / "pacebook.restore") << "pacebook-restore 1\n" << lines;
}

// A record planted or spoilt by another hand moves nothing, least of all a file from outside the
// tables' folder into it; the command says what is wrong with it and opens neither table.
TEST(RestoreTest, ARecordThatIsNotARestoresMovesNothingAndIsSaid) {
    struct Case {
        const char* what;
        std::function<void(const LogFolder& log, const std::string& outside)> plant;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a scratch folder outside",
         [](const LogFolder& log, const std::string& outside) {
             WriteRecord(log, "scratch ../" + fs::path(outside).filename().string() +
                                  "\ntable JOGTABLE " + IdentityOf(outside + "/JOGTABLE.db") +
                                  " -\nend\n");
         },
         "is not one a restore makes"},
        {"a scratch folder that is a link to another folder",
         [](const LogFolder& log, const std::string& outside) {
             fs::create_directory_symlink(outside, log / ".pacebook-restore-Ab12Cd");
             WriteRecord(log, "scratch .pacebook-restore-Ab12Cd\ntable JOGTABLE " +
                                  IdentityOf(outside + "/JOGTABLE.db") + " -\nend\n");
         },
         "is not the folder a restore made"},
        {"a table of another name",
         [](const LogFolder& log, const std::string&) {
             WriteRecord(log, "scratch .pacebook-restore-Ab12Cd\ntable ../JOGTABLE 1 2 -\nend\n");
         },
         "which is not one of the tables"},
        {"a kept name outside the folder",
         [](const LogFolder& log, const std::string&) {
             WriteRecord(log, "scratch .pacebook-restore-Ab12Cd\ntable JOGTABLE 1 2 "
                              "JOGTABLE.db.before-restore-/../../x\nend\n");
         },
         "not a name a restore keeps it under"},
        {"a record cut short",
         [](const LogFolder& log, const std::string&) {
             WriteRecord(log, "scratch .pacebook-restore-Ab12Cd\ntable JOGTABLE 1 2 -\n");
         },
         "does not end as one does"},
        {"a copy that is another file",
         [](const LogFolder& log, const std::string&) {
             fs::create_directory(log / ".pacebook-restore-Ab12Cd");
             fs::copy_file(log / "JOGTABLE.db", log / ".pacebook-restore-Ab12Cd/JOGTABLE.db");
             WriteRecord(log, "scratch .pacebook-restore-Ab12Cd\ntable JOGTABLE " +
                                  IdentityOf(log / "JOGTABLE.db") + " -\nend\n");
         },
         "is not the copy of the backup the restore made"},
        {"a scratch folder removed by hand",
         [](const LogFolder& log, const std::string& outside) {
             WriteRecord(log, "scratch .pacebook-restore-Ab12Cd\ntable JOGTABLE " +
                                  IdentityOf(outside + "/JOGTABLE.db") + " -\nend\n");
         },
         "is neither in"},
        {"a record that is a link",
         [](const LogFolder& log, const std::string& outside) {
             std::ofstream(outside + "/record") << "pacebook-restore 1\nend\n";
             fs::create_symlink(outside + "/record", log / "pacebook.restore");
         },
         "cannot read"},
        {"a record that is a named pipe",
         [](const LogFolder& log, const std::string&) {
             ASSERT_EQ(mkfifo((log / "pacebook.restore").c_str(), 0600), 0);
         },
         "is not a plain file"},
    };
    for (const Case& c : cases) {
        LogAndBackup given;
        const TemporaryDirectory outside;
        fs::copy_file(given.backup + "/JOGTABLE.db", outside / "JOGTABLE.db");
        c.plant(given.log, outside.Path().string());

        const CommandRun check = RunCommand(
            [&](CommandStreams streams) { return CheckCommand(given.log.Path(), streams); });
        EXPECT_EQ(check.code, EXIT_USAGE) << c.what;
        EXPECT_TRUE(Has(check.err, c.said)) << c.what << ": " << check.err;
        EXPECT_TRUE(Has(check.err, "Neither table is opened")) << c.what << ": " << check.err;
        EXPECT_TRUE(fs::exists(outside / "JOGTABLE.db")) << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(given.log / "pacebook.restore"))) << c.what;
        EXPECT_EQ(given.log.Events().size(), 5u) << c.what;
        EXPECT_EQ(LastRun(given.log), 3600) << c.what;
    }
}

// Over a record that cannot be finished only a backup of both tables may go: the one of a single
// JOGTABLE.db would leave the limits as the cut-short restore left them.
TEST(RestoreTest, OnlyABackupOfBothTablesGoesOverARecordThatCannotBeFinished) {
    LogAndBackup given;
    WriteRecord(given.log, "scratch .pacebook-restore-Ab12Cd\ntable JOGTABLE 1 2 -\nend\n");
    const std::string single = given.place / "JOGTABLE.db.before-repair-20240305-063000";
    fs::copy_file(given.backup + "/JOGTABLE.db", single);

    const CommandRun refused = Restore(given.log, single);
    EXPECT_EQ(refused.code, EXIT_USAGE) << refused.out;
    EXPECT_TRUE(Has(refused.err, "nothing was changed")) << refused.err;
    EXPECT_TRUE(Has(refused.err, "holds no JOGUSER.db")) << refused.err;
    EXPECT_EQ(given.log.Events().size(), 5u);

    const CommandRun restored = Restore(given.log, given.backup);
    EXPECT_EQ(restored.code, EXIT_DONE) << restored.out << restored.err;
    EXPECT_TRUE(Has(restored.out, "cannot be finished")) << restored.out;
    EXPECT_EQ(given.log.Events().size(), 3u);
    EXPECT_EQ(LastRun(given.log), 2400);
    EXPECT_FALSE(fs::exists(given.log / "pacebook.restore"));
}

// A reading command that finds a record while Pace Book holds the lock leaves the record to it
// and opens nothing: finishing is for the lock's holder.
TEST(RestoreTest, ARecordIsNotFinishedWhilePaceBookHoldsTheLock) {
    LogAndBackup given;
    ASSERT_TRUE(RestoreAndDieAt(given, "recorded"));
    const std::vector<std::string> files = {given.log / "JOGTABLE.db", given.log / "JOGUSER.db"};
    const pb::InstanceCheck program =
        pb::CheckTablesInstance(given.log.Path() + "/", files, pb::PROGRAM_LOCK_HOLDER);
    ASSERT_TRUE(program.lock.IsHeld());

    const CommandRun check =
        RunCommand([&](CommandStreams streams) { return CheckCommand(given.log.Path(), streams); });
    EXPECT_EQ(check.code, EXIT_USAGE);
    EXPECT_TRUE(Has(check.err, "cut short")) << check.err;
    EXPECT_TRUE(Has(check.err, "Pace Book is open")) << check.err;
    EXPECT_TRUE(fs::exists(given.log / "pacebook.restore"));
}

} // namespace
