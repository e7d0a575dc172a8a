/*
 * Lists the days of the working month and lets the user pick the one a new event belongs to.
 * Opening sets the working date to today and fills the list; the month buttons change WorkYear,
 * WorkMonth and WorkDay first and refill afterwards, since FillList reads all three. OK writes the
 * selected line's day back into WorkDay and goes on to the event entry, which takes its date from
 * the same shared values.
 */
#include "events/DateSelectionScreen.h"

#include "calendar/Calendar.h"
#include "platform/Dialog.h"
#include "platform/controls/ListBox.h"
#include "resources/PBKDLG02.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/SharedState.h"

namespace {

constexpr std::string_view TITLE = "Event Date Selection";
constexpr int32_t TITLE_X = 300;
constexpr int32_t TITLE_Y = 26;

pb::WindowId DateList(pb::WindowId dialog) {
    return pb::GetDialogItem(dialog, PBKDLG02_DATE_LIST);
}

// Hidden while it fills, so the box is drawn once with the working day on top.
void FillList(pb::WindowId dialog) {
    const pb::WindowId list = DateList(dialog);
    pb::ShowWindow(list, pb::ShowCommand::Hide);
    pb::ListBoxResetContent(list);
    const int32_t days = MonthLength(WorkYear, WorkMonth);
    for (int32_t day = 1; day <= days; ++day) {
        const std::optional<int32_t> line =
            pb::ListBoxAddString(list, DateListLine(WorkYear, WorkMonth, day));
        // WorkDay has to be a day of the month by now, or no line matches and none is selected.
        if (day == WorkDay && line) {
            pb::ListBoxSetTopIndex(list, *line);
            pb::ListBoxSetCurrentSelection(list, *line);
        }
    }
    pb::ShowWindow(list, pb::ShowCommand::Show);
}

void Open(pb::WindowId dialog) {
    DrawScreenTitle(TITLE, TITLE_X, TITLE_Y);
    SetWorkDateToToday();
    FillList(dialog);
}

void NextMonth(pb::WindowId dialog) {
    // From December 1999 (99, 11) the step gives (100, 0), January 2000.
    if (++WorkMonth > 11) {
        WorkMonth = 0;
        ++WorkYear;
    }
    WorkDay = 1;
    FillList(dialog);
}

void PriorMonth(pb::WindowId dialog) {
    if (WorkMonth == 0) {
        WorkMonth = 11;
        --WorkYear;
    } else {
        --WorkMonth;
    }
    // Worked out after the year and month have moved: back from March 1992 the pair is (92, 1), so
    // the day becomes 29.
    WorkDay = static_cast<int16_t>(MonthLength(WorkYear, WorkMonth));
    FillList(dialog);
}

// Line i always holds day i + 1: the extra blank before days 1 to 9 keeps the sorted lines in
// day order. The fill always selects a line and the user can only move it.
void TakeSelectedDay(pb::WindowId dialog) {
    if (std::optional<int32_t> selected = pb::ListBoxGetCurrentSelection(DateList(dialog));
        selected) {
        WorkDay = static_cast<int16_t>(*selected + 1);
    }
    LeaveScreen(dialog, SCREEN_EVENT_ENTRY);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    switch (command) {
    case PBKDLG02_OK:
        TakeSelectedDay(dialog);
        break;
    case COMMAND_CLOSE:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case COMMAND_REPAINT:
        DrawScreenTitle(TITLE, TITLE_X, TITLE_Y);
        break;
    case PBKDLG02_DATE_LIST:
        if (pb::HiWord(lParam) == pb::LBN_DBLCLK) {
            // Sends the OK button's own command, so a double-click and OK share one path through
            // TakeSelectedDay.
            pb::PostMessage(dialog, pb::WM_COMMAND, PBKDLG02_OK, 0);
        }
        break;
    case PBKDLG02_NEXT_MONTH:
        NextMonth(dialog);
        break;
    case PBKDLG02_PRIOR_MONTH:
        PriorMonth(dialog);
        break;
    default:
        break;
    }
}

constexpr ScreenRules RULES{
    .helpButton = PBKDLG02_HELP,
    .helpCode = HELP_DATE_SELECTION,
    .clearsAtOpening = true,
    .repaint = {.atOpening = Repaint::AtNext, .atHelp = REPAINT_AS_IS, .atRepaint = REPAINT_AS_IS}};

} // namespace

std::string DateListLine(int32_t yearValue, int32_t month, int32_t day) {
    // The month is used as an index unchecked, so callers must pass 0 .. 11.
    std::string line(MonthNames[static_cast<size_t>(month)]);
    if (day < 10) {
        line += ' ';
    }
    return line + std::to_string(day) + ", " + YearText(yearValue);
}

pb::LResult PBKDLG02MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
