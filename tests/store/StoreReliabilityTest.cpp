// Changes that cannot be saved: read-only tables and folders, a full disk, a table locked by
// another program, a damaged table. Each says why, in a kind the screens can put in plain words,
// and writes nothing.

#include "tests/store/StoreFixture.h"

#include <chrono>
#include <sys/stat.h>

namespace {

constexpr auto READ_ONLY = static_cast<int32_t>(engine::ErrorCode::ReadOnlyTable);
constexpr auto DISK_FULL = static_cast<int32_t>(engine::ErrorCode::DiskFull);
constexpr auto LOCKED = static_cast<int32_t>(engine::ErrorCode::TableLocked);
constexpr auto DAMAGED = static_cast<int32_t>(engine::ErrorCode::TableDamaged);
constexpr auto CANNOT_CREATE = static_cast<int32_t>(engine::ErrorCode::CannotCreateFile);

// Lets a test look for a part of a message without depending on its full wording.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// EXPECT instead of ASSERT, so the limits table is closed even when closing the event table fails.
void CloseStore(StoreStatus& status) {
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, status), 0);
}

// A complete record under type 651 whose ten times and ten distances all differ, so values that
// changed places would not compare equal.
LimitsRecord SomeLimits() {
    LimitsRecord limits;
    limits.type = 651;
    limits.times = {60, 120, 180, 240, 300, 360, 420, 480, 540, 600};
    limits.distances = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return limits;
}

// The number 89, a key that is not there, and a file that cannot be created both become Other,
// which has no words of its own, just as success has none.
TEST(StoreFailureKind, SaysEachCauseInPlainWords) {
    const struct {
        int32_t result;
        StoreFailureKind kind;
        std::string_view words;
    } cases[] = {
        {0, StoreFailureKind::None, ""},
        {DISK_FULL, StoreFailureKind::DiskFull, "The disk is full"},
        {READ_ONLY, StoreFailureKind::ReadOnly, "The log is read-only"},
        {LOCKED, StoreFailureKind::InUse, "Another program is using the log"},
        {DAMAGED, StoreFailureKind::Damaged, "The log is damaged"},
        {89, StoreFailureKind::Other, ""},
        {CANNOT_CREATE, StoreFailureKind::Other, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreFailureKindOf(c.result), c.kind) << c.result;
        EXPECT_EQ(StoreFailureInPlainWords(StoreFailureKindOf(c.result)), c.words) << c.result;
    }
}

// Read-only table files in a writable folder open for reading: the log can be looked at, and
// every change fails with ReadOnlyTable and the system's reason, leaving the files as they were.
TEST(StoreReadOnly, TablesThatCannotBeWrittenOpenForReadingAndRefuseEveryChange) {
    EngineSession session;
    TemporaryDirectory directory;
    StoreStatus status;
    ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
    EventRecord stored = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, stored), 0);
    LimitsRecord limits = SomeLimits();
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_INSERT, status, limits), 0);
    // The starting point: a table that can be written must not be reported as read-only, or the
    // checks below would prove nothing.
    EXPECT_FALSE(IsTableReadOnly(status, EVENT_TABLE));
    CloseStore(status);
    const std::string events = directory / "JOGTABLE.db";
    const std::string users = directory / "JOGUSER.db";
    for (const std::string& file : {events, users}) {
        // This replaces all permissions with reading for the owner. It comes after the close, so
        // both files are complete and the next open is the first to meet the restriction.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    }
    const std::string eventBytes = ReadFileBytes(events);
    const std::string userBytes = ReadFileBytes(users);

    {
        // Held until the end of the block, so the open and each refused change happen while it is
        // in force.
        const FilePermissionsBind bind;
        ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
        EXPECT_TRUE(IsTableReadOnly(status, EVENT_TABLE));
        EXPECT_TRUE(IsTableReadOnly(status, LIMITS_TABLE));

        EventRecord read = stored;
        ASSERT_TRUE(SearchExactly(status, read));
        EXPECT_EQ(read.seconds, 1800);
        read.seconds = 2000;
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_UPDATE, status, read), READ_ONLY);
        EXPECT_TRUE(Contains(status.messageText, "Permission denied")) << status.messageText;
        // The refused update left 2000 in the buffer, so the event is read again before the delete
        // is tried.
        ASSERT_TRUE(SearchExactly(status, read));
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_DELETE, status, read), READ_ONLY);
        EventRecord added = MakeEvent(92, 2, 4, 600, 1);
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, added), READ_ONLY);
        EXPECT_EQ(StoreFailureKindOf(status.result), StoreFailureKind::ReadOnly);
        // A group is refused at its beginning, so a caller learns it before making any changes.
        EXPECT_EQ(StoreBeginGroup(EVENT_TABLE, status), READ_ONLY);

        LimitsRecord readLimits;
        readLimits.type = 651;
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, readLimits), 0);
        EXPECT_EQ(readLimits, limits);
        // Save is tried both ways: type 651 exists and would be rewritten, 652 does not and would
        // be inserted. Neither may write.
        readLimits.times[0] = 1;
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, readLimits), READ_ONLY);
        LimitsRecord other = SomeLimits();
        other.type = 652;
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, other), READ_ONLY);
        CloseStore(status);
    }
    EXPECT_TRUE(ReadFileBytes(events) == eventBytes) << "the event table changed";
    EXPECT_TRUE(ReadFileBytes(users) == userBytes) << "the limits table changed";

    // Made writable again, the tables take changes as before.
    for (const std::string& file : {events, users}) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
    }
    const FilePermissionsBind bind;
    ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
    EXPECT_FALSE(IsTableReadOnly(status, EVENT_TABLE));
    // The same event that was refused above. It succeeds now, so the earlier refusals left nothing
    // behind that would stand in its way.
    EventRecord added = MakeEvent(92, 2, 4, 600, 1);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, added), 0) << status.messageText;
    EXPECT_TRUE(TotalsMatchEvents(directory));
    CloseStore(status);
}

// A folder that cannot be written is reported with the system's true reason.
TEST(StoreReadOnly, AFolderThatCannotBeWrittenSaysPermissionDenied) {
    EngineSession session;
    TemporaryDirectory directory;
    // The owner may list and enter the folder but create nothing in it, so the open fails when it
    // tries to make the table.
    std::filesystem::permissions(directory.Path(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
    StoreStatus status;
    {
        const FilePermissionsBind bind;
        ASSERT_TRUE(SetTablePath(status, directory / "JOGTABLE"));
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status), CANNOT_CREATE);
    }
    // Write permission comes back before the folder is looked at and removed. The status lives
    // outside the block, so its message can still be checked.
    std::filesystem::permissions(directory.Path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(Contains(status.messageText, "Permission denied")) << status.messageText;
    // The table file really does not exist here, so "No such file" would be easy to report, but it
    // would hide that the folder's permissions are the cause.
    EXPECT_FALSE(Contains(status.messageText, "No such file")) << status.messageText;
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

// A change to a table locked by another program waits about a second (not five, with the screen
// frozen) and then fails with TableLocked, changing nothing; once the lock is gone it succeeds.
TEST_F(StoreTest, AChangeToALockedTableWaitsAboutASecondThenSaysItIsInUse) {
    EventRecord stored = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(Insert(stored), 0);
    // Holds the write lock from here until Release, so both changes in between run into it.
    WriteLockHolder holder(TableFile());

    EventRecord added = MakeEvent(92, 2, 4, 600, 1);
    // A steady clock, so that setting the system time during the wait cannot spoil the
    // measurement.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Insert(added), LOCKED) << status.messageText;
    const auto waited = std::chrono::steady_clock::now() - started;
    // For a wait of 1000 milliseconds this accepts from 900 up to, but not including, 3000: enough
    // room for a slow machine, yet it catches both giving up at once and waiting far too long.
    EXPECT_GE(waited, std::chrono::milliseconds(engine::LOCK_WAIT_MILLISECONDS - 100));
    EXPECT_LT(waited, std::chrono::milliseconds(3 * engine::LOCK_WAIT_MILLISECONDS));
    EXPECT_EQ(StoreFailureKindOf(status.result), StoreFailureKind::InUse);

    // Reading is not held up by the other program's lock.
    EventRecord read = stored;
    ASSERT_TRUE(SearchExactly(status, read));
    read.seconds = 2000;
    EXPECT_EQ(Command(STORE_UPDATE, read), LOCKED);

    holder.Release();
    // The refused event is sent again unchanged, and the count of two shows that the first attempt
    // left no row.
    EXPECT_EQ(Insert(added), 0) << status.messageText;
    EXPECT_EQ(EventRows(directory).size(), 2U);
    EXPECT_TRUE(TotalsMatchEvents(directory));
}

// Inserting into a table on a disk that fills up fails with DiskFull and writes no part of the
// event; with room again the next insert succeeds and the totals are right.
TEST(StoreDiskFull, AnInsertOnAFullDiskSaysSoAndLeavesTheTotalsRight) {
    SmallDisk disk("256k");
    // A small disk cannot be set up everywhere. Without one the test is skipped, not failed.
    if (!disk.Failure().empty()) {
        GTEST_SKIP() << disk.Failure();
    }
    EngineSession session;
    StoreStatus status;
    ASSERT_TRUE(SetTablePath(status, disk / "JOGTABLE"));
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status), 0) << status.messageText;
    // Stored while there is still room, so the table exists with its totals before the disk fills
    // up.
    EventRecord first = MakeEvent(92, 0, 1, 1800, 3.1);
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, first), 0) << status.messageText;
    FillDisk(disk / "filler");

    int32_t result = 0;
    // Starts at 1 for the event already stored. The loop counts only inserts that succeeded, and
    // the sum is compared with the rows at the end.
    int32_t saved = 1;
    // Some inserts may still fit into space the table's files already have, so the loop goes on to
    // the first failure. Every month gets 28 days, which all months have: day 29 becomes month 1,
    // day 1, and day 336 becomes month 11, day 28.
    for (int32_t day = 2; day <= 28 * 12 && result == 0; ++day) {
        EventRecord event = MakeEvent(92, (day - 1) / 28, (day - 1) % 28 + 1, 1000, 1, "Route",
                                      std::string(250, 'x'));
        result = StoreCommand(EVENT_TABLE, STORE_INSERT, status, event);
        saved += result == 0 ? 1 : 0;
    }
    EXPECT_EQ(result, DISK_FULL) << status.messageText;
    EXPECT_EQ(StoreFailureKindOf(result), StoreFailureKind::DiskFull);

    // Opened again on a full disk, the table finds no room for its log and index files: SQLite
    // calls that an input/output error, the system says why.
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    // Closing can give room back when the log goes away, so the disk is filled a second time
    // before the open is tried.
    FillDisk(disk / "more filler");
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status), DISK_FULL) << status.messageText;

    std::filesystem::remove(disk / "filler");
    std::filesystem::remove(disk / "more filler");
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status), 0) << status.messageText;
    EventRecord later = MakeEvent(93, 5, 1, 600, 1);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, later), 0) << status.messageText;
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    const TotalsCheckReport report = CheckTotals(disk / "JOGTABLE");
    // The rows and differences mean something only if the check itself succeeded, so this has to
    // come first.
    ASSERT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
    EXPECT_TRUE(report.differences.empty());
    const auto events = std::count_if(report.rows.begin(), report.rows.end(), [](const auto& row) {
        return row.type == RecordType::Event;
    });
    // The events that were saved and the one added after room was made. The insert that failed
    // must not appear among them.
    EXPECT_EQ(events, saved + 1);
}

// A table with damaged pages away from where a new event goes: without a check, an insert would
// succeed and write into it.
class DamagedTableTest : public ::testing::Test {
  protected:
    // The 336 events carry 84,000 bytes of descriptions alone, so the rows spread over many pages.
    // The tables are closed at the end: each test begins with a complete file that it can damage
    // or open.
    void SetUp() override {
        ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
        for (int32_t day = 1; day <= 28 * 12; ++day) {
            EventRecord event =
                MakeEvent(92, (day - 1) / 28, (day - 1) % 28 + 1, 1000 + day, 1, "Route",
                          std::string(250, static_cast<char>('a' + day % 26)));
            ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, event), 0);
        }
        CloseStore(status);
    }

    // To be called while the store is closed, as it changes the file directly.
    void DamageTwoPages() { DamageTwoLeafPages(directory / "JOGTABLE.db", "JOGTABLE"); }

    EngineSession session;
    TemporaryDirectory directory;
    StoreStatus status;
};

TEST_F(DamagedTableTest, ASoundTableIsFoundSoundAndTakesChanges) {
    ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
    EXPECT_EQ(StartTableCheck(status, EVENT_TABLE), 0) << status.messageText;
    EventRecord event = MakeEvent(95, 6, 1, 600, 1);
    // The insert comes after the check was started and has to succeed on a sound table, whether or
    // not the check has finished by then.
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, event), 0) << status.messageText;
    EXPECT_EQ(TableCheckVerdict(status, EVENT_TABLE), 0) << status.messageText;
    // A table whose check was never started also answers 0, so 0 means that no damage was found
    // and not that the table was looked at.
    EXPECT_EQ(TableCheckVerdict(status, LIMITS_TABLE), 0) << "never checked";
    CloseStore(status);
}

TEST_F(DamagedTableTest, ADamagedTableIsReportedAndNeverWritten) {
    DamageTwoPages();
    // Read after the damage was done. The test is about the store adding no change of its own.
    const std::string before = ReadFileBytes(directory / "JOGTABLE.db");
    // The open succeeds on the damaged file, so it is the check started next that has to find the
    // damage.
    ASSERT_EQ(OpenStore(status, directory), 0) << status.messageText;
    ASSERT_EQ(StartTableCheck(status, EVENT_TABLE), 0) << status.messageText;

    // The first change waits for the verdict, which refuses it.
    EventRecord event = MakeEvent(95, 6, 1, 600, 1);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, event), DAMAGED)
        << status.messageText;
    EXPECT_EQ(StoreFailureKindOf(status.result), StoreFailureKind::Damaged);
    EXPECT_EQ(TableCheckVerdict(status, EVENT_TABLE), DAMAGED);
    EXPECT_TRUE(Contains(status.messageText, "JOGTABLE.db")) << status.messageText;
    EventRecord late = MakeEvent(92, 11, 28, 0, 0);
    late.number = 1;
    // The search for the last stored event may fail on a damaged page or return another record.
    // The update is tried only when an event was really read, and must then be refused like the
    // insert.
    if (StoreCommand(EVENT_TABLE, STORE_SEARCH, status, late) == 0 &&
        late.type == RecordType::Event) {
        late.seconds = 1;
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_UPDATE, status, late), DAMAGED);
    }
    CloseStore(status);
    EXPECT_TRUE(ReadFileBytes(directory / "JOGTABLE.db") == before) << "the damaged table changed";
}

// Not even an engine is started here. Both calls answer with the closed table, and a table that is
// not open does not count as read-only.
TEST(StoreTableCheck, RefusesTablesThatAreNotOpen) {
    StoreStatus status;
    const auto notOpen = static_cast<int32_t>(engine::ErrorCode::TableNotOpen);
    EXPECT_EQ(StartTableCheck(status, EVENT_TABLE), notOpen);
    EXPECT_EQ(TableCheckVerdict(status, LIMITS_TABLE), notOpen);
    EXPECT_FALSE(IsTableReadOnly(status, EVENT_TABLE));
}

} // namespace
