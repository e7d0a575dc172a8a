#include "events/EventSelectionScreen.h"

#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "calendar/TimeUnits.h"
#include "events/ChosenEvent.h"
#include "events/DateSelectionScreen.h"
#include "platform/Dialog.h"
#include "platform/controls/ListBox.h"
#include "resources/PBKDLG09.h"
#include "shell/ScreenProtocol.h"
#include "shell/ScreenState.h"

#include <array>
#include <vector>

namespace {

constexpr int32_t DISTANCE_DIGITS = 11;
constexpr std::array<int32_t, 2> LIST_TAB_STOPS = {2, 3};

std::vector<LineKey>& LineKeys = Chosen.lineKeys;

pb::WindowId EventList(pb::WindowId dialog) {
    return pb::GetDialogItem(dialog, PBKDLG09_EVENT_LIST);
}

bool IsEventOfChosenMonth(const EventRecord& row) {
    return row.type == RecordType::Event && row.year == ChosenYear && row.month == ChosenMonth;
}

// Events sort before every total and, within a month, by week, day and number, so the month's
// events follow the key of its first day one after the other; the first row that is not one of
// them ends the list.
void AddMonthsEvents(pb::WindowId list) {
    EventBuffer = {};
    EventBuffer.type = RecordType::Event;
    EventBuffer.year = ChosenYear;
    EventBuffer.month = ChosenMonth;
    EventBuffer.week = WeekOfYear(ChosenYear, ChosenMonth, 1);
    int32_t read = StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, EventBuffer);
    while (read == 0 && IsEventOfChosenMonth(EventBuffer)) {
        LineKeys.push_back({EventBuffer.day, EventBuffer.week, EventBuffer.number});
        pb::ListBoxAddString(list, EventListLine(EventBuffer));
        read = StoreCommand(EVENT_TABLE, STORE_NEXT, Store, EventBuffer);
    }
}

// Hidden while it fills, so the box is drawn once.
void LoadList(pb::WindowId dialog) {
    LineKeys.clear();
    const pb::WindowId list = EventList(dialog);
    pb::ShowWindow(list, pb::ShowCommand::Hide);
    pb::ListBoxResetContent(list);
    pb::ListBoxSetTabStops(list, LIST_TAB_STOPS);
    AddMonthsEvents(list);
    const bool hasEvents = !LineKeys.empty();
    if (!hasEvents) {
        pb::ListBoxAddString(list, NoEventsLine(ChosenYear, ChosenMonth));
    }
    pb::ShowWindow(list, pb::ShowCommand::Show);
    pb::EnableWindow(list, hasEvents);
    pb::EnableWindow(pb::GetDialogItem(dialog, PBKDLG09_OK), hasEvents);
    if (!hasEvents) {
        // Posted: at the opening the dialog manager gives the first tab stop the focus after
        // this returns.
        const pb::WindowId cancel = pb::GetDialogItem(dialog, PBKDLG09_CANCEL);
        pb::PostMessage(cancel, pb::WM_SETFOCUS, cancel, 0);
    }
}

void Open(pb::WindowId dialog) {
    ChosenYear = WorkYear;
    ChosenMonth = WorkMonth;
    LoadList(dialog);
}

void TakeSelectedEvent(pb::WindowId dialog) {
    const std::optional<int32_t> selected = pb::ListBoxGetCurrentSelection(EventList(dialog));
    if (!selected || static_cast<size_t>(*selected) >= LineKeys.size()) {
        return;
    }
    const LineKey& key = LineKeys[static_cast<size_t>(*selected)];
    ChosenDay = key.day;
    ChosenWeek = key.week;
    ChosenNumber = key.number;
    LeaveScreen(dialog, SCREEN_UPDATE_DELETE);
}

void NextMonth(pb::WindowId dialog) {
    if (++ChosenMonth > 11) {
        ChosenMonth = 0;
        ++ChosenYear;
    }
    LoadList(dialog);
}

void PriorMonth(pb::WindowId dialog) {
    if (--ChosenMonth < 0) {
        ChosenMonth = 11;
        --ChosenYear;
    }
    LoadList(dialog);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    switch (command) {
    case PBKDLG09_OK:
        TakeSelectedEvent(dialog);
        break;
    case COMMAND_CLOSE:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case PBKDLG09_EVENT_LIST:
        if (pb::HiWord(lParam) == pb::LBN_DBLCLK) {
            pb::PostMessage(dialog, pb::WM_COMMAND, PBKDLG09_OK, 0);
        }
        break;
    case PBKDLG09_NEXT_MONTH:
        NextMonth(dialog);
        break;
    case PBKDLG09_PRIOR_MONTH:
        PriorMonth(dialog);
        break;
    default:
        break;
    }
}

std::string_view MilesWord(double miles) {
    return miles > 1.0 ? " miles" : " mile";
}

std::string_view DurationWord(double seconds) {
    if (seconds < SECONDS_PER_MINUTE) {
        return " seconds";
    }
    return seconds == SECONDS_PER_MINUTE ? " minute" : " minutes";
}

constexpr ScreenRules RULES{
    .helpButton = PBKDLG09_HELP,
    .helpCode = HELP_EVENT_SELECTION,
    .clearsAtOpening = true,
    .repaint = {.atOpening = Repaint::AtNext, .atHelp = REPAINT_AS_IS, .atRepaint = REPAINT_AS_IS}};

} // namespace

std::string EventListLine(const EventRecord& event) {
    DurationText duration{
        .seconds = event.seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(duration);
    std::string line = DateListLine(event.year, event.month, event.day);
    line += '\t';
    line += NumberText(event.miles, DISTANCE_DIGITS);
    line += MilesWord(event.miles);
    line += '\t';
    line += duration.text;
    line += DurationWord(event.seconds);
    return line;
}

std::string NoEventsLine(int32_t yearValue, int32_t month) {
    std::string line = "No Jogging Events found for ";
    line += MonthNames[static_cast<size_t>(month)];
    return line + YearText(yearValue);
}

pb::LResult PBKDLG09MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
