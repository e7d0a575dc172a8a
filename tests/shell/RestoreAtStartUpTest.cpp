// A restore that pacebook-log began and that was cut short, met by the program's start-up: it is
// finished before either table is opened, so the program shows the old log or the backup, never
// the runs of one with the limits of the other, and says what it finished.

#include "log/commands/Commands.h"
#include "resources/PBKDLG12.h"
#include "tests/shell/ProgramFixture.h"

#include <algorithm>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace shelltest {
namespace {

constexpr int32_t LAST_RUN_ROW = 657;
constexpr std::string_view FINISHED_WORDS = "A restore of a backup was cut short, and it is "
                                            "finished now";

class RestoreAtStartUpTest : public ProgramTest {
  protected:
    // The program's log: three runs and a last run of 2400 s when it was backed up, then two
    // more runs and a last run of 3600 s.
    void MakeLogAndBackup() {
        ASSERT_NO_FATAL_FAILURE(
            MakeLog({RunOn(124, 2, 1, ""), RunOn(124, 2, 2, ""), RunOn(124, 2, 3, "")}));
        ASSERT_NO_FATAL_FAILURE(SaveLastRun(2400));
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(BackupCommand(directory.Directory(), backup.Path(), {out, err}), EXIT_DONE)
            << err.str();
        ASSERT_NO_FATAL_FAILURE(MakeLog({RunOn(124, 2, 4, ""), RunOn(124, 2, 5, "")}));
        ASSERT_NO_FATAL_FAILURE(SaveLastRun(3600));
    }

    void SaveLastRun(int32_t seconds) {
        ASSERT_EQ(StoreCommand(0, STORE_START, Store), 0) << Store.messageText;
        ASSERT_TRUE(SetTablePath(Store, directory / LIMITS_TABLE_NAME));
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_OPEN, Store), 0) << Store.messageText;
        LimitsRecord row;
        row.type = LAST_RUN_ROW;
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, row), 0) << Store.messageText;
        row.times[1] = seconds;
        ASSERT_EQ(StoreCommand(LIMITS_TABLE, STORE_SAVE, Store, row), 0) << Store.messageText;
        StoreCommand(LIMITS_TABLE, STORE_CLOSE, Store);
        StoreCommand(0, STORE_STOP, Store);
        ResetProgramState();
    }

    // Runs the restore in a child process that ends after `step` as a kill -9 would end it.
    bool RestoreAndDieAt(std::string_view step) {
        const pid_t child = fork();
        if (child == 0) {
            std::ostringstream out;
            std::ostringstream err;
            RestoreCommand(directory.Directory(), backup.Path(), {out, err},
                           [&](std::string_view done) {
                               if (done == step) {
                                   _exit(9);
                               }
                           });
            _exit(0);
        }
        int waited = 0;
        return waitpid(child, &waited, 0) == child && WIFEXITED(waited) && WEXITSTATUS(waited) == 9;
    }

    // The runs counted in the lifetime total and the last run's seconds, as the program's open
    // tables hold them; -1 for what cannot be read.
    std::pair<int32_t, int32_t> PairTheProgramOpened() {
        EventRecord lifetime;
        lifetime.type = RecordType::LifetimeTotal;
        const bool hasRuns = StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, lifetime) == 0;
        LimitsRecord row;
        row.type = LAST_RUN_ROW;
        const bool hasLastRun = StoreCommand(LIMITS_TABLE, STORE_SEARCH, Store, row) == 0;
        return {hasRuns ? lifetime.flag : -1, hasLastRun ? row.times[1] : -1};
    }

    bool WasSaid(std::string_view words) const {
        return std::any_of(messageBoxes.begin(), messageBoxes.end(), [&](const std::string& box) {
            return box.find(words) != std::string::npos;
        });
    }

    TemporaryDirectory backup;
};

struct CrashStep {
    const char* step;
    bool isBackupsPair; // the restore's record was written before it stopped
};

void PrintTo(const CrashStep& crash, std::ostream* out) {
    *out << crash.step;
}

class RestoreCrashAtStartUpTest : public RestoreAtStartUpTest,
                                  public ::testing::WithParamInterface<CrashStep> {};

TEST_P(RestoreCrashAtStartUpTest, OpensTheOldPairOrTheBackupsAndSaysWhatItFinished) {
    ASSERT_NO_FATAL_FAILURE(MakeLogAndBackup());
    ASSERT_TRUE(RestoreAndDieAt(GetParam().step)) << GetParam().step << " was never reached";
    AnswerMessageBoxes();
    Start();

    using Pair = std::pair<int32_t, int32_t>; // runs, last run's seconds
    const Pair expected = GetParam().isBackupsPair ? Pair{3, 2400} : Pair{5, 3600};
    EXPECT_EQ(PairTheProgramOpened(), expected);
    EXPECT_EQ(WasSaid(FINISHED_WORDS), GetParam().isBackupsPair);
    EXPECT_FALSE(fs::exists(directory / "pacebook.restore"));
    EXPECT_TRUE(IsShown(PBKDLG12_HELP, "Help"));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RestoreCrashAtStartUpTest,
                         ::testing::Values(CrashStep{"locked", false}, CrashStep{"copied", false},
                                           CrashStep{"kept", false}, CrashStep{"recorded", true},
                                           CrashStep{"placed JOGTABLE", true},
                                           CrashStep{"placed JOGUSER", true},
                                           CrashStep{"logs moved", true},
                                           CrashStep{"scratch removed", true}),
                         [](const ::testing::TestParamInfo<CrashStep>& step) {
                             std::string name = step.param.step;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A record that cannot be finished (here its scratch folder was removed by hand) leaves both
// tables closed, and the start-up's report says why and what the runner can do.
TEST_F(RestoreAtStartUpTest, ARestoreThatCannotBeFinishedLeavesBothTablesClosedAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(MakeLogAndBackup());
    ASSERT_TRUE(RestoreAndDieAt("recorded"));
    for (const auto& entry : fs::directory_iterator(directory.Path())) {
        if (entry.path().filename().string().starts_with(".pacebook-restore-")) {
            fs::remove_all(entry.path());
        }
    }
    AnswerMessageBoxes();
    Start();

    EXPECT_TRUE(WasSaid("The restore of a backup cannot be finished"))
        << ::testing::PrintToString(messageBoxes);
    EXPECT_TRUE(WasSaid("Neither table is opened until it is"));
    EXPECT_TRUE(WasSaid("nothing you enter can be kept"));
    EXPECT_EQ(PairTheProgramOpened(), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_TRUE(fs::exists(directory / "pacebook.restore"));
}

} // namespace
} // namespace shelltest
