// Pace Book started beside a write-ahead log that was not written on its table (another log's,
// or the table's own from before a backup was copied back over it with cp): the log is moved
// aside and said in a message, and the table is the same, whole, after the program ends.

#include "store/StoreCommand.h"
#include "tests/e2e/EventEntryOnXvfb.h"
#include "tests/support/FileFaults.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace {

// Start-up's messages have no caption of their own.
constexpr const char* START_UP_CAPTION = "Error";

EventRecord RunOn(int32_t day, double miles) {
    EventRecord run;
    run.type = RecordType::Event;
    run.year = 124;
    run.month = 2;
    run.week = 9;
    run.day = day;
    run.seconds = 1800;
    run.miles = miles;
    return run;
}

// Adds the runs to the tables in `folder` (made when missing); with `dies`, in a child process
// that ends without closing them, as a kill -9 does, so their pages stay in JOGTABLE.db-wal.
void AddRuns(const fs::path& folder, std::vector<EventRecord> runs, bool dies) {
    const pid_t child = fork();
    if (child == 0) {
        StoreStatus status;
        bool isOk = StoreCommand(0, STORE_START, status) == 0;
        for (const std::string_view name : {EVENT_TABLE_NAME, LIMITS_TABLE_NAME}) {
            isOk = isOk && SetTablePath(status, (folder / std::string(name)).string()) &&
                   StoreCommand(name == EVENT_TABLE_NAME ? EVENT_TABLE : LIMITS_TABLE, STORE_OPEN,
                                status) == 0;
        }
        for (EventRecord& run : runs) {
            isOk = isOk && StoreCommand(EVENT_TABLE, STORE_INSERT, status, run) == 0;
        }
        if (!dies) {
            StoreCommand(EVENT_TABLE, STORE_CLOSE, status);
            StoreCommand(LIMITS_TABLE, STORE_CLOSE, status);
        }
        _exit(isOk ? 0 : 1);
    }
    int waited = 0;
    ASSERT_EQ(waitpid(child, &waited, 0), child);
    ASSERT_TRUE(WIFEXITED(waited) && WEXITSTATUS(waited) == 0);
}

class StaleLogOnXvfbTest : public EventEntryOnXvfb {
  protected:
    // Starts the program on the folder, answers the message that says the log was moved aside,
    // walks to the main menu and leaves by Exit.
    void RunProgramThroughItsMessage() {
        pb::testing::ChildProcess& copy = Launch();
        const uint64_t window = WaitForMainWindow();
        const std::optional<uint64_t> box = x->WaitForWindow(START_UP_CAPTION, 10s);
        ASSERT_TRUE(box.has_value()) << "the log moved aside was not said";
        ASSERT_NO_FATAL_FAILURE(ExpectTheNoticeUnder(*box, window));
        SendKeys(*box, "Return");
        ASSERT_TRUE(WaitUntil([&] { return x->FindWindows(START_UP_CAPTION).empty(); }));
        SendKeys(window, "Return");
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY));
        for (int i = 0; i < 4; ++i) {
            SendKeys(window, "Tab");
        }
        SendKeys(window, "Return"); // Exit
        ASSERT_EQ(copy.Wait(10s), 0);
    }

    // The message comes right after the notice's first frame, centred on the notice and, with
    // its long paths, larger than the whole window: the notice is looked for once the message is
    // moved aside, as a runner would drag it, so it must be drawn again while the message waits.
    void ExpectTheNoticeUnder(uint64_t box, uint64_t window) {
        const std::optional<pb::testing::WindowGeometry> shown = x->Geometry(window);
        ASSERT_TRUE(shown.has_value());
        ASSERT_TRUE(x->Move(box, shown->x + shown->width, shown->y));
        EXPECT_TRUE(WaitForPixel(window, 100, 60, NAVY)) << "no notice under the message";
    }

    void ExpectTheTableWhole(const std::string& bytes, const std::string& runs) {
        EXPECT_EQ(QueryTable("JOGTABLE", "pragma integrity_check"), "ok\n");
        EXPECT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE where JOGETYPE = 601"),
                  runs + "\n");
        EXPECT_TRUE(ReadFileBytes((directory / "JOGTABLE.db").string()) == bytes)
            << "the table was written because of a log that is not its own";
        EXPECT_TRUE(fs::exists(directory / "JOGTABLE.db-wal.foreign"));
    }
};

TEST_F(StaleLogOnXvfbTest, AnotherLogsWalIsMovedAsideAndTheTableStaysWhole) {
    ASSERT_NO_FATAL_FAILURE(AddRuns(directory, {RunOn(1, 3.1), RunOn(2, 2.5)}, false));
    const TemporaryDirectory other;
    ASSERT_NO_FATAL_FAILURE(
        AddRuns(other.Path(), {RunOn(3, 1.0), RunOn(4, 2.0), RunOn(5, 3.0)}, true));
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::copy_file(other.Path() / (std::string("JOGTABLE.db") + suffix),
                      directory / (std::string("JOGTABLE.db") + suffix));
    }
    const std::string bytes = ReadFileBytes((directory / "JOGTABLE.db").string());

    ASSERT_NO_FATAL_FAILURE(RunProgramThroughItsMessage());

    ExpectTheTableWhole(bytes, "2");
}

TEST_F(StaleLogOnXvfbTest, ABackupCopiedBackBesideItsStaleLogStaysTheBackup) {
    ASSERT_NO_FATAL_FAILURE(AddRuns(directory, {RunOn(1, 3.1), RunOn(2, 2.5)}, false));
    const std::string backup = ReadFileBytes((directory / "JOGTABLE.db").string());
    ASSERT_NO_FATAL_FAILURE(AddRuns(directory, {RunOn(3, 1.0), RunOn(4, 2.0)}, true));
    // A runner's cp comes well after the crash, past the file times' few milliseconds.
    usleep(50'000);
    std::ofstream(directory / "JOGTABLE.db", std::ios::binary | std::ios::trunc) << backup;

    ASSERT_NO_FATAL_FAILURE(RunProgramThroughItsMessage());

    ExpectTheTableWhole(backup, "2");
}

} // namespace
} // namespace e2e
