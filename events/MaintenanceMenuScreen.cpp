#include "events/MaintenanceMenuScreen.h"

#include "resources/PBKDLG08.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "state/SharedState.h"

#include <array>

namespace {

constexpr std::array<ScreenExit, 3> EXITS = {{
    {PBKDLG08_MODIFY_EVENT, SCREEN_EVENT_SELECTION, StatisticsView::Unset},
    {PBKDLG08_MODIFY_DEFAULTS, SCREEN_LIMITS, StatisticsView::Unset},
    {COMMAND_CLOSE, SCREEN_MAIN_MENU, StatisticsView::Unset},
}};

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam /*lParam*/) {
    LeaveByCommand(dialog, command, EXITS);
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
