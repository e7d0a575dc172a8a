#include "stats/StatisticsTypeScreen.h"

#include "resources/PBKDLG05.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "state/SharedState.h"

#include <array>

namespace {

struct TypeButton {
    int32_t id;
    StatisticsPeriod statisticsType;
};

constexpr std::array<TypeButton, 5> TYPE_BUTTONS = {{
    {PBKDLG05_EACH_EVENT, StatisticsPeriod::Event},
    {PBKDLG05_DAILY, StatisticsPeriod::Daily},
    {PBKDLG05_WEEKLY, StatisticsPeriod::Weekly},
    {PBKDLG05_MONTHLY, StatisticsPeriod::Monthly},
    {PBKDLG05_YEARLY, StatisticsPeriod::Yearly},
}};

constexpr std::array<ScreenExit, 2> EXITS = {{
    {PBKDLG05_SUMMARY, SCREEN_SUMMARY, StatisticsView::Unset},
    {COMMAND_CLOSE, SCREEN_MAIN_MENU, StatisticsView::Unset},
}};

// GraphWanted stays as whoever opened the menu set it.
void ShowStatistics(pb::WindowId dialog, StatisticsPeriod statisticsType) {
    StatisticsType = statisticsType;
    LeaveScreen(dialog, GraphWanted == StatisticsView::Graph ? SCREEN_GRAPH : SCREEN_REPORT);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam /*lParam*/) {
    for (const TypeButton& button : TYPE_BUTTONS) {
        if (button.id == command) {
            ShowStatistics(dialog, button.statisticsType);
            return;
        }
    }
    LeaveByCommand(dialog, command, EXITS);
}

// The menu draws nothing of its own.
void Open(pb::WindowId /*dialog*/) {}

constexpr ScreenRules RULES{.helpButton = PBKDLG05_HELP,
                            .helpCode = HELP_STATISTICS_TYPE,
                            .clearsAtOpening = true,
                            .repaint = {.atOpening = Repaint::Nothing,
                                        .atHelp = REPAINT_AS_IS,
                                        .atRepaint = REPAINT_AS_IS}};

} // namespace

pb::LResult PBKDLG05MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
