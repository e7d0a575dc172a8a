// The table engine on its own, with a small table of its own.

#include "store/engine/TableEngine.h"
#include "store/engine/TableFile.h"
#include "tests/store/StoreTestSupport.h"

#include <filesystem>
#include <set>

namespace {

using engine::ErrorCode;
using engine::FieldType;

// The closing 2 makes the first two columns, A and B, the key that orders the rows and must be
// unique. Buffers number the fields from 1, so A is field 1 and T is field 4.
const engine::TableDefinition PAIRS = {{{"A", FieldType::Integer},
                                        {"B", FieldType::Integer},
                                        {"R", FieldType::Real},
                                        {"T", FieldType::Text, 5}},
                                       2};

// Gives every test a newly created table of six rows. Put, Search and Current all overwrite the
// one shared buffer, so values a test still needs must be read before the next of these calls.
class EngineTest : public ::testing::Test {
  protected:
    // The keys leave gaps on purpose of the searches below: (1, 3) falls between (1, 2) and (1,
    // 5), and nothing follows (3, 4).
    void SetUp() override {
        ASSERT_TRUE(engine::CreateTable(name, PAIRS).IsOk());
        engine::Result<engine::Table> opened = engine::OpenTable(name, PAIRS);
        ASSERT_TRUE(opened.IsOk()) << opened.Error().Message();
        table.emplace(std::move(opened).Value());
        buffer.emplace(table->CreateRecordBuffer());
        for (const auto& [a, b] : {std::pair{1, 1}, {1, 2}, {1, 5}, {2, 1}, {3, 3}, {3, 4}}) {
            ASSERT_TRUE(Put(a, b).IsOk());
            ASSERT_TRUE(table->Insert(*buffer).IsOk());
        }
    }

    // Only fills the buffer; Insert or RewriteCurrent must follow to store the row. R and T are
    // derived from the key, so a row read back can be checked against it: (1, 5) gives 1.5 and
    // "15".
    engine::Status Put(int32_t a, int32_t b) {
        buffer->Clear();
        // All four puts run while the list is built, so a failure does not stop the later ones;
        // the loop then returns the first failure in field order.
        for (const engine::Status& put :
             {buffer->PutInteger(1, a), buffer->PutInteger(2, b),
              buffer->PutDouble(3, a + b / 10.0), buffer->PutText(4, std::to_string(a * 10 + b))}) {
            if (!put) {
                return put;
            }
        }
        return {};
    }

    // Reads the table's current row into the shared buffer and returns its key. The table needs a
    // current row, or the expectation inside fails the test.
    std::pair<int32_t, int32_t> Current() {
        EXPECT_TRUE(table->ReadCurrent(*buffer).IsOk());
        return {buffer->GetInteger(1).Value(), buffer->GetInteger(2).Value()};
    }

    // The length of the key is also the number of leading fields compared, so {3} searches on A
    // alone. This only positions the table and returns the code; Current then tells which row it
    // stands on.
    ErrorCode Search(std::vector<int32_t> key, engine::SearchMode mode) {
        buffer->Clear();
        for (size_t index = 0; index < key.size(); ++index) {
            EXPECT_TRUE(buffer->PutInteger(static_cast<int32_t>(index) + 1, key[index]).IsOk());
        }
        return CodeOf(table->Search(*buffer, static_cast<int32_t>(key.size()), mode));
    }

    // The order of these members matters. The name is built from the directory, and destruction
    // runs in reverse, so the buffer and table go before the directory and the session; the engine
    // refuses to stop while a table is open.
    EngineSession session;
    TemporaryDirectory directory;
    std::string name = directory / "PAIRS";
    std::optional<engine::Table> table;
    std::optional<engine::RecordBuffer> buffer;
};

TEST_F(EngineTest, ValuesComeBackAsTheyWentIn) {
    ASSERT_EQ(Search({1, 5}, engine::SearchMode::Exact), ErrorCode::Success);
    EXPECT_EQ(Current(), std::pair(1, 5));
    EXPECT_DOUBLE_EQ(buffer->GetDouble(3).Value(), 1.5);
    EXPECT_EQ(buffer->GetText(4).Value(), "15");

    buffer->Clear();
    // The zero stands for a blank, not a stored value: a blank key field is refused by Insert and
    // Search.
    EXPECT_EQ(buffer->GetInteger(2).Value(), 0) << "a blank field reads as zero";
    EXPECT_EQ(buffer->GetText(4).Value(), "");
}

TEST_F(EngineTest, SearchFindsExactlyOrTheNearestRowAfter) {
    using engine::SearchMode;
    struct Case {
        std::vector<int32_t> key;
        SearchMode mode;
        ErrorCode result;
        std::pair<int32_t, int32_t> current;
    };
    // The cases share one table and depend on their order: the second expects (2, 1) only because
    // the first went there. ExactOrNearestAfter returns NoSuchKey even when it has moved to a
    // following row, so the code alone does not tell whether the position changed.
    const Case cases[] = {
        {{2, 1}, SearchMode::Exact, ErrorCode::Success, {2, 1}},
        {{1, 3}, SearchMode::Exact, ErrorCode::NoSuchKey, {2, 1}}, // the current row stays
        {{1, 3}, SearchMode::ExactOrNearestAfter, ErrorCode::NoSuchKey, {1, 5}},
        {{3}, SearchMode::Exact, ErrorCode::Success, {3, 3}}, // the first row with that prefix
        {{2}, SearchMode::ExactOrNearestAfter, ErrorCode::Success, {2, 1}},
        {{0, 0}, SearchMode::ExactOrNearestAfter, ErrorCode::NoSuchKey, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search(c.key, c.mode), c.result);
        EXPECT_EQ(Current(), c.current);
    }
}

TEST_F(EngineTest, SearchPastTheEndLeavesNoRowButAPlaceToWalkBackFrom) {
    // (3, 9) sorts after the last row, (3, 4), so the position ends up behind it, where Next has
    // nowhere to go and Previous steps back onto (3, 4).
    EXPECT_EQ(Search({3, 9}, engine::SearchMode::ExactOrNearestAfter), ErrorCode::EndOfTable);
    EXPECT_EQ(CodeOf(table->ReadCurrent(*buffer)), ErrorCode::NoCurrentRow);
    EXPECT_EQ(CodeOf(table->Next()), ErrorCode::EndOfTable);
    ASSERT_TRUE(table->Previous().IsOk());
    EXPECT_EQ(Current(), std::pair(3, 4));
}

TEST_F(EngineTest, NextAndPreviousSeekWithinALeadingKey) {
    const std::array<int32_t, 1> one = {1};
    const std::array<int32_t, 1> three = {3};
    // A fresh table stands before its first row.
    std::optional<engine::Table> fresh;
    {
        engine::Result<engine::Table> opened = engine::OpenTable(name, PAIRS);
        ASSERT_TRUE(opened.IsOk());
        fresh.emplace(std::move(opened).Value());
    }
    engine::RecordBuffer freshBuffer = fresh->CreateRecordBuffer();
    EXPECT_EQ(CodeOf(fresh->Previous()), ErrorCode::StartOfTable);
    // With a leading key, Next passes over rows that do not match: the four rows of A = 1 and A =
    // 2 are skipped and (3, 3) is reached.
    ASSERT_TRUE(fresh->Next(three).IsOk());
    ASSERT_TRUE(fresh->ReadCurrent(freshBuffer).IsOk());
    EXPECT_EQ(freshBuffer.GetInteger(2).Value(), 3);

    ASSERT_EQ(Search({1, 1}, engine::SearchMode::Exact), ErrorCode::Success);
    std::vector<std::pair<int32_t, int32_t>> walked;
    // Next moves before the row is read, so the starting row (1, 1) is not collected. The loop
    // ends when no further row has A = 1, although (2, 1) follows.
    while (table->Next(one).IsOk()) {
        walked.push_back(Current());
    }
    EXPECT_EQ(walked, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 5}}));
    EXPECT_EQ(Current(), std::pair(1, 5)) << "the end keeps the current row";
    // From a row of A = 1, the rows of A = 3 lie ahead and none of them behind.
    EXPECT_EQ(CodeOf(table->Previous(three)), ErrorCode::StartOfTable);
    // From (1, 5) this skips (2, 1) to reach (3, 3), and the step back with A = 1 skips it again.
    ASSERT_TRUE(table->Next(three).IsOk());
    EXPECT_EQ(Current(), std::pair(3, 3));
    ASSERT_TRUE(table->Previous(one).IsOk());
    EXPECT_EQ(Current(), std::pair(1, 5));
    // A leading key may not be longer than the table's key, which has two fields.
    EXPECT_EQ(CodeOf(table->Next(std::array<int32_t, 3>{1, 2, 3})), ErrorCode::BadFieldNumber);
}

TEST_F(EngineTest, AForwardReadWalksEveryRowOrALeadingKeyOnceAndLeavesTheCurrentRow) {
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    ASSERT_EQ(Search({2, 1}, engine::SearchMode::Exact), ErrorCode::Success);
    // Each call opens a new cursor and reads into a row buffer of its own, so neither the table's
    // position nor the fixture's buffer takes part in the walk.
    const auto walk = [&](std::vector<int32_t> leadingKey) {
        Pairs walked;
        engine::Result<engine::RowCursor> cursor = table->ReadForward(leadingKey);
        EXPECT_TRUE(cursor.IsOk()) << cursor.Error().Message();
        engine::RecordBuffer row = table->CreateRecordBuffer();
        // Ten steps are more than the six rows, so the cursor is also asked again after its end
        // and must keep answering false.
        for (int32_t step = 0; step < 10; ++step) {
            engine::Result<bool> read = cursor.Value().Next(row);
            EXPECT_TRUE(read.IsOk());
            if (read.IsOk() && read.Value()) {
                walked.emplace_back(row.GetInteger(1).Value(), row.GetInteger(2).Value());
                EXPECT_EQ(row.GetText(4).Value(),
                          std::to_string(walked.back().first * 10 + walked.back().second));
            }
        }
        return walked;
    };
    EXPECT_EQ(walk({}), (Pairs{{1, 1}, {1, 2}, {1, 5}, {2, 1}, {3, 3}, {3, 4}}))
        << "every row once, in key order, and no second round after the end";
    EXPECT_EQ(walk({3}), (Pairs{{3, 3}, {3, 4}}));
    EXPECT_EQ(walk({1, 5}), (Pairs{{1, 5}}));
    EXPECT_EQ(walk({4}), Pairs{});
    EXPECT_EQ(Current(), std::pair(2, 1));
    ASSERT_TRUE(table->Next().IsOk());
    EXPECT_EQ(Current(), std::pair(3, 3)) << "Next goes on from the current row";
    EXPECT_EQ(CodeOf(table->ReadForward(std::array<int32_t, 3>{1, 2, 3})),
              ErrorCode::BadFieldNumber);
}

// Deleting (1, 5) leaves the position in the gap between (1, 2) and (2, 1). Next therefore reaches
// (2, 1), and two steps back pass (1, 2) and end on (1, 1).
TEST_F(EngineTest, AfterADeletionTheWalkGoesOnFromWhereTheRowWas) {
    ASSERT_EQ(Search({1, 5}, engine::SearchMode::Exact), ErrorCode::Success);
    ASSERT_TRUE(table->DeleteCurrent().IsOk());
    EXPECT_EQ(CodeOf(table->ReadCurrent(*buffer)), ErrorCode::NoCurrentRow);
    EXPECT_EQ(CodeOf(table->DeleteCurrent()), ErrorCode::NoCurrentRow);
    ASSERT_TRUE(table->Next().IsOk());
    EXPECT_EQ(Current(), std::pair(2, 1));
    ASSERT_TRUE(table->Previous().IsOk());
    ASSERT_TRUE(table->Previous().IsOk());
    EXPECT_EQ(Current(), std::pair(1, 1));
}

TEST_F(EngineTest, KeysStayUnique) {
    ASSERT_TRUE(Put(2, 1).IsOk());
    EXPECT_EQ(CodeOf(table->Insert(*buffer)), ErrorCode::KeyViolation);
    ASSERT_EQ(Search({3, 4}, engine::SearchMode::Exact), ErrorCode::Success);
    // Moving the current row (3, 4) onto the existing key (3, 3) is refused and must leave (3, 4)
    // current, because the next rewrite acts on it without a new search.
    ASSERT_TRUE(Put(3, 3).IsOk());
    EXPECT_EQ(CodeOf(table->RewriteCurrent(*buffer)), ErrorCode::KeyViolation);
    ASSERT_TRUE(Put(4, 0).IsOk());
    ASSERT_TRUE(table->RewriteCurrent(*buffer).IsOk()) << "a rewrite may move the row's key";
    EXPECT_EQ(Search({3, 4}, engine::SearchMode::Exact), ErrorCode::NoSuchKey);
    EXPECT_EQ(Search({4, 0}, engine::SearchMode::Exact), ErrorCode::Success);
}

TEST_F(EngineTest, BuffersRefuseWrongFieldsTypesAndTables) {
    // The table has fields 1 to 4, so 0 and 5 are the nearest numbers outside the range.
    EXPECT_EQ(CodeOf(buffer->PutInteger(0, 1)), ErrorCode::BadFieldNumber);
    EXPECT_EQ(CodeOf(buffer->PutInteger(5, 1)), ErrorCode::BadFieldNumber);
    EXPECT_EQ(CodeOf(buffer->PutDouble(1, 1.0)), ErrorCode::FieldTypeMismatch);
    EXPECT_EQ(CodeOf(buffer->PutText(3, "x")), ErrorCode::FieldTypeMismatch);
    EXPECT_EQ(CodeOf(buffer->GetText(1)), ErrorCode::FieldTypeMismatch);

    buffer->Clear();
    EXPECT_EQ(CodeOf(table->Insert(*buffer)), ErrorCode::BlankKeyField);
    EXPECT_EQ(CodeOf(table->Search(*buffer, 1, engine::SearchMode::Exact)),
              ErrorCode::BlankKeyField);
    // The buffer is still blank here, so the answer also shows that the number of key fields is
    // checked before their contents.
    EXPECT_EQ(CodeOf(table->Search(*buffer, 3, engine::SearchMode::Exact)),
              ErrorCode::BadFieldNumber);

    // Equal columns are not enough: this buffer holds a separate copy of the definition and is
    // refused by the table.
    engine::RecordBuffer foreign(std::make_shared<const engine::TableDefinition>(PAIRS));
    EXPECT_EQ(CodeOf(table->ReadCurrent(foreign)), ErrorCode::RecordBufferMismatch);
}

TEST_F(EngineTest, TransactionsCommitTogetherOrNotAtAll) {
    {
        // The inner block makes the transaction's destructor run without a Commit, which must undo
        // the insert of (7, 1). A second BeginTransaction on the table fails while this one is
        // open.
        engine::Result<engine::Transaction> transaction = table->BeginTransaction();
        ASSERT_TRUE(transaction.IsOk());
        ASSERT_TRUE(Put(7, 1).IsOk());
        ASSERT_TRUE(table->Insert(*buffer).IsOk());
        EXPECT_EQ(CodeOf(table->BeginTransaction()), ErrorCode::TransactionFailed);
        // Ends without a commit.
    }
    // The rollback also leaves the table without a current row, so a caller has to search again
    // before reading.
    EXPECT_EQ(CodeOf(table->ReadCurrent(*buffer)), ErrorCode::NoCurrentRow);
    EXPECT_EQ(Search({7, 1}, engine::SearchMode::Exact), ErrorCode::NoSuchKey);

    engine::Result<engine::Transaction> transaction = table->BeginTransaction();
    ASSERT_TRUE(transaction.IsOk());
    for (const int32_t b : {1, 2}) {
        ASSERT_TRUE(Put(8, b).IsOk());
        ASSERT_TRUE(table->Insert(*buffer).IsOk());
    }
    ASSERT_TRUE(transaction.Value().Commit().IsOk());
    EXPECT_EQ(CodeOf(transaction.Value().Commit()), ErrorCode::TransactionFailed);
    // Asks the database file through SQL instead of the engine's own table, so the two rows must
    // really have been committed.
    EXPECT_EQ(QuerySql(directory / "PAIRS.db", "SELECT count(*) FROM PAIRS WHERE A = 8"), "2");
}

TEST_F(EngineTest, ANewTableNeverTakesTheWriteAheadLogLeftBesideItsName) {
    // The fixture's table is still open, so its write-ahead log lies beside the database and can
    // serve as the leftover.
    ASSERT_TRUE(std::filesystem::exists(name + ".db-wal"));
    const std::string fresh = directory / "FRESH";
    std::filesystem::copy_file(name + ".db-wal", fresh + ".db-wal");
    ASSERT_TRUE(engine::CreateTable(fresh, PAIRS).IsOk());
    // CreateTable moves the leftover log away under a new name instead of deleting it, and the
    // path can be collected here.
    EXPECT_EQ(engine::TakeSetAsideFiles(), std::vector<std::string>{fresh + ".db-wal.set-aside"});
    engine::Result<engine::Table> opened = engine::OpenTable(fresh, PAIRS);
    ASSERT_TRUE(opened.IsOk()) << opened.Error().Message();
    engine::Result<engine::RowCursor> rows = opened.Value().ReadForward();
    ASSERT_TRUE(rows.IsOk());
    engine::RecordBuffer row = opened.Value().CreateRecordBuffer();
    // Any row found here would have come from the other table's log.
    EXPECT_FALSE(rows.Value().Next(row).Value());
}

TEST(Engine, RefusesWorkWhileStoppedAndStoppingUnderOpenTables) {
    TemporaryDirectory directory;
    EXPECT_EQ(CodeOf(engine::CreateTable(directory / "T", PAIRS)), ErrorCode::EngineNotStarted);
    EXPECT_EQ(CodeOf(engine::OpenTable(directory / "T", PAIRS)), ErrorCode::EngineNotStarted);
    // The engine starts only with this line, so the two calls above it meet a stopped engine.
    EngineSession session;
    EXPECT_EQ(CodeOf(engine::Start()), ErrorCode::EngineAlreadyStarted);
    ASSERT_TRUE(engine::CreateTable(directory / "T", PAIRS).IsOk());
    EXPECT_EQ(CodeOf(engine::CreateTable(directory / "T", PAIRS)), ErrorCode::TableExists);
    EXPECT_EQ(CodeOf(engine::OpenTable(directory / "U", PAIRS)), ErrorCode::TableNotFound);
    engine::Result<engine::Table> opened = engine::OpenTable(directory / "T", PAIRS);
    ASSERT_TRUE(opened.IsOk());
    // The table in opened is still alive, so the stop is refused. Declared after the session, it
    // is destroyed first.
    EXPECT_EQ(CodeOf(engine::Stop()), ErrorCode::TablesStillOpen);
}

TEST(Engine, RefusesDefinitionsItCannotKeep) {
    EngineSession session;
    TemporaryDirectory directory;
    // In order: no fields, no key, a key longer than the field list, a Real key field, a repeated
    // name, and a text without a length.
    const engine::TableDefinition bad[] = {
        {{}, 0},
        {{{"A", FieldType::Integer}}, 0},
        {{{"A", FieldType::Integer}}, 2},
        {{{"A", FieldType::Real}}, 1},
        {{{"A", FieldType::Integer}, {"A", FieldType::Integer}}, 1},
        {{{"A", FieldType::Integer}, {"T", FieldType::Text}}, 1},
    };
    for (const engine::TableDefinition& definition : bad) {
        EXPECT_EQ(CodeOf(engine::CreateTable(directory / "T", definition)),
                  ErrorCode::BadTableDefinition);
    }
    // PAIRS itself is accepted elsewhere, so only the path is at fault: it ends in a slash and
    // leaves no table name.
    EXPECT_EQ(CodeOf(engine::CreateTable(directory.Path().string() + "/", PAIRS)),
              ErrorCode::BadTableName);
}

TEST(Engine, QuotesNamesInsteadOfSplicingThem) {
    EngineSession session;
    TemporaryDirectory directory;
    // The field name, the table name and the stored text all carry quotes or SQL; the text must
    // come back unchanged, and 40 characters leave room for all of it.
    const engine::TableDefinition tricky = {
        {{"key\"); DROP TABLE x; --", FieldType::Integer}, {"text", FieldType::Text, 40}}, 1};
    const std::string name = directory / "odd \"name\"; DROP";
    ASSERT_TRUE(engine::CreateTable(name, tricky).IsOk());
    engine::Result<engine::Table> opened = engine::OpenTable(name, tricky);
    ASSERT_TRUE(opened.IsOk()) << opened.Error().Message();
    engine::RecordBuffer buffer = opened.Value().CreateRecordBuffer();
    ASSERT_TRUE(buffer.PutInteger(1, 1).IsOk());
    ASSERT_TRUE(buffer.PutText(2, "'); DELETE FROM x; --").IsOk());
    ASSERT_TRUE(opened.Value().Insert(buffer).IsOk());
    // The buffer still holds key 1 from the insert and so serves as the search key.
    ASSERT_TRUE(opened.Value().Search(buffer, 1, engine::SearchMode::Exact).IsOk());
    ASSERT_TRUE(opened.Value().ReadCurrent(buffer).IsOk());
    EXPECT_EQ(buffer.GetText(2).Value(), "'); DELETE FROM x; --");
}

TEST(Engine, CutsTextsAtWholeCharacters) {
    struct Case {
        std::string_view text;
        int32_t characters;
        std::string_view cut;
    };
    // The limit counts characters, not bytes: "äöü" cut to 2 keeps four bytes of UTF-8. A zero
    // byte ends the text early, and its case gives the length 3 explicitly because a plain literal
    // would stop at that byte.
    for (const Case c :
         {Case{"abcdef", 3, "abc"}, Case{"ab", 3, "ab"}, Case{"äöü", 2, "äö"}, Case{"a€b", 2, "a€"},
          Case{std::string_view("x\0y", 3), 5, "x"}, Case{"", 4, ""}}) {
        EXPECT_EQ(engine::CutToCharacters(c.text, c.characters), c.cut) << c.text;
    }
}

TEST(Engine, EveryErrorHasItsOwnSentence) {
    std::set<std::string_view> sentences;
    // A number outside the scanned range supplies the fallback sentence, which marks the numbers
    // without an error of their own.
    const std::string_view unknown = engine::ErrorText(12345);
    int32_t known = 0;
    for (int32_t number = 0; number < 200; ++number) {
        const std::string_view text = engine::ErrorText(number);
        if (text != unknown) {
            ++known;
            EXPECT_TRUE(sentences.insert(text).second) << number << ": " << text;
        }
    }
    // The expected count follows from the value of BadTableName: were it 120, 33 sentences would
    // be needed. A code added after it, or one left without a sentence, breaks the equality.
    EXPECT_EQ(known, 1 + static_cast<int32_t>(ErrorCode::BadTableName) - 88);
    EXPECT_EQ(engine::ErrorText(89), "No row has the key searched for");
}

} // namespace
