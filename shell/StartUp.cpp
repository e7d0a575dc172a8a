#include "shell/StartUp.h"

#include "platform/Dialog.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/System.h"
#include "resources/Icon.h"
#include "resources/Strings.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ReadOnlyLog.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "shell/MainWindow.h"
#include "shell/ProgramPaths.h"
#include "state/ProgramValues.h"
#include "state/SharedState.h"
#include "store/RestoreRecord.h"
#include "store/StoreCommand.h"
#include "store/TableFiles.h"

#include <array>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::array<int32_t, 2> TABLES = {EVENT_TABLE, LIMITS_TABLE};
// The background checks for damage inside the tables: started once a run, said once.
enum class TableChecks { NotStarted, Running, Said };

// What start-up keeps for the run and for shutting down, one value reset by one assignment.
struct StartUpState {
    std::string className;
    pb::MessageFilter previousFilter;
    TableChecks checks = TableChecks::NotStarted;
    // The files of TABLES, as start-up opened them, for the checks' findings.
    std::array<std::string, 2> tableFiles;
    bool isHelpKeyFilterInstalled = false;
    pb::InstanceLock instanceLock;
    std::optional<pb::SystemError> lockRefusal;
    // Who holds the lock a later copy met, as the lock file says.
    std::string lockHolder;
    bool isLater = false;
    // Where a first copy opens its tables, and whether it has.
    std::string logDirectory;
    bool areTablesOpened = false;
};

StartUpState StartUpValues;
[[maybe_unused]] const bool IS_START_UP_REGISTERED = RegisterProgramValue(StartUpValues);

std::string& ClassName = StartUpValues.className;
pb::MessageFilter& PreviousFilter = StartUpValues.previousFilter;
TableChecks& Checks = StartUpValues.checks;
std::array<std::string, 2>& TableFiles = StartUpValues.tableFiles;
bool& IsHelpKeyFilterInstalled = StartUpValues.isHelpKeyFilterInstalled;
pb::InstanceLock& InstanceLock = StartUpValues.instanceLock;
std::optional<pb::SystemError>& LockRefusal = StartUpValues.lockRefusal;
std::string& LockHolder = StartUpValues.lockHolder;
bool& IsLater = StartUpValues.isLater;
std::string& LogDirectory = StartUpValues.logDirectory;
bool& AreTablesOpened = StartUpValues.areTablesOpened;

// A table start-up could not open, or opened for reading only (no reason then).
struct TableFailure {
    std::string file;
    std::string reason;
};

struct TableReport {
    std::vector<TableFailure> unusable;
    std::vector<std::string> readOnly;
};

// No caption of its own, so the window system's default caption shows.
void ShowStartUpMessage(std::string_view text, pb::WindowId owner = pb::NO_WINDOW) {
    ShowMessage(owner, "", text);
}

void ShowStartUpError(uint32_t stringId) {
    ShowStartUpMessage(LoadString(stringId).value_or(""));
}

// A path that would not fit is not opened at all: on this system "?" is an ordinary file name, so
// opening it would make a table of that name.
void OpenTable(int32_t table, const std::string& directory, std::string_view name,
               TableReport& report) {
    std::vector<TableFailure>& failures = report.unusable;
    const std::optional<std::string> path = TablePathIn(directory, name);
    if (!path || !SetTablePath(Store, *path)) {
        if (!SetTablePath(Store, directory + std::string(NAME_THAT_DOES_NOT_FIT))) {
            Store.TablePath.fill('\0');
        }
        failures.push_back({directory + std::string(name) + std::string(TABLE_FILE_SUFFIX),
                            "the path is longer than the system allows"});
        return;
    }
    const std::string file = *path + std::string(TABLE_FILE_SUFFIX);
    TableFiles[table == EVENT_TABLE ? 0 : 1] = file;
    if (StoreCommand(table, STORE_OPEN, Store) != 0) {
        failures.push_back({file, Store.messageText});
    } else if (IsTableReadOnly(Store, table)) {
        report.readOnly.push_back(file);
    }
}

// Said once, before the notice: without the tables nothing the runner enters is kept, and
// with tables that can only be read the log can be looked at but not changed.
void ReportTables(const TableReport& report, pb::WindowId owner) {
    if (report.unusable.empty() && report.readOnly.empty()) {
        return;
    }
    std::string text;
    for (const TableFailure& failure : report.unusable) {
        text += "The table " + failure.file + " cannot be used.\n" + failure.reason + "\n\n";
    }
    for (const std::string& file : report.readOnly) {
        text += "The table " + file + " can be read but not written.\n\n";
    }
    text += report.unusable.empty() ? READ_ONLY_LOG_NOTICE
                                    : "Pace Book runs on, but nothing you enter can be kept.";
    std::cerr << "pacebook: " << text << '\n';
    ShowStartUpMessage(text, owner);
}

// Said after the tables' own report: the engine moved a write-ahead log and its index that lay
// beside a new table's name aside, as they belong to another table.
void ReportSetAsideLogs(pb::WindowId owner) {
    const std::vector<std::string> moved = TakeSetAsideTableFiles();
    if (moved.empty()) {
        return;
    }
    std::string text = "A new table was made where files of another table were left beside its "
                       "name. They were moved aside, to be looked at or removed:\n";
    for (const std::string& file : moved) {
        text += file + "\n";
    }
    std::cerr << "pacebook: " << text;
    ShowStartUpMessage(text, owner);
}

// Said after the tables' own report: a write-ahead log beside a table that was not written on
// it (a table copied back by hand beside its old log, or another log's) was moved aside before
// the table was opened, so the table is as it was.
void ReportForeignLogs(pb::WindowId owner) {
    std::string text;
    for (const ForeignTableLog& log : TakeForeignTableLogs()) {
        text += DescribeForeignTableLog(log) + ".\n\n";
    }
    if (text.empty()) {
        return;
    }
    text += "Nothing in your log was changed because of it.";
    std::cerr << "pacebook: " << text << '\n';
    ShowStartUpMessage(text, owner);
}

bool RegisterMainWindowClass() {
    pb::PlatformStatus registered = pb::RegisterWindowClass({
        .name = ClassName,
        .procedure = WNDPROC,
        .style = MAIN_WINDOW_CLASS_STYLE,
        .background = pb::WHITE,
        .icon = std::make_shared<const pb::Surface>(PaceBookIcon()),
    });
    if (!registered) {
        std::cerr << "pacebook: " << registered.Error().message << '\n';
    }
    return registered.IsOk();
}

// The tables are opened once the notice is on the screen: opening, and making them the first
// time, would otherwise hold up the first frame, and nothing before it reads the log.
void FirstInstanceSetUp(const pb::ProgramFolders& folders) {
    Checks = TableChecks::NotStarted;
    TableFiles = {};
    LogDirectory = folders.tables;
    HelpPath = HelpPathIn(folders.help);
}

// The system font's base units give the window's place and size: 2 x 8 and 314 x 215 dialog
// units, in the 16-bit arithmetic the rule that keeps it there also uses.
void ComputeHomePosition() {
    const pb::Size units = pb::GetDialogBaseUnits();
    const auto bx = static_cast<int16_t>(units.width);
    const auto by = static_cast<int16_t>(units.height);
    HomeLeft = static_cast<int16_t>(bx * 2 / 4);
    HomeTop = static_cast<int16_t>(by * 8 / 8);
    HomeWidth = static_cast<int16_t>(bx * 314 / 4);
    HomeHeight = static_cast<int16_t>(by * 215 / 8);
}

bool CreateMainWindow() {
    pb::WindowCreation creation;
    creation.className = ClassName;
    creation.text = MAIN_WINDOW_CAPTION;
    creation.style = MAIN_WINDOW_STYLE;
    creation.rect = pb::Rect::FromSize(HomeLeft, HomeTop, HomeWidth, HomeHeight);
    creation.createParam = IsLater ? MAIN_WINDOW_STAYS_EMPTY : 0;
    pb::PlatformResult<pb::WindowId> made = pb::CreateWindow(creation);
    if (!made) {
        std::cerr << "pacebook: " << made.Error().message << '\n';
        return false;
    }
    MainWindow = made.Value();
    return true;
}

void RememberShownRectangle() {
    const pb::Rect outer = pb::GetWindowRect(MainWindow).value_or(pb::Rect{});
    ShownLeft = static_cast<int16_t>(outer.left);
    ShownTop = static_cast<int16_t>(outer.top);
    ShownWidth = static_cast<int16_t>(outer.right - outer.left);
    ShownHeight = static_cast<int16_t>(outer.bottom - outer.top);
}

// A later copy has nothing to show, and a window without a word looks hung: one line in the main
// window's font (the system font) says why it is empty. Drawn once; the window keeps it.
constexpr std::string_view ALREADY_OPEN_LINE =
    "Pace Book is already open. This window can be closed.";
constexpr pb::Point ALREADY_OPEN_AT{14, 32};

// When the companion holds the lock, Pace Book itself is not open: the window says so.
constexpr std::string_view COMPANION_WRITING_LINE =
    "pacebook-log is changing the log: close this window and start again.";

void SayAlreadyOpen() {
    const std::string_view line =
        LockHolder == pb::COMPANION_LOCK_HOLDER ? COMPANION_WRITING_LINE : ALREADY_OPEN_LINE;
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow)) {
        DrawScreenText(window->Dc(), TextStyle{}, ALREADY_OPEN_AT, line);
    }
}

// The copy that holds the directory's lock is asked to show its window in front, where the user
// looks for it. Once it is there this copy has nothing to add and ends at once; when it does not
// come (a manager refused it, or the lock is held by a copy without a window), this window stays
// and says why it is empty.
void BringFirstCopyForward(const std::string& directory) {
    const std::vector<int32_t> holders =
        pb::ProcessesHoldingLock(directory + std::string(pb::INSTANCE_LOCK_FILE_NAME));
    pb::ComposeAndPresentFrames();
    if (pb::BringForwardWindowOf(holders, MAIN_WINDOW_CAPTION) == pb::ForwardOutcome::CameForward) {
        std::cerr << "pacebook: Pace Book is already open here; its window is in front now, and "
                     "this copy ends\n";
        pb::PostMessage(MainWindow, pb::WM_CLOSE, 0, 0);
    }
}

// A lock that cannot be taken for another reason than a running copy counts as no copy; a lock
// file that is not a plain file would let a second copy in, so it ends the start (LockRefusal).
bool FindPreviousInstance(const std::string& directory) {
    std::vector<std::string> tableFiles;
    for (const std::string_view name : {EVENT_TABLE_NAME, LIMITS_TABLE_NAME}) {
        if (const std::optional<std::string> path = TablePathIn(directory, name)) {
            tableFiles.push_back(*path + std::string(TABLE_FILE_SUFFIX));
        }
    }
    pb::InstanceCheck check =
        pb::CheckTablesInstance(directory, tableFiles, pb::PROGRAM_LOCK_HOLDER);
    if (check.lockError) {
        std::cerr << "pacebook: cannot tell whether another copy runs here: "
                  << check.lockError->message << '\n';
    }
    LockRefusal = check.refusal;
    LockHolder = check.holder;
    InstanceLock = std::move(check.lock);
    return check.isPreviousInstance;
}

} // namespace

bool HelpKeyFilter(int32_t code, pb::Message& message) {
    if (code < 0 || code != pb::MSGF_DIALOGBOX || message.message != pb::WM_KEYDOWN ||
        message.wParam != pb::VK_F1) {
        return pb::CallNextMessageFilter(PreviousFilter, code, message);
    }
    if (ActiveScreen != pb::NO_WINDOW) {
        pb::PostMessage(ActiveScreen, pb::WM_COMMAND, COMMAND_HELP, 0);
    }
    return true;
}

namespace {

// A restore of a backup that pacebook-log began and was cut short is finished before either table
// is opened, under this copy's lock, so the program never works on one table of the backup beside
// one of the old log; what was finished is said. One that cannot be finished leaves both tables
// closed, and the tables' report says why.
bool FinishCutShortRestore(pb::WindowId owner, TableReport& report) {
    if (!HasRestoreRecord(LogDirectory)) {
        return true;
    }
    StoreResult<std::optional<FinishedRestore>> finished =
        InstanceLock.IsHeld() ? FinishRestore(LogDirectory)
                              : StoreOutcome(StoreErrorCode::RestoreNotFinished,
                                             "the lock beside the tables cannot be taken");
    if (!finished) {
        report.unusable.push_back(
            {LogDirectory + std::string(EVENT_TABLE_NAME) + std::string(TABLE_FILE_SUFFIX),
             finished.Error().Message() + ". " + UnfinishedRestoreAdvice(LogDirectory) + "."});
        report.unusable.push_back(
            {LogDirectory + std::string(LIMITS_TABLE_NAME) + std::string(TABLE_FILE_SUFFIX),
             "It is not opened either while the restore is not finished."});
        return false;
    }
    if (finished.Value()) {
        const std::string text = DescribeFinishedRestore(*finished.Value());
        std::cerr << "pacebook: " << text << '\n';
        ShowStartUpMessage(text, owner);
    }
    return true;
}

void OpenTables(pb::WindowId owner) {
    if (IsLater || AreTablesOpened) {
        return;
    }
    AreTablesOpened = true;
    StoreCommand(0, STORE_START, Store);
    TableReport report;
    if (FinishCutShortRestore(owner, report)) {
        OpenTable(EVENT_TABLE, LogDirectory, EVENT_TABLE_NAME, report);
        OpenTable(LIMITS_TABLE, LogDirectory, LIMITS_TABLE_NAME, report);
    }
    ReportTables(report, owner);
    ReportSetAsideLogs(owner);
    ReportForeignLogs(owner);
}

void StartTableChecks() {
    if (IsLater || Checks != TableChecks::NotStarted) {
        return;
    }
    Checks = TableChecks::Running;
    // A table that did not open was reported at start-up; one whose check cannot start is
    // still checked by every change, which then fails in its own words.
    for (const int32_t table : TABLES) {
        if (StartTableCheck(Store, table) != 0 && !IsTableNotOpen(Store.result)) {
            std::cerr << "pacebook: a table cannot be checked for damage: " << Store.messageText
                      << '\n';
        }
    }
}

} // namespace

void OpenTablesAndStartChecks(pb::WindowId owner) {
    OpenTables(owner);
    StartTableChecks();
}

void ReportDamagedTables(pb::WindowId owner) {
    // Left before the checks had their start: they run now, and are waited for.
    OpenTablesAndStartChecks(owner);
    if (Checks != TableChecks::Running) {
        return;
    }
    Checks = TableChecks::Said;
    std::string text;
    for (size_t i = 0; i < TABLES.size(); ++i) {
        if (IsDamage(TableCheckVerdict(Store, TABLES[i]))) {
            text += "The table " + TableFiles[i] + " is damaged.\n" + Store.messageText + "\n\n";
        }
    }
    if (text.empty()) {
        return;
    }
    text += DAMAGED_LOG_NOTICE;
    std::cerr << "pacebook: " << text << '\n';
    ShowStartUpMessage(text, owner);
}

bool IsLaterInstance() {
    return IsLater;
}

namespace {

// Where this copy keeps its tables, made on the first start of a system install; empty, with the
// reason said, when there is no such folder and none can be made.
std::optional<pb::ProgramFolders> FindProgramFolders(std::string_view executablePath) {
    pb::SystemResult<pb::ProgramFolders> folders = pb::ProgramFoldersFor(
        pb::BuiltInstallKind(), pb::DirectoryOfPath(executablePath), pb::CurrentUserFolders());
    std::string failure;
    if (!folders) {
        failure = folders.Error().message;
    } else if (pb::BuiltInstallKind() == pb::InstallKind::OwnFolder) {
        // A program in a folder of its own keeps its tables there, and says so when it cannot.
        return std::move(folders).Value();
    } else if (const auto made = pb::MakeFolder(folders.Value().tables); !made) {
        failure =
            "it keeps your log in " + folders.Value().tables + ", and " + made.Error().message;
    } else {
        return std::move(folders).Value();
    }
    std::cerr << "pacebook: cannot start: " << failure << '\n';
    ShowStartUpMessage("Pace Book cannot start: " + failure);
    return std::nullopt;
}

} // namespace

std::optional<int32_t> StartUp(std::string_view executablePath) {
    ClassName = MAIN_WINDOW_CLASS;
    const std::optional<pb::ProgramFolders> folders = FindProgramFolders(executablePath);
    if (!folders) {
        return EXIT_NO_TABLES_FOLDER;
    }
    const std::string& directory = folders->tables;
    IsLater = FindPreviousInstance(directory);
    if (LockRefusal) {
        ShowStartUpMessage("Pace Book cannot start: " + LockRefusal->message);
        return EXIT_TABLES_LOCK_REFUSED;
    }
    // Each copy has a window system of its own, so a later copy registers the class too.
    if (!RegisterMainWindowClass()) {
        ShowStartUpError(STRING_CLASS_REGISTRATION_FAILED);
        InstanceLock = {};
        return EXIT_CLASS_REGISTRATION_FAILED;
    }
    if (!IsLater) {
        FirstInstanceSetUp(*folders);
    }
    ComputeHomePosition();
    const bool isCreated = CreateMainWindow();
    ActiveScreen = pb::NO_WINDOW;
    RepaintState = Repaint::Nothing;
    if (!isCreated) {
        ShowStartUpError(STRING_WINDOW_CREATION_FAILED);
        ShutDown();
        return EXIT_WINDOW_CREATION_FAILED;
    }
    PreviousFilter = pb::SetMessageFilter(HelpKeyFilter);
    IsHelpKeyFilterInstalled = true;
    pb::ShowWindow(MainWindow, pb::ShowCommand::Normal);
    // The host reports the showing (activation, first paint) as events; taken into the queue
    // now, they are handled before the notice is asked for, so the notice's first paint is the
    // one that passes without a redraw.
    pb::PumpHostEvents();
    SetWorkDateToToday();
    if (!IsLater) {
        pb::PostMessage(MainWindow, pb::WM_COMMAND, SCREEN_NOTICE, 0);
    } else {
        SayAlreadyOpen();
        BringFirstCopyForward(directory);
    }
    RememberShownRectangle();
    return std::nullopt;
}

void HandleLoopMessage(pb::Message& message) {
    // Looked up for every message, so the keys always go to the screen shown now.
    if (ActiveScreen != pb::NO_WINDOW && pb::IsDialogMessage(ActiveScreen, message)) {
        return;
    }
    pb::TranslateMessage(message);
    pb::DispatchMessage(message);
}

int32_t RunMessageLoop() {
    pb::Message message;
    while (pb::GetMessage(message)) {
        HandleLoopMessage(message);
    }
    if (message.message == pb::WM_QUIT) {
        return static_cast<int32_t>(message.wParam);
    }
    std::cerr << "pacebook: the message loop ended: " << pb::PlatformLastError().message << '\n';
    return EXIT_WINDOW_CREATION_FAILED;
}

void ShutDown() {
    if (pb::PlatformStatus gone = pb::UnregisterWindowClass(ClassName); !gone) {
        std::cerr << "pacebook: " << gone.Error().message << '\n';
    }
    StoreCommand(EVENT_TABLE, STORE_CLOSE, Store);
    StoreCommand(LIMITS_TABLE, STORE_CLOSE, Store);
    StoreCommand(0, STORE_STOP, Store);
    InstanceLock = {};
    // A later start in the same process must find the filters as they were, or the help key
    // filter would pass every key on to itself.
    if (IsHelpKeyFilterInstalled) {
        pb::SetMessageFilter(std::move(PreviousFilter));
        IsHelpKeyFilterInstalled = false;
    }
}

void ResetProgramState() {
    ResetProgramValues();
}

int32_t PaceBookMain(std::string_view executablePath) {
    if (std::optional<int32_t> ended = StartUp(executablePath)) {
        return *ended;
    }
    const int32_t exitCode = RunMessageLoop();
    ShutDown();
    return exitCode;
}

int32_t RunPaceBook(std::unique_ptr<pb::Backend> backend) {
    const pb::PlatformSession session(std::move(backend));
    if (!session.Status()) {
        std::cerr << "pacebook: the window system cannot start: "
                  << session.Status().Error().message << '\n';
        return EXIT_WINDOW_CREATION_FAILED;
    }
    pb::SystemResult<std::string> executable = pb::GetExecutablePath();
    if (!executable) {
        std::cerr << "pacebook: cannot find where the program lies: " << executable.Error().message
                  << '\n';
        return EXIT_WINDOW_CREATION_FAILED;
    }
    return PaceBookMain(executable.Value());
}
