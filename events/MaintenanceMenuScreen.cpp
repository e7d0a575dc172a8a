#include "events/MaintenanceMenuScreen.h"

#include "resources/PBKDLG08.h"
#include "shell/ScreenProtocol.h"
#include "shell/ScreenState.h"

namespace {

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam) {
    switch (command) {
    case PBKDLG08_MODIFY_EVENT:
        LeaveScreen(dialog, SCREEN_EVENT_SELECTION);
        break;
    case PBKDLG08_MODIFY_DEFAULTS:
        LeaveScreen(dialog, SCREEN_LIMITS);
        break;
    case COMMAND_CLOSE:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    default:
        break;
    }
}

// The menu draws nothing of its own.
void Open(pb::WindowId /*dialog*/) {}

// The menu draws nothing a repaint must restore, so it leaves RepaintState as it found it.
constexpr ScreenRules RULES{
    .helpButton = PBKDLG08_HELP,
    .helpCode = HELP_MAINTENANCE_MENU,
    .clearsAtOpening = true,
    .repaint = {.atOpening = REPAINT_AS_IS, .atHelp = REPAINT_AS_IS, .atRepaint = REPAINT_AS_IS}};

} // namespace

pb::LResult PBKDLG08MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
