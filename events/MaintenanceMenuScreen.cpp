#include "events/MaintenanceMenuScreen.h"

#include "resources/PBKDLG08.h"
#include "shell/ScreenProtocol.h"
#include "shell/ScreenState.h"

namespace {

// The menu draws nothing a repaint must restore, so it leaves RepaintState as it found it.
void Open(pb::WindowId dialog) {
    ClearScreenArea(dialog);
    ActiveScreen = dialog;
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam) {
    switch (command) {
    case PBKDLG08_MODIFY_EVENT:
        LeaveScreen(dialog, SCREEN_EVENT_SELECTION);
        break;
    case PBKDLG08_MODIFY_DEFAULTS:
        LeaveScreen(dialog, SCREEN_LIMITS);
        break;
    case PBKDLG08_RETURN:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case COMMAND_HELP:
    case PBKDLG08_HELP:
        pb::PostMessage(MainWindow, pb::WM_COMMAND, HELP_MAINTENANCE_MENU, 0);
        break;
    default:
        break;
    }
}

} // namespace

pb::LResult PBKDLG08MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, Open, HandleCommand);
}
