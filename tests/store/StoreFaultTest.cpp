// Bad files, bad directories, bad requests and failures in the middle of a command.

#include "tests/store/StoreFixture.h"

#include <unistd.h>

namespace {

// The commands answer with a plain int32_t, so the codes are converted once here and can be
// compared with an answer directly.
constexpr auto NOT_A_PACE_BOOK_TABLE = static_cast<int32_t>(engine::ErrorCode::NotAPaceBookTable);
constexpr auto CANNOT_CREATE = static_cast<int32_t>(engine::ErrorCode::CannotCreateFile);
constexpr auto TABLE_NOT_OPEN = static_cast<int32_t>(engine::ErrorCode::TableNotOpen);

// Sorted because directory_iterator promises no order. It takes every name, so a log, journal or
// scratch file left beside a table makes a comparison fail as surely as a missing table does.
std::vector<std::string> DirectoryListing(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The path is given without the ".db" ending of the file on disk. Only the answer of the open is
// returned; the text that explains it stays in status.messageText for the caller to look at.
int32_t OpenEventTable(StoreStatus& status, const std::string& path) {
    EXPECT_TRUE(SetTablePath(status, path));
    return StoreCommand(EVENT_TABLE, STORE_OPEN, status);
}

// A file of zero bytes is a valid empty database to SQLite, so the statement can run on it at
// once. The result is a sound database that the store did not make itself.
void MakeForeignDatabase(const std::string& fileName, const std::string& createSql) {
    WriteFileBytes(fileName, "");
    ExecuteSql(fileName, createSql);
}

// Each case puts a file where the event table belongs and tries to open it. The refusal has to
// carry both the general sentence and the detail of the case, and must leave the bytes and the
// directory as they were.
TEST(StoreOpen, RefusesFilesThatAreNotPaceBookTablesAndLeavesThemAlone) {
    EngineSession session;
    struct Case {
        const char* what;
        const char* createSql; // nullptr: the file gets `bytes` instead
        std::string bytes;
        // The part of the message that belongs to this case alone. It shows that the file was
        // refused for the intended reason and not for some earlier one.
        const char* saying;
    };
    // The cases go from a file that is no database to a table whose only difference is its key, so
    // each gets past the checks that stopped those before it. The empty file counts as a database
    // without tables, hence "holds no table". In the renamed case ROUTE is the tenth name in the
    // list, so the message counts columns from 1; the missing column is JOGEDESC, which leaves 10
    // of 11.
    const Case cases[] = {
        {"text file", nullptr, std::string(4096, 'x') + "not a database", "not a database"},
        {"empty file", nullptr, "", "holds no table JOGTABLE"},
        {"other table", "CREATE TABLE runs (a INTEGER)", "", "holds no table JOGTABLE"},
        {"missing column",
         "CREATE TABLE JOGTABLE (JOGETYPE INTEGER, JOGEYEAR INTEGER, JOGEMON INTEGER, JOGEWEEK "
         "INTEGER, JOGEDAY INTEGER, JOGENUM INTEGER, JOGEFLAG INTEGER, JOGESEC REAL, JOGEMILE "
         "REAL, "
         "JOGEROUT TEXT, PRIMARY KEY (JOGETYPE, JOGEYEAR, JOGEMON, JOGEWEEK, JOGEDAY, JOGENUM))",
         "", "has 10 columns, not 11"},
        {"renamed column",
         "CREATE TABLE JOGTABLE (JOGETYPE INTEGER, JOGEYEAR INTEGER, JOGEMON INTEGER, JOGEWEEK "
         "INTEGER, JOGEDAY INTEGER, JOGENUM INTEGER, JOGEFLAG INTEGER, JOGESEC REAL, JOGEMILE "
         "REAL, "
         "ROUTE TEXT, JOGEDESC TEXT, PRIMARY KEY (JOGETYPE, JOGEYEAR, JOGEMON, JOGEWEEK, JOGEDAY, "
         "JOGENUM))",
         "", "column 10 ROUTE where JOGEROUT belongs"},
        {"text seconds",
         "CREATE TABLE JOGTABLE (JOGETYPE INTEGER, JOGEYEAR INTEGER, JOGEMON INTEGER, JOGEWEEK "
         "INTEGER, JOGEDAY INTEGER, JOGENUM INTEGER, JOGEFLAG INTEGER, JOGESEC TEXT, JOGEMILE "
         "REAL, "
         "JOGEROUT TEXT, JOGEDESC TEXT, PRIMARY KEY (JOGETYPE, JOGEYEAR, JOGEMON, JOGEWEEK, "
         "JOGEDAY, JOGENUM))",
         "", "of type TEXT, not REAL"},
        {"no key",
         "CREATE TABLE JOGTABLE (JOGETYPE INTEGER, JOGEYEAR INTEGER, JOGEMON INTEGER, JOGEWEEK "
         "INTEGER, JOGEDAY INTEGER, JOGENUM INTEGER, JOGEFLAG INTEGER, JOGESEC REAL, JOGEMILE "
         "REAL, "
         "JOGEROUT TEXT, JOGEDESC TEXT)",
         "", "does not have the key"},
    };
    for (const Case& c : cases) {
        // A directory for each case, so that the listing at the end can show only what this case
        // left.
        TemporaryDirectory directory;
        const std::string fileName = directory / "JOGTABLE.db";
        if (c.createSql != nullptr) {
            MakeForeignDatabase(fileName, c.createSql);
        } else {
            WriteFileBytes(fileName, c.bytes);
        }
        // Read after the file is finished, so it includes whatever SQLite wrote while creating the
        // foreign table. From here on no byte may change.
        const std::string before = ReadFileBytes(fileName);

        StoreStatus status;
        EXPECT_EQ(OpenEventTable(status, directory / "JOGTABLE"), NOT_A_PACE_BOOK_TABLE) << c.what;
        EXPECT_NE(status.messageText.find("not a Pace Book table"), std::string::npos) << c.what;
        EXPECT_NE(status.messageText.find(c.saying), std::string::npos)
            << c.what << ": " << status.messageText;
        // A refused open must not keep the table half open, or a later open would be answered with
        // TableAlreadyOpen.
        EXPECT_FALSE(IsTableOpen(status, EVENT_TABLE)) << c.what;
        EXPECT_EQ(ReadFileBytes(fileName), before) << c.what;
        EXPECT_EQ(DirectoryListing(directory.Path()), std::vector<std::string>{"JOGTABLE.db"});
    }
}

// Two ways for the parent to be unusable: "file" exists but is no directory, and "missing" does
// not exist at all. Both get the same code, and the message names the full file name with its
// ending.
TEST(StoreOpen, ReportsADirectoryThatCannotHoldTablesAndLeavesNothingBehind) {
    EngineSession session;
    TemporaryDirectory directory;
    WriteFileBytes(directory / "file", "a regular file");
    for (const std::string& path : {directory / "file/JOGTABLE", directory / "missing/JOGTABLE"}) {
        StoreStatus status;
        EXPECT_EQ(OpenEventTable(status, path), CANNOT_CREATE) << path;
        EXPECT_NE(status.messageText.find("cannot be created"), std::string::npos)
            << status.messageText;
        EXPECT_NE(status.messageText.find(path + ".db"), std::string::npos) << status.messageText;
        EXPECT_FALSE(IsTableOpen(status, EVENT_TABLE));
    }
    // Neither a table nor the missing directory was created on the way to the error.
    EXPECT_EQ(DirectoryListing(directory.Path()), std::vector<std::string>{"file"});
}

// There is no JOGTABLE.db yet, only a leftover with the scratch name and contents that are no
// table. The open has to create the table despite it, and the scratch name must be gone
// afterwards.
TEST(StoreOpen, ReplacesTheScratchFileOfAnInterruptedCreation) {
    EngineSession session;
    TemporaryDirectory directory;
    WriteFileBytes(directory / "JOGTABLE.db-new", "half a table");
    StoreStatus status;
    EXPECT_EQ(OpenEventTable(status, directory / "JOGTABLE"), 0) << status.messageText;
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    // Listed after the close, since an open table may keep its log files beside it.
    EXPECT_EQ(DirectoryListing(directory.Path()), std::vector<std::string>{"JOGTABLE.db"});
}

// A path can be refused at two points: when it is put into the status, and again when the open
// reads the buffer.
TEST(StoreOpen, RefusesAPathThatIsEmptyOrFillsTheWholeBuffer) {
    EngineSession session;
    StoreStatus status;
    EXPECT_FALSE(SetTablePath(status, std::string(PATH_MAX, 'a')));
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status),
              static_cast<int32_t>(StoreErrorCode::BadTablePath));
    // Filling the buffer directly gets round SetTablePath and leaves no terminating zero anywhere
    // in it. The open has to notice this itself, as reading on for the end would run past the
    // buffer. The limits table is used so that both tables are covered.
    status.TablePath.fill('a');
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_OPEN, status),
              static_cast<int32_t>(StoreErrorCode::BadTablePath));
}

TEST(StoreOpen, OpensTablesInDeepDirectories) {
    EngineSession session;
    TemporaryDirectory directory;
    std::filesystem::path deep = directory.Path();
    // Past SQLite's own 512-byte limit, up to the longest path the system takes.
    while (deep.string().size() + 61 + std::string("/JOGTABLE.db-journal").size() < PATH_MAX) {
        // Each round adds 61 characters, a slash and 60 letters, and the condition keeps 20 more
        // for "/JOGTABLE.db-journal". With a PATH_MAX of 4096 and a start of 20 characters, 66
        // rounds give 4046, and the longest file name comes to 4066; a 67th round would reach
        // 4127.
        deep /= std::string(60, 'd');
    }
    std::filesystem::create_directories(deep);
    StoreStatus status;
    ASSERT_TRUE(SetTablePath(status, (deep / "JOGTABLE").string()));
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status), 0) << status.messageText;
    // Insert, search, update and a second open follow, because a path that is long enough to open
    // could still be too long for the files SQLite puts beside the table when it writes.
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1);
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status, event), 0) << status.messageText;
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_SEARCH, status, event), 0);
    event.seconds = 2000;
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_UPDATE, status, event), 0) << status.messageText;
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status), 0) << status.messageText;
    // The seconds start at 0, so the 2000 found below can only come from the table. The number is
    // part of the key and has to be set: the first event of a day gets 1.
    EventRecord read = MakeEvent(92, 2, 3, 0, 0);
    read.number = 1;
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_SEARCH, status, read), 0);
    EXPECT_EQ(read.seconds, 2000);
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    EXPECT_EQ(DirectoryListing(deep), std::vector<std::string>{"JOGTABLE.db"})
        << "closing folds the log back into the table";
}

// No path is set and nothing was opened. The record fits its table in each call, so the closed
// table is the only reason left for a refusal.
TEST(StoreCommands, FailCleanlyOnTablesThatAreNotOpen) {
    EngineSession session;
    StoreStatus status;
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1);
    LimitsRecord limits;
    limits.type = 651;
    for (const int32_t command :
         {STORE_INSERT, STORE_SEARCH, STORE_NEXT, STORE_PREVIOUS, STORE_UPDATE, STORE_DELETE}) {
        EXPECT_EQ(StoreCommand(EVENT_TABLE, command, status, event), TABLE_NOT_OPEN) << command;
        // The answer is also kept in the status, for callers that look at it after the call.
        EXPECT_EQ(status.result, TABLE_NOT_OPEN);
    }
    // The limits table has its own list because it knows other commands: it takes a save, which
    // the event table does not, and has no delete.
    for (const int32_t command : {STORE_INSERT, STORE_SEARCH, STORE_SAVE}) {
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, command, status, limits), TABLE_NOT_OPEN) << command;
    }
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, status), TABLE_NOT_OPEN);
    EXPECT_NE(status.messageText.find("not open"), std::string::npos);
}

// Both tables are open here, so the answers come from the request alone and not from the state of
// the store.
TEST(StoreCommands, RefuseRecordsThatDoNotFitAndUnknownCommands) {
    EngineSession session;
    TemporaryDirectory directory;
    StoreStatus status;
    ASSERT_EQ(OpenStore(status, directory), 0);
    EventRecord event = MakeEvent(92, 2, 3, 1800, 3.1);
    LimitsRecord limits;
    const auto doesNotFit = static_cast<int32_t>(StoreErrorCode::RecordDoesNotFitTable);
    const auto unknown = static_cast<int32_t>(StoreErrorCode::UnknownCommand);
    // Three ways not to fit: an event for the limits table, limits for the event table, and an
    // insert with no record at all.
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_INSERT, status, event), doesNotFit);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_SEARCH, status, limits), doesNotFit);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, status), doesNotFit);
    // The record fits and the table is open, but a save exists only for limits and a delete only
    // for events. Such a pair is an unknown command, not a wrong record.
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_SAVE, status, event), unknown);
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_DELETE, status, limits), unknown);
    // An open needs one of the two table numbers. Table 0 is what the start and stop commands are
    // sent to, and it does not accept just any command either.
    EXPECT_EQ(StoreCommand(640, STORE_OPEN, status), unknown);
    EXPECT_EQ(StoreCommand(0, 9999, status), unknown);
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status),
              static_cast<int32_t>(StoreErrorCode::TableAlreadyOpen));
    // The refused inserts must not have left a row behind.
    EXPECT_TRUE(ReadAllRows(directory).empty());
}

// There is no EngineSession here, since the test sends the start and stop commands itself and
// first needs the engine stopped.
TEST(StoreCommands, StartAndStopTheEngine) {
    StoreStatus status;
    // The directory does not exist, yet the answer below is EngineNotStarted: the state of the
    // engine is looked at before the path.
    ASSERT_TRUE(SetTablePath(status, "/nonexistent/JOGTABLE"));
    EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, status),
              static_cast<int32_t>(engine::ErrorCode::EngineNotStarted));
    EXPECT_EQ(StoreCommand(0, STORE_STOP, status),
              static_cast<int32_t>(engine::ErrorCode::EngineNotStarted));
    EXPECT_EQ(StoreCommand(0, STORE_START, status), 0);
    EXPECT_EQ(StoreCommand(0, STORE_START, status),
              static_cast<int32_t>(engine::ErrorCode::EngineAlreadyStarted));
    {
        TemporaryDirectory directory;
        ASSERT_EQ(OpenStore(status, directory), 0);
        // A refused stop leaves the engine running and the tables open, which is why the two
        // closes after it still succeed. Only with both closed does the stop at the end of the
        // test go through.
        EXPECT_EQ(StoreCommand(0, STORE_STOP, status),
                  static_cast<int32_t>(engine::ErrorCode::TablesStillOpen));
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, status), 0);
    }
    EXPECT_EQ(StoreCommand(0, STORE_STOP, status), 0);
}

// Save takes both of its ways here, first with no row for the type and then with one. Insert is
// tried afterwards to show the difference: it refuses a type that is already there.
TEST_F(StoreTest, LimitsSaveInsertsOrRewritesAllTwentyValues) {
    LimitsRecord missing;
    missing.type = 653;
    // With no row for the type the search answers 89, the code for a key that does not exist.
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, missing), 89);

    LimitsRecord limits{
        653, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, limits), 0);
    // Each of the twenty values differs from the one saved before, so a column the second save
    // forgot would show as an old value. The halves also show that distances keep their fractions.
    LimitsRecord changed{653,
                         {11, 21, 31, 41, 51, 61, 71, 81, 91, 101},
                         {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5}};
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, status, changed), 0);
    LimitsRecord read;
    read.type = 653;
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, read), 0);
    EXPECT_EQ(read, changed);
    // One row after two saves: the second rewrote the first instead of adding to it.
    EXPECT_EQ(QuerySql(directory / "JOGUSER.db", "SELECT count(*) FROM JOGUSER"), "1");

    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_INSERT, status, limits),
              static_cast<int32_t>(engine::ErrorCode::KeyViolation));
    // The same values under another type make a second row, and reading 651 must find that row and
    // not the one of 653.
    LimitsRecord other = limits;
    other.type = 651;
    EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_INSERT, status, other), 0);
    LimitsRecord readOther;
    readOther.type = 651;
    ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, status, readOther), 0);
    EXPECT_EQ(readOther, other);
}

// A total whose count no longer fits a 32-bit integer makes the step on it fail: the command must
// then change nothing at all.
class FailingTotalTest : public StoreTest {
  protected:
    // The insert gives `stored` its number, which the tests need to find the event again. The
    // count is then changed in the file directly: SQLite integers have 64 bits and take
    // 10000000000, while 2147483647 is the most an int32_t holds. `before` is read last, so it
    // includes that count.
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(Insert(stored), 0);
        ExecuteSql(TableFile(), "UPDATE JOGTABLE SET JOGEFLAG = 10000000000 WHERE JOGETYPE = 604");
        before = ReadFileRows();
    }
    // Puts the rows into one string, so that a single comparison covers the event and all its
    // totals. It reads the file itself instead of asking the store, and so sees only what was
    // committed.
    std::string ReadFileRows() {
        return QuerySql(TableFile(), "SELECT group_concat(JOGETYPE || ':' || JOGEDAY || ':' || "
                                     "JOGENUM || ':' || JOGEFLAG || ':' || JOGESEC || ':' || "
                                     "JOGEROUT, ' ') FROM JOGTABLE");
    }

    EventRecord stored = MakeEvent(92, 2, 3, 1800, 3.1, "Lake");
    std::string before;
};

constexpr auto OUT_OF_RANGE = static_cast<int32_t>(engine::ErrorCode::ValueOutOfRange);

// The event falls on the day of the stored one and therefore steps the same totals, among them the
// one with the oversized count. Steps already made on other totals have to be undone as well.
TEST_F(FailingTotalTest, InsertChangesNoTotalAndWritesNoEvent) {
    EventRecord event = MakeEvent(92, 2, 3, 600, 1.0);
    EXPECT_EQ(Insert(event), OUT_OF_RANGE);
    EXPECT_EQ(event.number, 0) << "a failed insert gives the buffer no number";
    EXPECT_EQ(ReadFileRows(), before);
}

// Seconds and route both appear in the compared string, so an event rewritten before its totals
// failed would show as 2400 or "Hill".
TEST_F(FailingTotalTest, UpdateLeavesTheEventAndItsTotalsAsTheyWere) {
    EventRecord event = stored;
    ASSERT_TRUE(SearchExactly(status, event));
    event.seconds = 2400;
    event.route = "Hill";
    EXPECT_EQ(Command(STORE_UPDATE, event), OUT_OF_RANGE);
    EXPECT_EQ(ReadFileRows(), before);
}

TEST_F(FailingTotalTest, DeleteKeepsTheEventAndItsTotals) {
    EventRecord event = stored;
    ASSERT_TRUE(SearchExactly(status, event));
    EXPECT_EQ(Command(STORE_DELETE, event), OUT_OF_RANGE);
    EXPECT_EQ(ReadFileRows(), before);
    // The store is still usable after the rollback.
    EventRecord elsewhere = MakeEvent(93, 5, 1, 100, 1);
    // An event of another year and month starts a total of type 604 of its own, so the oversized
    // count is not touched and the insert can succeed.
    EXPECT_EQ(Insert(elsewhere), 0) << status.messageText;
}

// Inside a group the failing insert takes the whole group with it: the table is byte for byte as
// before the group, every later change is refused, and the commit says why nothing was kept.
TEST_F(FailingTotalTest, InsideAGroupRollsTheWholeGroupBack) {
    // Closed before the bytes are read, because changes may still be in the log while the table is
    // open. The comparison at the end is made after a close too.
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    const std::string bytes = ReadFileBytes(TableFile());
    ASSERT_EQ(ReopenEventTable(), 0) << status.messageText;
    constexpr auto ROLLED_BACK = static_cast<int32_t>(StoreErrorCode::GroupRolledBack);

    ASSERT_EQ(StoreBeginGroup(EVENT_TABLE, status), 0) << status.messageText;
    // Months count from 0, so this event is in February while the stored one is in March. It does
    // not touch the oversized total and succeeds, which gives the group something to lose.
    EventRecord first = MakeEvent(92, 1, 3, 600, 1.0);
    ASSERT_EQ(Insert(first), 0);
    // Another day, but the month of the stored event, so it steps the oversized total.
    EventRecord failing = MakeEvent(92, 2, 4, 600, 1.0);
    EXPECT_EQ(Insert(failing), OUT_OF_RANGE);
    // This event would succeed by itself, as it does at the end of the test. It is refused only
    // because the group is lost, and the message still gives the first cause, the value that was
    // too large.
    EventRecord later = MakeEvent(93, 1, 3, 600, 1.0);
    EXPECT_EQ(Insert(later), ROLLED_BACK);
    EXPECT_NE(status.messageText.find("too large"), std::string::npos) << status.messageText;
    // A search whose key is not in the table can answer 0 and return a different record. That the
    // insert is gone therefore shows in the changed key and not in the answer.
    EventRecord read = first;
    EXPECT_EQ(Command(STORE_SEARCH, read), 0) << "reads go on";
    EXPECT_NE(KeyOf(read), KeyOf(first)) << "the first insert of the group is gone already";
    // The commit fails, but it has to be sent: it tells the caller that nothing of the group was
    // kept.
    EXPECT_EQ(StoreCommitGroup(EVENT_TABLE, status), ROLLED_BACK);
    EXPECT_EQ(ReadFileRows(), before);
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    EXPECT_EQ(ReadFileBytes(TableFile()), bytes);

    ASSERT_EQ(ReopenEventTable(), 0) << status.messageText;
    EXPECT_EQ(Insert(later), 0) << "the group is over: " << status.messageText;
}

// An update or delete of an event whose year total was deleted behind the store's back answers 89
// and changes nothing: neither the event nor any of its other totals.
TEST_F(StoreTest, UpdateAndDeleteWithAMissingTotalAnswerNoSuchKeyAndChangeNothing) {
    struct Case {
        const char* name;
        int32_t command;
    };
    for (const Case& change : {Case{"update", STORE_UPDATE}, Case{"delete", STORE_DELETE}}) {
        SCOPED_TRACE(change.name);
        TemporaryDirectory place;
        // A store of its own beside the one the fixture has open, with a new directory for each
        // command, so the delete does not start from what the update left.
        StoreStatus store;
        ASSERT_EQ(OpenStore(store, place), 0) << store.messageText;
        EventRecord event = MakeEvent(92, 2, 3, 1800, 3.0);
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, store, event), 0);
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, store), 0);
        const std::string file = place / "JOGTABLE.db";
        // Done while the table is closed, so the store meets the missing total only when it next
        // opens the file. Type 605 is the year total.
        ExecuteSql(file, "DELETE FROM JOGTABLE WHERE JOGETYPE = 605");
        const std::string bytesBefore = ReadFileBytes(file);
        const size_t differencesBefore = CheckTotals(place / "JOGTABLE").differences.size();
        ASSERT_EQ(differencesBefore, 1U);

        ASSERT_TRUE(SetTablePath(store, place / "JOGTABLE"));
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_OPEN, store), 0) << store.messageText;
        ASSERT_TRUE(SearchExactly(store, event));
        // Both sums change, so the update has to step the totals and comes upon the missing one.
        event.seconds = 2000;
        event.miles = 3.5;
        EXPECT_EQ(StoreCommand(EVENT_TABLE, change.command, store, event), 89) << store.messageText;
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, store), 0);

        // EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both files in full.
        EXPECT_TRUE(ReadFileBytes(file) == bytesBefore) << "the table file changed";
        const TotalsCheckReport after = CheckTotals(place / "JOGTABLE");
        // Has to stop the test when it fails, because the next lines read the first difference.
        // The one found before must still be the only one.
        ASSERT_EQ(after.differences.size(), differencesBefore);
        EXPECT_EQ(after.differences[0].kind, TotalsDifferenceKind::MissingTotal);
        EXPECT_EQ(after.differences[0].expected.type, RecordType::YearTotal);
        EXPECT_EQ(StoreCommand(LIMITS_TABLE, STORE_CLOSE, store), 0);
    }
}

TEST_F(StoreTest, DamagedTableFileGivesErrorsNotCrashes) {
    for (int32_t day = 1; day <= 28; ++day) {
        // Long descriptions make the table grow past the first few pages, so that there is
        // something to damage outside the first.
        EventRecord event = MakeEvent(92, 1, day, 1000 + day, 1, "Route",
                                      std::string(250, static_cast<char>('a' + day % 26)));
        ASSERT_EQ(Insert(event), 0);
    }
    ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_CLOSE, status), 0);
    std::string bytes = ReadFileBytes(TableFile());
    ASSERT_GT(bytes.size(), 4096U * 3);
    // Keep the header and the first page, scribble over the rest.
    for (size_t at = 4096; at < bytes.size(); ++at) {
        // A fixed formula instead of random bytes, so each run damages the file in the same way.
        // Byte 4096, for example, becomes 247.
        bytes[at] = static_cast<char>(at * 7919 % 251);
    }
    WriteFileBytes(TableFile(), bytes);

    ASSERT_TRUE(SetTablePath(status, directory / "JOGTABLE"));
    const int32_t opened = StoreCommand(EVENT_TABLE, STORE_OPEN, status);
    // Either outcome is right, depending on how far the open reads. If it gets by with the intact
    // first page, the search has to meet the damage; otherwise the open itself reports it. In both
    // cases the message says "damaged".
    if (opened == 0) {
        EventRecord key = MakeEvent(92, 1, 10, 0, 0);
        EXPECT_NE(Command(STORE_SEARCH, key), 0);
        EXPECT_NE(status.messageText.find("damaged"), std::string::npos) << status.messageText;
    } else {
        EXPECT_NE(status.messageText.find("damaged"), std::string::npos) << status.messageText;
    }
    EXPECT_FALSE(CheckTotals(directory / "JOGTABLE").outcome.IsOk());
}

} // namespace
