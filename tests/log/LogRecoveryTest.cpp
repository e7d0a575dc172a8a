// What the companion does with a log that a crash, a cut-short first start or another program
// left in a state no screen makes: a JOGUSER.db an import cannot write to, a key met twice in a
// damaged table, texts and figures no screen stores, and the log's own files named as an
// export's.

#include "store/LimitsDefaults.h"
#include "tests/log/LogTestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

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

} // namespace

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
