// Write-ahead logs left beside a table by a crash, met by the built pacebook-log: one written on
// the table is applied, one that is not (a backup copied back with cp, another log's) is moved
// aside and said, and the table stays as it was.

#include "tests/log/LogTestSupport.h"
#include "tests/support/FileFaults.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the built command on the tables in `directory`, its output captured in files of
// `scratch`.
CommandRun RunBinaryOn(const std::string& directory, const fs::path& scratch,
                       const std::string& arguments, const std::string& prefix = "") {
    const std::string out = scratch / "out.txt";
    const std::string err = scratch / "err.txt";
    const std::string line = prefix + std::string(PACEBOOK_LOG_BINARY) + " --dir '" + directory +
                             "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(line.c_str());
    CommandRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Contents(out);
    run.err = Contents(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

CommandRun RunBinary(const LogFolder& folder, const std::string& arguments,
                     const std::string& prefix = "") {
    return RunBinaryOn(folder.Path(), folder.directory.Path(), arguments, prefix);
}

std::vector<EventRecord> ThreeRuns() {
    return {MakeEvent(124, 2, 1, 1800, 3.1), MakeEvent(124, 2, 2, 1500, 2.5),
            MakeEvent(124, 2, 3, 2400, 4.0)};
}

std::vector<EventRecord> TwoMoreRuns() {
    return {MakeEvent(124, 2, 4, 1200, 2.0), MakeEvent(124, 2, 5, 3600, 6.2)};
}

TEST(StaleLogTest, ALogWrittenOnTheTableIsAppliedAfterACrash) {
    LogFolder folder;
    folder.Insert(ThreeRuns());
    InsertAndDie(folder, TwoMoreRuns());

    const CommandRun check = RunBinary(folder, "check");

    EXPECT_EQ(check.code, EXIT_DONE) << check.out << check.err;
    EXPECT_TRUE(Has(check.out, "agree with the 5 events")) << check.out;
    EXPECT_FALSE(Has(check.err, "moved aside")) << check.err;
    EXPECT_EQ(folder.Events().size(), 5u);
}

TEST(StaleLogTest, ABackupCopiedBackBesideItsLogsStaleLogIsKeptAsTheBackup) {
    LogFolder folder;
    folder.Insert(ThreeRuns());
    const std::string backup = Contents(folder / "JOGTABLE.db");
    InsertAndDie(folder, TwoMoreRuns());
    // The system's file times move in ticks of a few milliseconds, and a runner's copy comes
    // long after the crash.
    usleep(50'000);
    // As cp does: the same file, truncated and written again.
    std::ofstream(folder / "JOGTABLE.db", std::ios::binary | std::ios::trunc) << backup;

    for (const std::string command : {"check", "stats", "export"}) {
        const CommandRun run = RunBinary(folder, command);
        EXPECT_EQ(run.code, EXIT_DONE) << command << ": " << run.out << run.err;
        EXPECT_FALSE(Has(run.out + run.err, "damaged")) << command << ": " << run.out << run.err;
    }
    const CommandRun check = RunBinary(folder, "check");
    EXPECT_TRUE(Has(check.out, "agree with the 3 events")) << check.out;
    EXPECT_EQ(Contents(folder / "JOGTABLE.db"), backup);
    EXPECT_TRUE(fs::exists(folder / "JOGTABLE.db-wal.foreign"));
}

TEST(StaleLogTest, AnotherLogsWalIsMovedAsideAndSaidAndTheImportKeepsEveryRun) {
    LogFolder crashed;
    InsertAndDie(crashed, ThreeRuns());
    LogFolder folder;
    folder.Insert(TwoMoreRuns());
    const auto sizeBefore = fs::file_size(folder / "JOGTABLE.db");
    fs::copy_file(crashed / "JOGTABLE.db-wal", folder / "JOGTABLE.db-wal");
    fs::copy_file(crashed / "JOGTABLE.db-shm", folder / "JOGTABLE.db-shm");
    const std::string csv = folder / "run.csv";
    std::ofstream(csv) << "Date,Duration,Distance\n2024-03-20,00:30:00,3.0\n";

    const CommandRun import = RunBinary(folder, "import --distance-unit mi '" + csv + "'");

    EXPECT_EQ(import.code, EXIT_DONE) << import.out << import.err;
    EXPECT_TRUE(Has(import.err, "written on another table")) << import.err;
    EXPECT_TRUE(Has(import.err, "JOGTABLE.db-wal.foreign")) << import.err;
    EXPECT_GE(fs::file_size(folder / "JOGTABLE.db"), sizeBefore);
    EXPECT_EQ(folder.Events().size(), 3u);
    {
        EngineSession session;
        EXPECT_TRUE(TotalsMatchEvents(folder.directory));
    }
    EXPECT_EQ(fs::file_size(folder / "JOGTABLE.db-wal.foreign"),
              fs::file_size(crashed / "JOGTABLE.db-wal"));
}

TEST(StaleLogTest, ATableThatIsNotAPlainFileIsRefusedAtOnceWithItsKind) {
    struct Planted {
        std::function<void(const std::string&)> make;
        std::string kind;
    };
    const std::vector<Planted> cases = {
        {[](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "a named pipe (FIFO)"},
        {[](const std::string& path) { fs::create_directory(path); }, "a folder"},
    };
    for (const Planted& planted : cases) {
        LogFolder folder;
        fs::remove(folder / "JOGTABLE.db");
        planted.make(folder / "JOGTABLE.db");
        const std::string backup = folder / "copy";
        const std::vector<std::string> commands = {
            "check", "stats", "export", "repair", "backup '" + backup + "'", "import x.csv"};
        for (const std::string& command : commands) {
            // A hang would end in the timeout's code, 124.
            const CommandRun run = RunBinary(folder, command, "timeout 20 ");
            EXPECT_EQ(run.code, EXIT_USAGE) << command << ": " << run.out << run.err;
            EXPECT_TRUE(Has(run.err, "JOGTABLE.db is " + planted.kind))
                << command << ": " << run.err;
        }
    }
}

// An import that fails on a full disk leaves its log's files half made (a three-byte index);
// the reading commands, and the copy that gets the log off the disk, work as before.
TEST(StaleLogTest, AFailedImportOnAFullDiskLeavesNothingThatStopsReading) {
    LogFolder folder;
    folder.Insert(ThreeRuns());
    SmallDisk disk("512k");
    if (!disk.Failure().empty()) {
        GTEST_SKIP() << disk.Failure();
    }
    const TemporaryDirectory elsewhere;
    const std::string full = disk / "";
    for (const char* table : {"JOGTABLE.db", "JOGUSER.db"}) {
        fs::copy_file(folder / table, disk / table);
    }
    std::ofstream(disk / "run.csv") << "Date,Duration,Distance\n2024-03-20,00:30:00,3.0\n";
    FillDisk(disk / "filler");
    const auto run = [&](const std::string& arguments) {
        return RunBinaryOn(full, elsewhere.Path(), arguments);
    };
    const CommandRun import = run("import --distance-unit mi '" + (disk / "run.csv") + "'");
    EXPECT_NE(import.code, EXIT_DONE) << import.out << import.err;
    const CommandRun repair = run("repair");
    EXPECT_NE(repair.code, EXIT_DONE) << repair.out << repair.err;
    // What a failed write can leave: an index cut short beside an empty log.
    std::ofstream(disk / "JOGTABLE.db-shm", std::ios::binary | std::ios::trunc) << "abc";
    std::ofstream(disk / "JOGTABLE.db-wal", std::ios::binary | std::ios::app);

    const std::string copy = elsewhere / "copy";
    for (const std::string& command : {std::string("check"), std::string("export"),
                                       std::string("stats"), "backup '" + copy + "'"}) {
        const CommandRun read = run(command);
        EXPECT_EQ(read.code, EXIT_DONE) << command << ": " << read.out << read.err;
    }
    EXPECT_TRUE(Has(run("check").out, "agree with the 3 events"));
    EXPECT_TRUE(fs::exists(elsewhere / "copy/JOGTABLE.db"));
}

} // namespace
