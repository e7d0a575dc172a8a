// pacebook-log restore: a backup put back in place of the log, checked first, the old tables
// kept, and a crash at any step leaving each table as it was or as the backup holds it.

#include "log/logfiles/WriteLock.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/FileFaults.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// Each step of a restore cut short as a kill -9 would cut it (no destructor runs): each table is
// then whole, as it was or as the backup holds it, and a second restore finishes the work.
TEST(RestoreTest, ACrashAtAnyStepLeavesEachTableAsItWasOrAsTheBackupHoldsIt) {
    const std::vector<std::string> steps = {"locked",         "copied",          "kept",
                                            "placed JOGUSER", "placed JOGTABLE", "logs moved"};
    for (const std::string& crashAt : steps) {
        LogAndBackup given;
        const pid_t child = fork();
        if (child == 0) {
            Restore(given.log, given.backup, [&](std::string_view step) {
                if (step == crashAt) {
                    _exit(9);
                }
            });
            _exit(0);
        }
        int waited = 0;
        ASSERT_EQ(waitpid(child, &waited, 0), child);
        ASSERT_TRUE(WIFEXITED(waited) && WEXITSTATUS(waited) == 9) << crashAt;

        const CommandRun check = RunCommand(
            [&](CommandStreams streams) { return CheckCommand(given.log.Path(), streams); });
        EXPECT_EQ(check.code, EXIT_DONE) << crashAt << ": " << check.out << check.err;
        const size_t events = given.log.Events().size();
        EXPECT_TRUE(events == 5u || events == 3u) << crashAt << ": " << events;
        const int32_t lastRun = LastRun(given.log);
        EXPECT_TRUE(lastRun == 3600 || lastRun == 2400) << crashAt << ": " << lastRun;
        const bool isPlaced = crashAt.starts_with("placed JOGTABLE") || crashAt == "logs moved";
        EXPECT_EQ(events, isPlaced ? 3u : 5u) << crashAt;

        const CommandRun again = Restore(given.log, given.backup);
        EXPECT_EQ(again.code, EXIT_DONE) << crashAt << ": " << again.err;
        EXPECT_EQ(given.log.Events().size(), 3u) << crashAt;
        EXPECT_EQ(LastRun(given.log), 2400) << crashAt;
        EXPECT_TRUE(FilesStartingWith(given.log, ".pacebook-").empty()) << crashAt;
    }
}

} // namespace
