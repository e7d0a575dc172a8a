#include "events/EventSelectionScreen.h"

#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "calendar/TimeUnits.h"
#include "events/ChosenEvent.h"
#include "events/DateSelectionScreen.h"
#include "platform/Dialog.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/TextLayout.h"
#include "resources/PBKDLG09.h"
#include "shell/ScreenProtocol.h"
#include "shell/ScreenState.h"
#include "stats/StatisticsPage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t DISTANCE_DIGITS = 11;
// Posted to the screen itself when the month could not be read to its end.
constexpr int32_t COMMAND_MONTH_NOT_READ = 905;

// The widest texts each column can hold: a distance of eleven significant digits, in exponent
// form below a tenth of a mile, and a time of up to a week with tenths of a second. Eights are
// as wide as any digit.
constexpr std::array<std::string_view, 3> WIDEST_DISTANCES = {
    "8.8888888888e-002 mile", "0.88888888888 mile", "888.88888888 miles"};
constexpr std::string_view WIDEST_TIME = "8:88:88:88.8 minutes";
constexpr std::string_view WIDEST_DAY = " 30, 8888";
constexpr std::string_view COLUMN_GAP = "   ";
// The list's sunken edge and the margins of its lines, both sides together.
constexpr int32_t LIST_EDGES = 8;
constexpr int32_t SMALLEST_LIST_POINTS = 6;

// The day, week and number of each listed line's event, by line: the list is not sorted, so a
// line's index is its event's place here. As many as the month has events.
struct LineKey {
    int32_t day;
    int32_t week;
    int32_t number;
};
std::vector<LineKey> LineKeys;

pb::WindowId EventList(pb::WindowId dialog) {
    return pb::GetDialogItem(dialog, PBKDLG09_EVENT_LIST);
}

bool IsEventOfChosenMonth(const EventRecord& row) {
    return row.type == RecordType::Event && row.year == ChosenYear && row.month == ChosenMonth;
}

// Events sort before every total and, within a month, by week, day and number, so the month's
// events follow the key of its first day one after the other; the first row that is not one of
// them ends the list.
// Answers the result of the read that ended the list.
int32_t AddMonthsEvents(pb::WindowId list) {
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
    return read;
}

// Where the distance and the time columns start, in pixels of the list's lines, and where the
// widest line ends.
struct ListColumns {
    int32_t distance = 0;
    int32_t time = 0;
    int32_t end = 0;
};

ListColumns ColumnsIn(const pb::TextMeasure& measure) {
    int32_t date = 0;
    for (const std::string_view month : MonthNames) {
        date = std::max(date, measure.Width(std::string(month) + std::string(WIDEST_DAY)));
    }
    int32_t distance = 0;
    for (const std::string_view text : WIDEST_DISTANCES) {
        distance = std::max(distance, measure.Width(text));
    }
    const int32_t gap = measure.Width(COLUMN_GAP);
    ListColumns columns;
    columns.distance = date + gap;
    columns.time = columns.distance + distance + gap;
    columns.end = columns.time + measure.Width(WIDEST_TIME);
    return columns;
}

// The screen's font at the largest size at which the widest line fits beside the vertical scroll
// bar, so no column is pushed out of the list; the tab stops then start each column where the
// widest text of the one before ends, so every line's columns stand under each other.
void FitListToItsLines(pb::WindowId list) {
    const pb::DialogTemplate& screen = PBKDLG09_DIALOG();
    const int32_t room =
        pb::GetClientRect(list).value_or(pb::Rect{}).Width() - pb::SCROLL_BAR_SIZE - LIST_EDGES;
    std::optional<pb::Font> chosen;
    for (int32_t points = screen.fontPoints; points >= SMALLEST_LIST_POINTS; --points) {
        pb::PlatformResult<pb::Font> font = pb::DialogFont(screen.fontName, points);
        if (!font) {
            continue;
        }
        chosen = font.Value();
        if (ColumnsIn(pb::TextMeasure(*chosen)).end <= room) {
            break;
        }
    }
    if (chosen) {
        pb::SetWindowFont(list, *chosen);
    }
    const ListColumns columns = ColumnsIn(pb::TextMeasure(pb::GetWindowFont(list)));
    const std::array<int32_t, 2> stops = {pb::DialogUnitsCoveringX(columns.distance),
                                          pb::DialogUnitsCoveringX(columns.time)};
    pb::ListBoxSetTabStops(list, stops);
}

// Hidden while it fills, so the box is drawn once.
void LoadList(pb::WindowId dialog) {
    LineKeys.clear();
    const pb::WindowId list = EventList(dialog);
    pb::ShowWindow(list, pb::ShowCommand::Hide);
    pb::ListBoxResetContent(list);
    FitListToItsLines(list);
    const int32_t ended = AddMonthsEvents(list);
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
    // A damaged or locked log ends the list early: said once the list is shown, as the graph
    // and the report say it.
    if (IsStoreReadFailure(ended)) {
        pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_MONTH_NOT_READ, ended);
    }
}

void Open(pb::WindowId dialog) {
    ClearScreenArea(dialog);
    RepaintState = Repaint::AtNext;
    ActiveScreen = dialog;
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
    case PBKDLG09_CANCEL:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case COMMAND_HELP:
    case PBKDLG09_HELP:
        pb::PostMessage(MainWindow, pb::WM_COMMAND, HELP_EVENT_SELECTION, 0);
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
    case COMMAND_MONTH_NOT_READ:
        SayPageNotRead(dialog, static_cast<int32_t>(lParam));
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
    return AnswerScreenMessage(dialog, message, wParam, lParam, Open, HandleCommand);
}
