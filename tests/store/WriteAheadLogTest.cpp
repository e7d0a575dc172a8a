// How the engine judges a write-ahead log beside a table before SQLite may read it: the cases the
// companion's and the program's tests do not reach, with logs written by SQLite alone.

#include "store/engine/WriteAheadLog.h"

#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

sqlite3* Open(const std::string& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    return db;
}

void RunSql(sqlite3* db, const char* sql) {
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// A table as an older Pace Book left it: no stamp in its header, and a crash log whose commit
// names no state, written by a child that dies with the table open.
void MakeUnstampedTableWithCrashLog(const std::string& file, const char* change) {
    sqlite3* db = Open(file);
    RunSql(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1)");
    sqlite3_close(db);
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* crashed = Open(file);
        sqlite3_exec(crashed, change, nullptr, nullptr, nullptr);
        _exit(0);
    }
    int waited = 0;
    ASSERT_EQ(waitpid(child, &waited, 0), child);
}

engine::LogVerdict VerdictOn(const std::string& file) {
    return engine::JudgeWriteAheadLog(file).verdict;
}

TEST(WriteAheadLogTest, AnUnstampedTablesCrashLogBelongsUntilACopyIsPutBackOverIt) {
    // A change that leaves page 1 alone, and one that writes it (with no stamp in it).
    for (const char* change : {"INSERT INTO t VALUES (2)", "CREATE TABLE u(y)"}) {
        const TemporaryDirectory folder;
        const std::string file = folder / "JOGTABLE.db";
        ASSERT_NO_FATAL_FAILURE(MakeUnstampedTableWithCrashLog(file, change));
        ASSERT_GT(fs::file_size(file + "-wal"), 0u);
        EXPECT_EQ(VerdictOn(file), engine::LogVerdict::Belongs) << change;

        usleep(50'000);
        const std::string bytes = Contents(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(VerdictOn(file), engine::LogVerdict::Foreign) << change;
    }
}

TEST(WriteAheadLogTest, ALogWithNothingCommittedOrOneInUseIsLeftToSqlite) {
    const TemporaryDirectory folder;
    const std::string file = folder / "JOGTABLE.db";
    sqlite3* db = Open(file);
    RunSql(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x)");
    RunSql(db, "INSERT INTO t VALUES (1)");
    // Another program has the table open, its last change still in the log.
    EXPECT_EQ(VerdictOn(file), engine::LogVerdict::InUse);
    sqlite3_close(db);

    std::ofstream(file + "-wal", std::ios::binary) << std::string(32, '\0');
    std::ofstream(file + "-shm", std::ios::binary) << "abc";
    EXPECT_EQ(VerdictOn(file), engine::LogVerdict::Absent);
    EXPECT_TRUE(engine::SetAsideForeignLog(file).IsOk());
    EXPECT_TRUE(fs::exists(file + "-wal"));
    EXPECT_TRUE(engine::TakeForeignLogs().empty());
}

TEST(WriteAheadLogTest, ALogThatIsNotAFileIsForeignAndMovedAside) {
    const TemporaryDirectory folder;
    const std::string file = folder / "JOGTABLE.db";
    std::ofstream(file) << "";
    fs::create_directory(file + "-wal");
    ASSERT_TRUE(engine::SetAsideForeignLog(file).IsOk());
    EXPECT_TRUE(fs::is_directory(file + "-wal.foreign"));
    const std::vector<engine::ForeignLog> moved = engine::TakeForeignLogs();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(moved[0].reason.find("is a folder, not a write-ahead log"), std::string::npos)
        << moved[0].reason;
}

TEST(WriteAheadLogTest, ALockIsOnTheIndexOnlyWhenItsDeviceAndInodeBothMatch) {
    const std::string held = "1: POSIX  ADVISORY  READ 1234 fe:01:4242 128 128";
    EXPECT_TRUE(engine::LockLineHoldsByte(held, 0xfe, 0x01, 4242, 128));
    EXPECT_TRUE(engine::LockLineHoldsByte("2: -> POSIX  ADVISORY  WRITE 99 fe:01:4242 120 EOF",
                                          0xfe, 0x01, 4242, 128));
    // The same inode number on another file system (a tmpfs runtime folder) is another file.
    EXPECT_FALSE(engine::LockLineHoldsByte(held, 0x00, 0x2a, 4242, 128));
    EXPECT_FALSE(engine::LockLineHoldsByte(held, 0xfe, 0x01, 4243, 128));
    EXPECT_FALSE(engine::LockLineHoldsByte(held, 0xfe, 0x01, 4242, 129));
}

TEST(WriteAheadLogTest, ALinkedTablesLogIsJudgedBesideTheFileItLinksTo) {
    const TemporaryDirectory folder;
    const std::string file = folder / "kept.db";
    ASSERT_NO_FATAL_FAILURE(MakeUnstampedTableWithCrashLog(file, "INSERT INTO t VALUES (2)"));
    usleep(50'000);
    const std::string bytes = Contents(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const std::string link = folder / "JOGTABLE.db";
    fs::create_symlink(file, link);
    // SQLite would read kept.db-wal into the table opened through the link.
    EXPECT_EQ(VerdictOn(link), engine::LogVerdict::Foreign);
    ASSERT_TRUE(engine::SetAsideForeignLog(link).IsOk());
    EXPECT_FALSE(fs::exists(file + "-wal"));
    EXPECT_TRUE(fs::exists(file + "-wal.foreign"));
    EXPECT_EQ(engine::TakeForeignLogs().size(), 1u);
}

} // namespace
