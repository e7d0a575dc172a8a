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
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"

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

constexpr std::string_view COLUMN_GAP = "   ";
// The list's sunken edge and the margins of its lines, both sides together.
constexpr int32_t LIST_EDGES = 8;
constexpr int32_t SMALLEST_LIST_POINTS = 6;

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
// Answers the result of the read that ended the list.
int32_t ReadMonthsEvents(std::vector<std::string>& lines) {
    EventBuffer = {};
    EventBuffer.type = RecordType::Event;
    EventBuffer.year = ChosenYear;
    EventBuffer.month = ChosenMonth;
    EventBuffer.week = WeekOfYear(ChosenYear, ChosenMonth, 1);
    int32_t read = StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, EventBuffer);
    while (read == 0 && IsEventOfChosenMonth(EventBuffer)) {
        LineKeys.push_back({EventBuffer.day, EventBuffer.week, EventBuffer.number});
        lines.push_back(EventListLine(EventBuffer, DistanceUnit));
        read = StoreCommand(EVENT_TABLE, STORE_NEXT, Store, EventBuffer);
    }
    return read;
}

// The widest text of each column of the lines (split at their tabs), in pixels.
std::vector<int32_t> ColumnWidths(const pb::TextMeasure& measure,
                                  const std::vector<std::string>& lines) {
    std::vector<int32_t> widths;
    for (const std::string& line : lines) {
        size_t start = 0;
        for (size_t column = 0; start <= line.size(); ++column) {
            const size_t end = std::min(line.find('\t', start), line.size());
            if (column == widths.size()) {
                widths.push_back(0);
            }
            widths[column] =
                std::max(widths[column], measure.Width(line.substr(start, end - start)));
            start = end + 1;
        }
    }
    return widths;
}

// Where each column starts (the first at 0) and where the widest line ends.
std::vector<int32_t> ColumnStarts(const pb::TextMeasure& measure,
                                  const std::vector<std::string>& lines) {
    const int32_t gap = measure.Width(COLUMN_GAP);
    std::vector<int32_t> starts{0};
    for (const int32_t width : ColumnWidths(measure, lines)) {
        starts.push_back(starts.back() + width + gap);
    }
    starts.back() -= gap;
    return starts;
}

// The screen's font at the largest size at which the widest of the lines fits beside the
// vertical scroll bar, so no column is pushed out of the list; the tab stops then start each
// column where the widest text of the one before it ends, so the columns of every line stand
// under each other.
void FitListToItsLines(pb::WindowId list, const std::vector<std::string>& lines) {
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
        if (ColumnStarts(pb::TextMeasure(*chosen), lines).back() <= room) {
            break;
        }
    }
    if (chosen) {
        pb::SetWindowFont(list, *chosen);
    }
    const std::vector<int32_t> starts =
        ColumnStarts(pb::TextMeasure(pb::GetWindowFont(list)), lines);
    std::vector<int32_t> stops;
    for (size_t column = 1; column + 1 < starts.size(); ++column) {
        stops.push_back(pb::DialogUnitsCoveringX(starts[column]));
    }
    pb::ListBoxSetTabStops(list, stops);
}

// Hidden while it fills, so the box is drawn once.
void LoadList(pb::WindowId dialog) {
    LineKeys.clear();
    const pb::WindowId list = EventList(dialog);
    pb::ShowWindow(list, pb::ShowCommand::Hide);
    pb::ListBoxResetContent(list);
    std::vector<std::string> lines;
    const int32_t ended = ReadMonthsEvents(lines);
    const bool hasEvents = !LineKeys.empty();
    if (!hasEvents) {
        lines.push_back(NoEventsLine(ChosenYear, ChosenMonth));
    }
    FitListToItsLines(list, lines);
    for (const std::string& line : lines) {
        pb::ListBoxAddString(list, line);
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
    case COMMAND_MONTH_NOT_READ:
        SayPageNotRead(dialog, static_cast<int32_t>(lParam));
        break;
    default:
        break;
    }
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

std::string EventListLine(const EventRecord& event, calendar::DistanceUnit unit) {
    DurationText duration{
        .seconds = event.seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(duration);
    std::string line = DateListLine(event.year, event.month, event.day);
    line += '\t';
    const double distance = DistanceIn(event.miles, unit);
    line += NumberText(distance, DISTANCE_DIGITS);
    line += ' ';
    line += UnitWord(distance, unit);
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
