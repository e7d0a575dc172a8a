#include "shell/MainWindow.h"

#include "events/DateSelectionScreen.h"
#include "events/EventEntryScreen.h"
#include "events/EventSelectionScreen.h"
#include "events/EventUpdateScreen.h"
#include "events/MaintenanceMenuScreen.h"
#include "limits/LimitsScreen.h"
#include "platform/Dialog.h"
#include "platform/help/Help.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG02.h"
#include "resources/PBKDLG03.h"
#include "resources/PBKDLG04.h"
#include "resources/PBKDLG05.h"
#include "resources/PBKDLG06.h"
#include "resources/PBKDLG07.h"
#include "resources/PBKDLG08.h"
#include "resources/PBKDLG09.h"
#include "resources/PBKDLG10.h"
#include "resources/PBKDLG11.h"
#include "resources/PBKDLG12.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenState.h"
#include "shell/MainMenuScreen.h"
#include "shell/NoticeScreen.h"
#include "stats/GraphScreen.h"
#include "stats/ReportScreen.h"
#include "stats/StatisticsTypeScreen.h"
#include "stats/SummaryScreen.h"

#include <array>
#include <iostream>
#include <memory>
#include <optional>

namespace {

enum class ScreenKind { Modeless, Modal };

using ScreenProcedure = pb::LResult (*)(pb::WindowId, pb::MessageId, pb::WParam, pb::LParam);

struct ScreenEntry {
    int32_t code;
    const pb::DialogTemplate& (*dialogTemplate)();
    ScreenProcedure procedure;
    ScreenKind kind;
};

// One row per screen that exists. A code without a row opens nothing.
constexpr std::array SCREENS = {
    ScreenEntry{SCREEN_MAIN_MENU, PBKDLG01_DIALOG, PBKDLG01MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_DATE_SELECTION, PBKDLG2B_DIALOG, PBKDLG02MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_EVENT_ENTRY, PBKDLG03_DIALOG, PBKDLG03MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_SUMMARY, PBKDLG04_DIALOG, PBKDLG04MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_STATISTICS_TYPE, PBKDLG05_DIALOG, PBKDLG05MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_GRAPH, PBKDLG06_DIALOG, PBKDLG06MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_REPORT, PBKDLG07_DIALOG, PBKDLG07MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_MAINTENANCE_MENU, PBKDLG08_DIALOG, PBKDLG08MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_EVENT_SELECTION, PBKDLG09_DIALOG, PBKDLG09MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_UPDATE_DELETE, PBKDLG10_DIALOG, PBKDLG10MSGPROC, ScreenKind::Modeless},
    ScreenEntry{SCREEN_LIMITS, PBKDLG11_DIALOG, PBKDLG11MSGPROC, ScreenKind::Modal},
    ScreenEntry{SCREEN_NOTICE, PBKDLG12_DIALOG, PBKDLG12MSGPROC, ScreenKind::Modeless},
};

struct HelpEntry {
    int32_t code;
    int32_t context;
};

constexpr std::array<HelpEntry, 11> HELP_TOPICS = {{
    {HELP_MAIN_MENU, HELP_CONTEXT_MAIN_MENU},
    {HELP_DATE_SELECTION, HELP_CONTEXT_DATE_SELECTION},
    {HELP_EVENT_ENTRY, HELP_CONTEXT_EVENT_ENTRY},
    {HELP_SUMMARY, HELP_CONTEXT_SUMMARY},
    {HELP_STATISTICS_TYPE, HELP_CONTEXT_STATISTICS_TYPE},
    {HELP_GRAPH, HELP_CONTEXT_GRAPH},
    {HELP_REPORT, HELP_CONTEXT_REPORT},
    {HELP_MAINTENANCE_MENU, HELP_CONTEXT_MAINTENANCE_MENU},
    {HELP_EVENT_SELECTION, HELP_CONTEXT_EVENT_SELECTION},
    {HELP_UPDATE_DELETE, HELP_CONTEXT_UPDATE_DELETE},
    {HELP_LIMITS, HELP_CONTEXT_LIMITS},
}};

template <typename Entry, size_t N>
const Entry* FindByCode(const std::array<Entry, N>& table, int32_t code) {
    for (const Entry& entry : table) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

// The screens report nothing of a failed opening; the window says so, and is left as it was.
void ReportScreenFailure(pb::WindowId window, int32_t code, const pb::PlatformError& error) {
    std::cerr << "pacebook: screen " << code << " cannot be opened\n";
    ShowMessage(window, "", "This screen cannot be opened: " + error.message + ".");
}

// The help engine says a missing or unreadable file in its own viewer; only a viewer that cannot
// be shown at all comes back here, and is said over the window that asked.
void CallHelp(pb::WindowId owner, pb::HelpCommand command, int32_t context) {
    if (pb::PlatformStatus shown =
            pb::WinHelp(owner, HelpPath, command, static_cast<uint32_t>(context));
        !shown) {
        ShowMessage(owner, "", "Help cannot be shown: " + shown.Error().message + ".");
    }
}

void OpenScreen(pb::WindowId window, const ScreenEntry& screen) {
    if (screen.kind == ScreenKind::Modeless) {
        pb::PlatformResult<pb::WindowId> made =
            pb::CreateDialogFromTemplate(screen.dialogTemplate(), window, screen.procedure);
        if (!made) {
            ReportScreenFailure(window, screen.code, made.Error());
        }
        return;
    }
    pb::PlatformResult<intptr_t> ended =
        pb::DialogBoxFromTemplate(screen.dialogTemplate(), window, screen.procedure);
    if (!ended) {
        ReportScreenFailure(window, screen.code, ended.Error());
    }
}

// What the main window keeps of its creation.
struct MainWindowData final : pb::WindowData {
    bool staysEmpty = false;
};

void KeepCreation(pb::WindowId window, pb::LParam lParam) {
    const auto* creation = reinterpret_cast<const pb::WindowCreation*>(lParam);
    auto data = std::make_unique<MainWindowData>();
    data->staysEmpty = creation != nullptr && creation->createParam == MAIN_WINDOW_STAYS_EMPTY;
    pb::SetWindowData(window, std::move(data));
}

// The long parameter of a main menu request that the empty window makes itself: a screen that was
// already on its way when the user pressed the key wins, and the request then opens nothing.
constexpr pb::LParam ONLY_WHEN_EMPTY = 1;

// A window left without a screen (the main menu closed with Escape, a screen that could not be
// opened) would leave the runner stuck: Enter, Escape or a click brings the main menu back. A
// later copy has nothing set up and stays empty.
bool BringsBackTheMainMenu(pb::WindowId window, pb::MessageId message, pb::WParam wParam) {
    const auto* data = pb::GetWindowDataAs<MainWindowData>(window);
    if (ActiveScreen != pb::NO_WINDOW || (data != nullptr && data->staysEmpty)) {
        return false;
    }
    return message == pb::WM_LBUTTONDOWN ||
           (message == pb::WM_KEYDOWN && (wParam == pb::VK_RETURN || wParam == pb::VK_ESCAPE));
}

pb::LResult HandleCommand(pb::WindowId window, pb::MessageId message, pb::WParam wParam,
                          pb::LParam lParam) {
    const int32_t code = static_cast<int32_t>(wParam);
    if (code == SCREEN_MAIN_MENU && lParam == ONLY_WHEN_EMPTY && ActiveScreen != pb::NO_WINDOW) {
        return 0;
    }
    if (const ScreenEntry* screen = FindByCode(SCREENS, code); screen != nullptr) {
        OpenScreen(window, *screen);
        return 0;
    }
    if (code == HELP_INDEX) {
        CallHelp(window, pb::HelpCommand::Index, 0);
        return 0;
    }
    if (const HelpEntry* help = FindByCode(HELP_TOPICS, code); help != nullptr) {
        CallHelp(window, pb::HelpCommand::Context, help->context);
        return 0;
    }
    return pb::DefWindowProcedure(window, message, wParam, lParam);
}

// Moved and sized in place, without hiding it first: a window manager takes an unmapped window's
// frame away and makes a new one at the next showing, while the move still asks about the old.
// The whole window is painted again, frame and all.
void SnapBackHome(pb::WindowId window) {
    pb::MoveWindow(window, pb::Rect::FromSize(HomeLeft, HomeTop, HomeWidth, HomeHeight),
                   pb::Redraw::Yes);
}

// The snap-back's own move and size pass the test, so this never runs twice in a row.
void KeepHomePosition(pb::WindowId window) {
    const std::optional<pb::Rect> outer = pb::GetWindowRect(window);
    if (!outer || ActiveScreen == pb::NO_WINDOW ||
        pb::GetShowState(window) == pb::ShowState::Minimised) {
        return;
    }
    if (IsAwayFromHome(*outer)) {
        SnapBackHome(window);
    }
}

// What the screens drew stays on the window's surface; the paint only has to tell the active
// screen when its drawing is to be done again.
void RepaintStep() {
    if (ActiveScreen == pb::NO_WINDOW) {
        return;
    }
    if (RepaintState == Repaint::AtNext) {
        pb::PostMessage(ActiveScreen, pb::WM_COMMAND, COMMAND_REPAINT, 0);
        RepaintState = Repaint::Nothing;
    } else if (RepaintState == Repaint::AfterNext) {
        RepaintState = Repaint::AtNext;
    }
}

void Close(pb::WindowId window) {
    ActiveScreen = pb::NO_WINDOW;
    const bool isMainWindow = window == MainWindow;
    pb::DestroyWindow(window);
    if (isMainWindow) {
        MainWindow = pb::NO_WINDOW;
        CallHelp(pb::NO_WINDOW, pb::HelpCommand::Quit, 0);
        pb::PostQuitMessage(0);
    }
}

} // namespace

bool IsAwayFromHome(const pb::Rect& outer) {
    const auto left = static_cast<int16_t>(outer.left);
    const auto top = static_cast<int16_t>(outer.top);
    const int16_t shownLeft = left >= 0 ? left : ShownLeft;
    const int16_t shownTop = top >= 0 ? top : ShownTop;
    const auto width = static_cast<int16_t>(outer.right - outer.left);
    const auto height = static_cast<int16_t>(outer.bottom - outer.top);
    return shownLeft > ShownLeft || shownTop > ShownTop || width < ShownWidth ||
           height < ShownHeight;
}

pb::LResult WNDPROC(pb::WindowId window, pb::MessageId message, pb::WParam wParam,
                    pb::LParam lParam) {
    switch (message) {
    case pb::WM_CREATE:
        KeepCreation(window, lParam);
        return 0;
    case pb::WM_MOVE:
        KeepHomePosition(window);
        return 0;
    case pb::WM_SIZE:
        KeepHomePosition(window);
        if (ActiveScreen != pb::NO_WINDOW) {
            RepaintState = Repaint::AtNext;
        }
        return 0;
    case pb::WM_ACTIVATE:
        if (wParam != pb::WA_INACTIVE && ActiveScreen != pb::NO_WINDOW) {
            RepaintState = Repaint::AtNext;
        }
        return 0;
    case pb::WM_PAINT:
        // Begins and ends the paint, which makes the window valid and draws nothing.
        pb::PaintScope{window};
        RepaintStep();
        return 0;
    case pb::WM_CLOSE:
        Close(window);
        return 0;
    case pb::WM_COMMAND:
        return HandleCommand(window, message, wParam, lParam);
    case pb::WM_KEYDOWN:
    case pb::WM_LBUTTONDOWN:
        if (BringsBackTheMainMenu(window, message, wParam)) {
            pb::PostMessage(window, pb::WM_COMMAND, SCREEN_MAIN_MENU, ONLY_WHEN_EMPTY);
            return 0;
        }
        return pb::DefWindowProcedure(window, message, wParam, lParam);
    default:
        return pb::DefWindowProcedure(window, message, wParam, lParam);
    }
}
