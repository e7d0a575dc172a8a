#include "events/ChosenEvent.h"
#include "events/FieldChecks.h"
#include "limits/LimitChecks.h"
#include "limits/LimitsScreen.h"
#include "platform/Dialog.h"
#include "platform/graphics/StockObjects.h"
#include "platform/system/System.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG12.h"
#include "screenkit/ReadOnlyLog.h"
#include "shell/MainWindow.h"
#include "shell/ProgramPaths.h"
#include "stats/StatisticsPage.h"
#include "tests/shell/ProgramFixture.h"

#include <climits>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace shelltest {
namespace {

constexpr pb::Rect HOME{4, 16, 632, 446};

class StartUpTest : public ProgramTest {
  protected:
    bool TableFileExists(std::string_view name) const {
        return fs::exists(directory.Path() / (std::string(name) + ".db"));
    }
};

TEST_F(StartUpTest, MainWindowOpensAtHomeInTheNormalState) {
    Start();
    EXPECT_EQ(HomeLeft, 4);
    EXPECT_EQ(HomeTop, 16);
    EXPECT_EQ(HomeWidth, 628);
    EXPECT_EQ(HomeHeight, 430);
    EXPECT_EQ(pb::GetWindowRect(MainWindow), HOME);
    EXPECT_EQ((pb::Rect{ShownLeft, ShownTop, ShownLeft + ShownWidth, ShownTop + ShownHeight}),
              HOME);
    EXPECT_EQ(pb::GetShowState(MainWindow), pb::ShowState::Normal);
    ASSERT_NE(driver.Host(MainWindow), nullptr);
    EXPECT_EQ(driver.Host(MainWindow)->title, "Pace Book for Windows");
    EXPECT_EQ(pb::GetWindowStyle(MainWindow).value_or(0) & MAIN_WINDOW_STYLE, MAIN_WINDOW_STYLE);
}

TEST_F(StartUpTest, FirstRunShowsTheNoticeThenCreatesBothTablesBesideTheProgram) {
    ASSERT_FALSE(StartUp(ExecutablePath()).has_value());
    isStarted = true;
    // Nothing on the way to the notice's first frame reads the log, so the tables wait for it.
    EXPECT_FALSE(TableFileExists("JOGTABLE"));
    EXPECT_FALSE(TableFileExists("JOGUSER"));
    driver.RunUntilIdle();
    EXPECT_FALSE(IsLaterInstance());
    EXPECT_TRUE(TableFileExists("JOGTABLE"));
    EXPECT_TRUE(TableFileExists("JOGUSER"));
    EXPECT_EQ(HelpPath, directory.Directory() + "pacebook.hlp");
    EXPECT_TRUE(IsShown(PBKDLG12_HELP, "Help"));
    EXPECT_EQ(Store.result, 0) << Store.messageText;
}

TEST_F(StartUpTest, ShutDownClosesTheTablesAndLetsAnotherCopyStart) {
    Start();
    driver.CloseHost(MainWindow);
    driver.RunUntilIdle();
    ShutDown();
    isStarted = false;
    EXPECT_FALSE(IsTableOpen(Store, EVENT_TABLE));
    EXPECT_FALSE(IsTableOpen(Store, LIMITS_TABLE));
    EXPECT_FALSE(pb::IsWindowClassRegistered(MAIN_WINDOW_CLASS));
    pb::InstanceCheck again = pb::CheckPreviousInstance(directory.Directory());
    EXPECT_FALSE(again.isPreviousInstance);
}

TEST_F(StartUpTest, StartingAgainAfterShutDownTakesKeysAsTheFirstStartDid) {
    Start();
    driver.CloseHost(MainWindow);
    driver.RunUntilIdle();
    ShutDown();
    ResetProgramState();
    StartIntoMainMenu();
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
}

// Every subsystem's value, not only the ones start-up touches, is put back: a value whose reset
// were not registered would carry one run's state into the next.
TEST_F(StartUpTest, ResettingTheProgramPutsEveryStateValueBackAsAFreshProcessHasIt) {
    WorkDay = 17;
    PageRowCount = 3;
    LastRunMiles = 4.5;
    ChosenNumber = 2;
    Chosen.lineKeys.push_back({.day = 1, .week = 1, .number = 1});
    MinutesValid = FIELD_INVALID;
    Fields.standingBanner = FieldBanner{{8, 300}, "Invalid input must be corrected to continue."};
    SummaryNote = "The run of May 18, 2024 was deleted.";
    LimitFieldStatus[3] = LIMIT_NOT_NUMERIC;
    ResetProgramState();
    EXPECT_EQ(WorkDay, 1);
    EXPECT_EQ(PageRowCount, 0);
    EXPECT_EQ(LastRunMiles, 0.0);
    EXPECT_EQ(TimeScale[LimitPeriod::Daily], DEFAULT_DAILY_TIMES);
    EXPECT_EQ(ChosenNumber, 0);
    EXPECT_TRUE(Chosen.lineKeys.empty());
    EXPECT_EQ(MinutesValid, FIELD_VALID);
    EXPECT_FALSE(Fields.standingBanner.has_value());
    EXPECT_TRUE(SummaryNote.empty());
    EXPECT_EQ(LimitFieldStatus[3], LIMIT_NO_FAULT);
}

TEST_F(StartUpTest, ACopyThatMeetsTheCompanionsLockSaysTheCompanionIsWriting) {
    pb::InstanceCheck companion =
        pb::CheckPreviousInstance(directory.Directory(), pb::COMPANION_LOCK_HOLDER);
    ASSERT_TRUE(companion.lock.IsHeld());
    Start();
    EXPECT_TRUE(IsLaterInstance());
    EXPECT_EQ(driver.RecordingOf(MainWindow).Texts(),
              std::vector<std::string>{
                  "pacebook-log is changing the log: close this window and start again."});
    driver.CloseHost(MainWindow);
    driver.RunUntilIdle();
}

// The copy that holds the lock (this process, here) has its window on the display, beside another
// program's window of the same title: the later copy asks the first copy's to come forward.
class LaterCopyTest : public StartUpTest {
  protected:
    void StartBesideTheFirstCopy(bool comesForward) {
        firstCopy = pb::CheckPreviousInstance(directory.Directory());
        ASSERT_TRUE(firstCopy.lock.IsHeld());
        driver.Backend().AddOtherProgramWindow({.processId = 1,
                                                .title = "Pace Book for Windows",
                                                .comesForward = true,
                                                .timesAsked = 0});
        driver.Backend().AddOtherProgramWindow({.processId = getpid(),
                                                .title = "Pace Book for Windows",
                                                .comesForward = comesForward,
                                                .timesAsked = 0});
        Start();
        const auto& windows = driver.Backend().OtherProgramWindows();
        EXPECT_EQ(windows[0].timesAsked, 0) << "another program's window was asked";
        EXPECT_EQ(windows[1].timesAsked, 1);
        EXPECT_EQ(
            driver.Recording().Texts(),
            std::vector<std::string>{"Pace Book is already open. This window can be closed."});
    }

    pb::InstanceCheck firstCopy;
};

// Once the first copy is in front the later one has nothing to add: it ends at once.
TEST_F(LaterCopyTest, EndsAtOnceWhenTheFirstCopysWindowCameForward) {
    StartBesideTheFirstCopy(true);
    EXPECT_EQ(driver.QuitCode(), 0);
    EXPECT_FALSE(pb::IsWindow(MainWindow));
}

// A manager may keep another window in front: the later copy stays and says why it is empty.
TEST_F(LaterCopyTest, StaysAndSaysWhyWhenTheFirstCopysWindowDidNotComeForward) {
    StartBesideTheFirstCopy(false);
    EXPECT_FALSE(driver.QuitCode().has_value());
    ASSERT_TRUE(pb::IsWindow(MainWindow));
    driver.CloseHost(MainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.QuitCode(), 0);
}

TEST_F(StartUpTest, LaterCopyShowsAnEmptyMainWindowAndSetsNothingUp) {
    pb::InstanceCheck firstCopy = pb::CheckPreviousInstance(directory.Directory());
    ASSERT_TRUE(firstCopy.lock.IsHeld());
    Start();
    EXPECT_TRUE(IsLaterInstance());
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
    EXPECT_TRUE(HelpPath.empty());
    EXPECT_FALSE(TableFileExists("JOGTABLE"));
    EXPECT_FALSE(TableFileExists("JOGUSER"));
    EXPECT_EQ(driver.Host(MainWindow)->title, "Pace Book for Windows");
    EXPECT_EQ(WholePixel(100, 60), pb::WHITE);
    // One line says why the window is empty, in the system font, and nothing else is drawn.
    const pb::DrawRecording& drawn = driver.RecordingOf(MainWindow);
    ASSERT_EQ(drawn.Texts(),
              std::vector<std::string>{"Pace Book is already open. This window can be closed."});
    EXPECT_EQ(drawn.FindText(drawn.Texts().front()).front()->font, pb::SystemFontRequest());
    // With no screen the window goes where it is put.
    driver.MoveHost(MainWindow, {40, 50});
    driver.RunUntilIdle();
    EXPECT_EQ(pb::GetWindowRect(MainWindow)->left, 36);
    driver.CloseHost(MainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.QuitCode(), 0);
}

TEST_F(StartUpTest, TablesThatCannotBeMadeAreReportedOnceOverTheNotice) {
    // A directory path that runs through a regular file: nothing can be made under it.
    const fs::path file = directory.Path() / "file";
    std::ofstream(file) << "not a directory";
    AnswerMessageBoxes();
    const std::string directoryUnderFile = file.string() + "/";
    ASSERT_FALSE(StartUp(directoryUnderFile + "pacebook").has_value());
    isStarted = true;
    driver.RunUntilIdle();

    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find(directoryUnderFile + "JOGTABLE.db"), std::string::npos)
        << messageBoxes[0];
    EXPECT_NE(messageBoxes[0].find(directoryUnderFile + "JOGUSER.db"), std::string::npos)
        << messageBoxes[0];
    // The program then runs on as usual.
    EXPECT_TRUE(IsShown(PBKDLG12_HELP, "Help"));
}

// Table files that can be read but not written: said once at start-up, file by file, and the
// log is still shown.
TEST_F(StartUpTest, TablesThatCanOnlyBeReadAreReportedOnceAndTheLogIsStillShown) {
    ASSERT_NO_FATAL_FAILURE(MakeReadOnlyLogWithARunToday());
    AnswerMessageBoxes();
    StartIntoMainMenu();
    ASSERT_EQ(messageBoxes.size(), 1u);
    for (const std::string_view name : {"JOGTABLE.db", "JOGUSER.db"}) {
        EXPECT_NE(messageBoxes[0].find("The table " + (directory / name) +
                                       " can be read but not written."),
                  std::string::npos)
            << messageBoxes[0];
    }
    EXPECT_NE(messageBoxes[0].find("The log is read-only"), std::string::npos) << messageBoxes[0];
    EXPECT_TRUE(IsLogReadOnly());

    Press(pb::VK_ESCAPE);
    driver.ClearRecording();
    PostToMain(pb::WM_COMMAND, SCREEN_SUMMARY);
    EXPECT_EQ(TimesDrawn("Jogging Summary Statistics"), 1u);
    EXPECT_EQ(TimesDrawn("No Event information found."), 0u);
    EXPECT_EQ(messageBoxes.size(), 1u);
}

TEST_F(StartUpTest, WritableTablesMakeAWritableLog) {
    Start();
    EXPECT_FALSE(IsLogReadOnly());
}

TEST_F(StartUpTest, ClassThatCannotBeRegisteredEndsTheProgramBeforeAnythingStarts) {
    pb::WindowClass taken;
    taken.name = MAIN_WINDOW_CLASS;
    taken.procedure = pb::DefWindowProcedure;
    ASSERT_TRUE(pb::RegisterWindowClass(taken).IsOk());
    AnswerMessageBoxes();
    EXPECT_EQ(StartUp(ExecutablePath()), EXIT_CLASS_REGISTRATION_FAILED);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("Error registering window class"), std::string::npos);
    EXPECT_FALSE(TableFileExists("JOGTABLE"));
    EXPECT_EQ(MainWindow, pb::NO_WINDOW);
}

TEST_F(StartUpTest, ALockFileThatIsNotAPlainFileEndsTheStartWithItsReason) {
    fs::create_directory(directory.Path() / "pacebook.lock");
    AnswerMessageBoxes();
    EXPECT_EQ(StartUp(ExecutablePath()), EXIT_TABLES_LOCK_REFUSED);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].find("pacebook.lock is not a plain file"), std::string::npos)
        << messageBoxes[0];
    EXPECT_FALSE(TableFileExists("JOGTABLE"));
    EXPECT_EQ(MainWindow, pb::NO_WINDOW);
}

TEST_F(StartUpTest, ATableLinkedFromAFolderWhoseCopyRunsMakesThisALaterCopy) {
    const TemporaryDirectory real;
    std::ofstream(real / "JOGTABLE.db") << "table";
    fs::create_symlink(real / "JOGTABLE.db", directory.Path() / "JOGTABLE.db");
    pb::InstanceCheck firstCopy = pb::CheckPreviousInstance(real.Directory());
    ASSERT_TRUE(firstCopy.lock.IsHeld());
    Start();
    EXPECT_TRUE(IsLaterInstance());
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
}

TEST_F(StartUpTest, AHardLinkToATableWhoseCopyRunsElsewhereMakesThisALaterCopy) {
    const TemporaryDirectory real;
    std::ofstream(real / "JOGTABLE.db") << "table";
    fs::create_hard_link(real / "JOGTABLE.db", directory.Path() / "JOGTABLE.db");
    const std::vector<std::string> tables = {real / "JOGTABLE.db"};
    pb::InstanceCheck firstCopy = pb::CheckTablesInstance(real.Directory(), tables);
    ASSERT_TRUE(firstCopy.lock.IsHeld());
    Start();
    EXPECT_TRUE(IsLaterInstance());
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
}

TEST_F(StartUpTest, FilesOfAnotherTableBesideANewTablesNameAreMovedAsideAndSaid) {
    std::ofstream(directory.Path() / "JOGTABLE.db-wal") << "pages of an older table";
    AnswerMessageBoxes();
    Start();
    EXPECT_TRUE(TableFileExists("JOGTABLE"));
    EXPECT_TRUE(fs::exists(directory.Path() / "JOGTABLE.db-wal.set-aside"));
    ASSERT_FALSE(messageBoxes.empty());
    EXPECT_NE(messageBoxes[0].find("moved aside"), std::string::npos) << messageBoxes[0];
    EXPECT_NE(messageBoxes[0].find(directory / "JOGTABLE.db-wal.set-aside"), std::string::npos)
        << messageBoxes[0];
}

TEST_F(StartUpTest, ATableFileThatIsANamedPipeIsRefusedAtOnceWithItsKind) {
    ASSERT_EQ(mkfifo((directory.Path() / "JOGTABLE.db").c_str(), 0600), 0);
    AnswerMessageBoxes();
    Start();
    ASSERT_FALSE(messageBoxes.empty());
    EXPECT_NE(messageBoxes[0].find(directory / "JOGTABLE.db is a named pipe (FIFO)"),
              std::string::npos)
        << messageBoxes[0];
    EXPECT_TRUE(fs::is_fifo(directory.Path() / "JOGTABLE.db"));
}

TEST_F(StartUpTest, PathsUseQuestionMarkOnlyWhenTheyWouldNotFit) {
    // "JOGTABLE" and ".db": 11 characters; "pacebook.hlp": 12; one more for the terminator.
    const std::string tableFits(PATH_MAX - 12, 'd');
    const std::string tableTooLong(PATH_MAX - 11, 'd');
    EXPECT_EQ(TablePathIn(tableFits, "JOGTABLE"), tableFits + "JOGTABLE");
    EXPECT_EQ(TablePathIn(tableTooLong, "JOGTABLE"), std::nullopt);
    EXPECT_EQ(TablePathIn(tableTooLong, "JOGUSER"), tableTooLong + "JOGUSER");

    const std::string helpFits(PATH_MAX - 13, 'd');
    const std::string helpTooLong(PATH_MAX - 12, 'd');
    EXPECT_EQ(HelpPathIn(helpFits), helpFits + "pacebook.hlp");
    EXPECT_EQ(HelpPathIn(helpTooLong), helpTooLong + "?");
    EXPECT_EQ(HelpPathIn("/apps/"), "/apps/pacebook.hlp");
}

struct FilterCase {
    const char* name;
    int32_t code;
    pb::MessageId message;
    pb::WParam key;
    bool withScreen;
    bool isConsumed;
    bool postsHelp;
};

class HelpKeyFilterTest : public ProgramTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(HelpKeyFilterTest, TurnsOnlyF1KeyDownsInADialogIntoHelpForTheActiveScreen) {
    int32_t passedOn = 0;
    (void)pb::SetMessageFilter([&](int32_t, pb::Message&) {
        ++passedOn;
        return false;
    });
    Start();
    const pb::WindowId notice = ActiveScreen;
    ASSERT_NE(notice, pb::NO_WINDOW);
    if (!GetParam().withScreen) {
        ActiveScreen = pb::NO_WINDOW;
    }
    int32_t helpRequests = 0;
    onMessage = [&](const pb::Message& message) {
        helpRequests += message.window == notice && message.message == pb::WM_COMMAND &&
                        message.wParam == COMMAND_HELP;
    };
    pb::Message message;
    message.window = notice;
    message.message = GetParam().message;
    message.wParam = GetParam().key;
    passedOn = 0;
    EXPECT_EQ(HelpKeyFilter(GetParam().code, message), GetParam().isConsumed);
    EXPECT_EQ(passedOn, GetParam().isConsumed ? 0 : 1);
    driver.RunUntilIdle();
    EXPECT_EQ(helpRequests, GetParam().postsHelp ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpKeyFilterTest,
    ::testing::Values(
        FilterCase{"F1InAScreen", pb::MSGF_DIALOGBOX, pb::WM_KEYDOWN, pb::VK_F1, true, true, true},
        FilterCase{"F1WithoutAScreen", pb::MSGF_DIALOGBOX, pb::WM_KEYDOWN, pb::VK_F1, false, true,
                   false},
        FilterCase{"F1KeyUp", pb::MSGF_DIALOGBOX, pb::WM_KEYUP, pb::VK_F1, true, false, false},
        FilterCase{"OtherKey", pb::MSGF_DIALOGBOX, pb::WM_KEYDOWN, pb::VK_F2, true, false, false},
        FilterCase{"F1InAMessageBox", pb::MSGF_MESSAGEBOX, pb::WM_KEYDOWN, pb::VK_F1, true, false,
                   false},
        FilterCase{"NegativeCode", -1, pb::WM_KEYDOWN, pb::VK_F1, true, false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WorkDateTest, FollowsTheLocalCalendarAcrossMidnightIntoTheYear2000) {
    setenv("TZ", "UTC", 1);
    tzset();
    const pb::SystemResult<pb::LocalDateTime> before = pb::LocalDateTimeAt(946684740); // 23:59
    const pb::SystemResult<pb::LocalDateTime> after = pb::LocalDateTimeAt(946684860);  // 00:01
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    SetWorkDateTo(before.Value());
    EXPECT_EQ((std::array<int16_t, 3>{WorkYear, WorkMonth, WorkDay}),
              (std::array<int16_t, 3>{99, 11, 31}));
    SetWorkDateTo(after.Value());
    EXPECT_EQ((std::array<int16_t, 3>{WorkYear, WorkMonth, WorkDay}),
              (std::array<int16_t, 3>{100, 0, 1}));
}

} // namespace
} // namespace shelltest
