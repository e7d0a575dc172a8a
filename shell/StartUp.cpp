#include "shell/StartUp.h"

#include "platform/Dialog.h"
#include "platform/system/ProgramFolders.h"
#include "platform/system/System.h"
#include "resources/Icon.h"
#include "resources/Strings.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "shell/LogOpening.h"
#include "shell/MainWindow.h"
#include "shell/ProgramPaths.h"
#include "state/ProgramValues.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// What start-up keeps for the run and for shutting down, one value reset by one assignment.
struct StartUpState {
    std::string className;
    pb::MessageFilter previousFilter;
    bool isHelpKeyFilterInstalled = false;
    pb::InstanceLock instanceLock;
    std::optional<pb::SystemError> lockRefusal;
    // Who holds the lock a later copy met, as the lock file says.
    std::string lockHolder;
    bool isLater = false;
};

StartUpState StartUpValues;
[[maybe_unused]] const bool IS_START_UP_REGISTERED = RegisterProgramValue(StartUpValues);

std::string& ClassName = StartUpValues.className;
pb::MessageFilter& PreviousFilter = StartUpValues.previousFilter;
bool& IsHelpKeyFilterInstalled = StartUpValues.isHelpKeyFilterInstalled;
pb::InstanceLock& InstanceLock = StartUpValues.instanceLock;
std::optional<pb::SystemError>& LockRefusal = StartUpValues.lockRefusal;
std::string& LockHolder = StartUpValues.lockHolder;
bool& IsLater = StartUpValues.isLater;

// No caption of its own, so the window system's default caption shows.
void ShowStartUpMessage(std::string_view text, pb::WindowId owner = pb::NO_WINDOW) {
    ShowMessage(owner, "", text);
}

void ShowStartUpError(uint32_t stringId) {
    ShowStartUpMessage(LoadString(stringId).value_or(""));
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
    PrepareLogOpening(folders.tables, InstanceLock.IsHeld());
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
