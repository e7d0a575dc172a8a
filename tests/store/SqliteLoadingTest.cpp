// SQLite is loaded when the first table file is opened; a library that cannot be had fails the
// opening through the engine's own errors, in words that name what is missing.

#include "store/engine/Sqlite.h"
#include "store/engine/SqliteLibrary.h"
#include "tests/store/StoreTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using engine::ErrorCode;

TEST(SqliteLoading, ALibraryThatIsNotThereOrIsNotSqliteIsAnEngineFailureThatSaysWhy) {
    struct Case {
        std::string soname;
        std::string expectedStart;
    };
    for (const Case& each : {
             Case{"libpacebook-absent.so.0",
                  "The table engine failed: SQLite cannot be used: cannot load "
                  "libpacebook-absent.so.0: libpacebook-absent.so.0: cannot open shared object "
                  "file"},
             Case{"libz.so.1", "The table engine failed: SQLite cannot be used: cannot find "
                               "sqlite3_backup_finish in libz.so.1: "},
         }) {
        engine::Result<engine::SqliteFunctions> found = engine::FindSqliteFunctions(each.soname);
        ASSERT_FALSE(found.IsOk()) << each.soname;
        EXPECT_EQ(found.Error().code, ErrorCode::EngineFailure);
        EXPECT_EQ(found.Error().Message().rfind(each.expectedStart, 0), 0u)
            << found.Error().Message();
    }
}

TEST(SqliteLoading, EveryFunctionIsFoundInTheSystemsSqlite) {
    engine::Result<engine::SqliteFunctions> found =
        engine::FindSqliteFunctions(engine::SQLITE_LIBRARY);
    ASSERT_TRUE(found.IsOk()) << found.Error().Message();
    // The same library this test program links, so the same functions.
    EXPECT_EQ(found.Value().prepareV3, &sqlite3_prepare_v3);
    EXPECT_EQ(found.Value().vfsRegister, &sqlite3_vfs_register);
}

// The library is loaded once per process, so this runs in a fresh copy of the test program whose
// first load asks for a library that is not there. Both ways a table is opened are tried: made
// new where there is none, and opened where its file is.
[[noreturn]] void OpenWithoutSqliteAndExit() {
    const engine::Status loaded = engine::LoadSqlite("libpacebook-absent.so.0");
    StoreStatus status;
    bool isAsExpected = !loaded && StoreCommand(0, STORE_START, status) == 0;
    for (const bool isFileThere : {false, true}) {
        const TemporaryDirectory directory("pacebook-no-sqlite");
        if (isFileThere) {
            std::ofstream(directory.Path() / "JOGTABLE.db").put('x');
        }
        const int32_t opened = OpenStore(status, directory);
        const auto files = std::distance(std::filesystem::directory_iterator(directory.Path()),
                                         std::filesystem::directory_iterator());
        const std::string expected = std::string("The table engine failed: ") +
                                     (isFileThere ? "opening " : "creating ") +
                                     (directory.Path() / "JOGTABLE.db").string() +
                                     ": SQLite cannot be used: cannot load "
                                     "libpacebook-absent.so.0: ";
        std::fprintf(stderr, "result %d, %ld files: %s\n", opened, static_cast<long>(files),
                     status.messageText.c_str());
        isAsExpected =
            isAsExpected && opened == static_cast<int32_t>(ErrorCode::EngineFailure) &&
            status.messageText.rfind(expected, 0) == 0 && files == (isFileThere ? 1 : 0) &&
            (!isFileThere || std::filesystem::file_size(directory.Path() / "JOGTABLE.db") == 1);
    }
    std::exit(isAsExpected ? 0 : 1);
}

TEST(SqliteLoading, WithoutTheLibraryOpeningATableFailsWithTheReasonAndTouchesNoFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenWithoutSqliteAndExit(), ::testing::ExitedWithCode(0),
                "cannot open shared object file");
}

} // namespace
