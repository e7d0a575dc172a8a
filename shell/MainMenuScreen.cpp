#include "shell/MainMenuScreen.h"

#include "resources/PBKDLG01.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"

#include <array>

namespace {

void Open(pb::WindowId /*dialog*/) {
    // A store failure shows at the screens that need the limits; the menu opens regardless.
    LoadLimits();
}

// After Close alone the main window stays empty until it is clicked.
constexpr std::array<ScreenExit, 6> EXITS = {{
    {COMMAND_CLOSE, NO_NEXT_SCREEN, StatisticsView::Unset},
    {PBKDLG01_ADD_EVENT, SCREEN_DATE_SELECTION, StatisticsView::Unset},
    {PBKDLG01_GRAPH, SCREEN_STATISTICS_TYPE, StatisticsView::Graph},
    {PBKDLG01_REPORT, SCREEN_STATISTICS_TYPE, StatisticsView::Report},
    {PBKDLG01_MAINTENANCE, SCREEN_MAINTENANCE_MENU, StatisticsView::Unset},
    {PBKDLG01_EXIT, END_OF_PROGRAM, StatisticsView::Unset},
}};

// The menu leaves the screen area white, whatever follows it.
void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam /*lParam*/) {
    LeaveByCommand(dialog, command, EXITS, ScreenEnd::ClearAndDestroy);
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
