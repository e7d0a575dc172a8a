#include "shell/MainMenuScreen.h"

#include "limits/Limits.h"
#include "resources/PBKDLG01.h"
#include "shell/ScreenProtocol.h"
#include "shell/ScreenState.h"

namespace {

void Open(pb::WindowId dialog) {
    ClearScreenArea(dialog);
    RepaintState = Repaint::Nothing;
    ActiveScreen = dialog;
    // A store failure shows at the screens that need the limits; the menu opens regardless.
    LoadLimits();
}

// Posts nothing to the main window: the buttons that lead on post their code themselves.
void Close(pb::WindowId dialog) {
    RepaintState = Repaint::Nothing;
    ActiveScreen = pb::NO_WINDOW;
    ClearScreenArea(dialog);
    pb::DestroyWindow(dialog);
}

// Both posted, in this order, so the menu is gone before the main window opens what is next.
void CloseAndPost(pb::WindowId dialog, pb::MessageId message, pb::WParam code) {
    pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_CLOSE, 0);
    pb::PostMessage(MainWindow, message, code, 0);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam /*lParam*/) {
    switch (command) {
    case COMMAND_CLOSE:
        Close(dialog);
        break;
    case PBKDLG01_ADD_EVENT:
        CloseAndPost(dialog, pb::WM_COMMAND, SCREEN_DATE_SELECTION);
        break;
    case PBKDLG01_GRAPH:
        GraphWanted = StatisticsView::Graph;
        CloseAndPost(dialog, pb::WM_COMMAND, SCREEN_STATISTICS_TYPE);
        break;
    case PBKDLG01_REPORT:
        GraphWanted = StatisticsView::Report;
        CloseAndPost(dialog, pb::WM_COMMAND, SCREEN_STATISTICS_TYPE);
        break;
    case PBKDLG01_MAINTENANCE:
        CloseAndPost(dialog, pb::WM_COMMAND, SCREEN_MAINTENANCE_MENU);
        break;
    case PBKDLG01_EXIT:
        CloseAndPost(dialog, pb::WM_CLOSE, 0);
        break;
    case PBKDLG01_HELP:
    case COMMAND_HELP:
        pb::PostMessage(MainWindow, pb::WM_COMMAND, HELP_MAIN_MENU, 0);
        break;
    default:
        break;
    }
}

} // namespace

pb::LResult PBKDLG01MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, Open, HandleCommand);
}
