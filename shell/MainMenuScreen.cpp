#include "shell/MainMenuScreen.h"

#include "limits/Limits.h"
#include "resources/PBKDLG01.h"
#include "shell/ScreenProtocol.h"
#include "shell/ScreenState.h"

namespace {

void Open(pb::WindowId /*dialog*/) {
    // A store failure shows at the screens that need the limits; the menu opens regardless.
    LoadLimits();
}

// The menu leaves the screen area white, whatever follows it; after Close alone the main window
// stays empty until it is clicked.
void Leave(pb::WindowId dialog, int32_t nextScreen) {
    LeaveScreen(dialog, nextScreen, ScreenEnd::ClearAndDestroy);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam /*lParam*/) {
    switch (command) {
    case COMMAND_CLOSE:
        Leave(dialog, NO_NEXT_SCREEN);
        break;
    case PBKDLG01_ADD_EVENT:
        Leave(dialog, SCREEN_DATE_SELECTION);
        break;
    case PBKDLG01_GRAPH:
        GraphWanted = StatisticsView::Graph;
        Leave(dialog, SCREEN_STATISTICS_TYPE);
        break;
    case PBKDLG01_REPORT:
        GraphWanted = StatisticsView::Report;
        Leave(dialog, SCREEN_STATISTICS_TYPE);
        break;
    case PBKDLG01_MAINTENANCE:
        Leave(dialog, SCREEN_MAINTENANCE_MENU);
        break;
    case PBKDLG01_EXIT:
        Leave(dialog, END_OF_PROGRAM);
        break;
    default:
        break;
    }
}

constexpr ScreenRules RULES{.helpButton = PBKDLG01_HELP,
                            .helpCode = HELP_MAIN_MENU,
                            .clearsAtOpening = true,
                            .repaint = {.atOpening = Repaint::Nothing,
                                        .atHelp = REPAINT_AS_IS,
                                        .atRepaint = REPAINT_AS_IS}};

} // namespace

pb::LResult PBKDLG01MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
