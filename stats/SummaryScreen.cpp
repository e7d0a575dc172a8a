#include "stats/SummaryScreen.h"

#include "calendar/Calendar.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "resources/PBKDLG04.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "stats/FigureTexts.h"
#include "stats/StatisticsPage.h"
#include "store/StoreCommand.h"

#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::array<std::string_view, SUMMARY_LINE_COUNT> LABELS = {
    "Last Run:", "Today:", "This Week:", "This Month:", "This Year:", "Lifetime Total:"};
constexpr std::array<RecordType, SUMMARY_LINE_COUNT> LINE_TYPES = {
    RecordType::Event,      RecordType::DayTotal,  RecordType::WeekTotal,
    RecordType::MonthTotal, RecordType::YearTotal, RecordType::LifetimeTotal};

// Whole-window pixels of the main window.
constexpr pb::Point TITLE_AT{182, 30};
constexpr pb::Point NOTHING_FOUND_AT{182, 80};
// Between the title and the heading band.
constexpr pb::Point NOTE_AT{182, 52};
const TextStyle NOTE_STYLE{.font = std::nullopt,
                           .textColor = pb::BLACK,
                           .backgroundColor = pb::WHITE,
                           .backgroundMode = pb::BackgroundMode::Opaque,
                           .align = {}};
constexpr int32_t LABEL_RIGHT = 170;
constexpr int32_t FIRST_LABEL_BOTTOM = 125;
constexpr int32_t FIRST_FIGURE_BOTTOM = 128;
constexpr int32_t LINE_STEP = 45;
constexpr pb::Rect HEADING_BAND{180, 68, 614, 90};
constexpr int32_t HEADING_BOTTOM = 90;

struct Column {
    std::string_view heading;
    int32_t headingLeft;
    pb::Rect box;
    int32_t figureRight;
};
constexpr Column DISTANCE_COLUMN{"Distance", 210, {180, 90, 325, 370}, 320};
constexpr Column TIME_COLUMN{"Time", 369, {329, 90, 474, 370}, 472};
// Its heading follows the distance unit.
constexpr Column PACE_COLUMN{"", 478, {478, 90, 614, 370}, 610};
constexpr int32_t NONE_RIGHT = 305;

pb::FontRequest SummaryFont(int32_t height, int32_t width, pb::FontFamily family) {
    return {.height = height,
            .width = width,
            .weight = pb::FONT_WEIGHT_BOLD,
            .italic = false,
            .family = family,
            .faceName = ""};
}
constexpr int32_t FIGURE_HEIGHT = 24;
constexpr int32_t FIGURE_WIDTH = 10;

// The labels, the headings and the message share the title's font.
const TextStyle TITLE_STYLE = ScreenTitleStyle(pb::HorizontalAlign::Left);
const TextStyle NOTHING_FOUND_STYLE{.font = TITLE_STYLE.font,
                                    .textColor = pb::BLACK,
                                    .backgroundColor = pb::RED,
                                    .backgroundMode = pb::BackgroundMode::Opaque,
                                    .align = TITLE_STYLE.align};
const TextStyle LABEL_STYLE{.font = TITLE_STYLE.font,
                            .textColor = pb::BLACK,
                            .backgroundColor = pb::WHITE,
                            .backgroundMode = pb::BackgroundMode::Opaque,
                            .align = {pb::HorizontalAlign::Right, pb::VerticalAlign::Bottom}};
const TextStyle HEADING_STYLE{.font = TITLE_STYLE.font,
                              .textColor = pb::WHITE,
                              .backgroundColor = pb::DARK_NAVY,
                              .backgroundMode = pb::BackgroundMode::Opaque,
                              .align = {pb::HorizontalAlign::Left, pb::VerticalAlign::Bottom}};

// The pace column's heading in kilometres is a letter longer than in miles: a little narrower,
// it stays on its band.
const TextStyle KILOMETRES_HEADING_STYLE{.font = SummaryFont(22, 9, pb::FontFamily::Roman),
                                         .textColor = HEADING_STYLE.textColor,
                                         .backgroundColor = HEADING_STYLE.backgroundColor,
                                         .backgroundMode = HEADING_STYLE.backgroundMode,
                                         .align = HEADING_STYLE.align};

// The figure font is monospaced, its width chosen per figure.
TextStyle FigureStyle(int32_t width) {
    return {.font = SummaryFont(FIGURE_HEIGHT, width, pb::FontFamily::Modern),
            .textColor = pb::BLACK,
            .backgroundColor = pb::LIGHT_GREY,
            .backgroundMode = pb::BackgroundMode::Opaque,
            .align = {pb::HorizontalAlign::Right, pb::VerticalAlign::Bottom}};
}

bool IsInCurrentPeriod(const EventRecord& row, RecordType type, int32_t week) {
    switch (type) {
    case RecordType::DayTotal:
        return row.year == WorkYear && row.month == WorkMonth && row.day == WorkDay;
    case RecordType::WeekTotal:
        return row.year == WorkYear && row.week == week;
    case RecordType::MonthTotal:
        return row.year == WorkYear && row.month == WorkMonth;
    case RecordType::YearTotal:
        return row.year == WorkYear;
    default:
        return true;
    }
}

// A missing total makes the search read the closest row after its key, so the row's type and
// period tell a found total from a neighbour. Answers the search's result.
int32_t SearchTotal(SummaryLine& line, RecordType type, int32_t week) {
    EventBuffer = EventRecord{};
    EventBuffer.type = type;
    EventBuffer.year = WorkYear;
    EventBuffer.month = WorkMonth;
    EventBuffer.week = week;
    EventBuffer.day = WorkDay;
    EventBuffer.number = 0;
    const int32_t result = StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, EventBuffer);
    if (result == 0 && EventBuffer.type == type && IsInCurrentPeriod(EventBuffer, type, week)) {
        line.isFound = true;
        line.seconds = EventBuffer.seconds;
        line.miles = EventBuffer.miles;
    }
    return result;
}

void FillTexts(SummaryLine& line) {
    FigureTexts texts = TextsOfFigures(line.seconds, line.miles, DistanceUnit);
    line.distanceText = std::move(texts.distance);
    line.timeText = std::move(texts.time);
    line.paceText = std::move(texts.pace);
    line.pace = line.miles > 0.0 ? line.seconds / line.miles : 0.0;
}

void DrawTitle(pb::DeviceContext& dc) {
    DrawScreenText(dc, TITLE_STYLE, TITLE_AT, "Jogging Summary Statistics");
}

void DrawNothingFound(pb::DeviceContext& dc) {
    DrawScreenText(dc, NOTHING_FOUND_STYLE, NOTHING_FOUND_AT, "No Event information found.");
}

void DrawLabels(pb::DeviceContext& dc) {
    for (size_t i = 0; i < LABELS.size(); ++i) {
        DrawScreenText(dc, LABEL_STYLE,
                       {LABEL_RIGHT, FIRST_LABEL_BOTTOM + LINE_STEP * static_cast<int32_t>(i)},
                       LABELS[i]);
    }
}

void DrawHeadingAndBoxes(pb::DeviceContext& dc) {
    DrawScreenBox(dc, HEADING_BAND, pb::NAVY);
    for (const Column& column : {DISTANCE_COLUMN, TIME_COLUMN}) {
        DrawScreenText(dc, HEADING_STYLE, {column.headingLeft, HEADING_BOTTOM}, column.heading);
    }
    const bool isKilometres = DistanceUnit == calendar::DistanceUnit::Kilometres;
    DrawScreenText(dc, isKilometres ? KILOMETRES_HEADING_STYLE : HEADING_STYLE,
                   {PACE_COLUMN.headingLeft, HEADING_BOTTOM}, PaceHeading(DistanceUnit));
    for (const Column& column : {DISTANCE_COLUMN, TIME_COLUMN, PACE_COLUMN}) {
        DrawScreenBox(dc, column.box, pb::LIGHT_GREY);
    }
}

// The figure font is monospaced; a text too long for its box at the usual width is drawn
// narrower, so it stays whole and inside its column.
void DrawFigure(pb::DeviceContext& dc, const Column& column, int32_t right, int32_t bottom,
                std::string_view text) {
    const int32_t width = FittingCharacterWidth(right - column.box.left - 2, text, FIGURE_WIDTH);
    DrawScreenText(dc, FigureStyle(width), {right, bottom}, text);
}

void DrawFigures(pb::DeviceContext& dc, const SummaryLines& summary) {
    for (size_t i = 0; i < summary.lines.size(); ++i) {
        const SummaryLine& line = summary.lines[i];
        const int32_t bottom = FIRST_FIGURE_BOTTOM + LINE_STEP * static_cast<int32_t>(i);
        if (line.isFound) {
            DrawFigure(dc, DISTANCE_COLUMN, DISTANCE_COLUMN.figureRight, bottom, line.distanceText);
        } else {
            DrawFigure(dc, DISTANCE_COLUMN, NONE_RIGHT, bottom, "None");
        }
        if (line.pace != 0.0) {
            DrawFigure(dc, TIME_COLUMN, TIME_COLUMN.figureRight, bottom, line.timeText);
            DrawFigure(dc, PACE_COLUMN, PACE_COLUMN.figureRight, bottom, line.paceText);
        }
    }
}

int32_t DrawSummary(const SummaryLines& summary) {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    if (!window) {
        return summary.lifetimeResult != 0 ? summary.lifetimeResult : 1;
    }
    pb::DeviceContext& dc = window->Dc();
    pb::DeviceContextSaver saver(dc);
    DrawTitle(dc);
    if (!SummaryNote.empty()) {
        DrawScreenText(dc, NOTE_STYLE, NOTE_AT, SummaryNote);
    }
    if (summary.lifetimeResult != 0) {
        DrawNothingFound(dc);
        return summary.lifetimeResult;
    }
    DrawLabels(dc);
    DrawHeadingAndBoxes(dc);
    DrawFigures(dc, summary);
    return 1;
}

// A table that could not be read is said once, at the opening, after the summary is drawn; the
// repaints that follow a message box draw again without saying it again.
void Open(pb::WindowId dialog) {
    SetWorkDateToToday();
    const SummaryLines summary = GatherSummaryLines();
    DrawSummary(summary);
    if (summary.readFailure != 0) {
        pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_PAGE_NOT_READ, summary.readFailure);
    }
}

constexpr std::array<ScreenExit, 3> EXITS = {{
    {COMMAND_CLOSE, SCREEN_MAIN_MENU, StatisticsView::Unset},
    {PBKDLG04_GRAPH, SCREEN_STATISTICS_TYPE, StatisticsView::Graph},
    {PBKDLG04_REPORT, SCREEN_STATISTICS_TYPE, StatisticsView::Report},
}};

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    switch (command) {
    case COMMAND_REPAINT:
        DrawSummaryStatistics(dialog);
        break;
    case COMMAND_PAGE_NOT_READ:
        ShowStoreFailureMessage(dialog, NOT_READ_CAPTION, "The summary could not be read",
                                StoreFailureReason(static_cast<int32_t>(lParam)),
                                "The screen shows only what could be read.");
        break;
    case PBKDLG04_RETURN:
        pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_CLOSE, 0);
        break;
    default:
        // The note said what the screen that led here did: it goes with the summary.
        if (LeaveByCommand(dialog, command, EXITS)) {
            SummaryNote.clear();
        }
        break;
    }
}

constexpr ScreenRules RULES{.helpButton = PBKDLG04_HELP,
                            .helpCode = HELP_SUMMARY,
                            .clearsAtOpening = true,
                            .repaint = {.atOpening = Repaint::Nothing,
                                        .atHelp = Repaint::AtNext,
                                        .atRepaint = REPAINT_AS_IS}};

} // namespace

SummaryLines GatherSummaryLines() {
    SummaryLines summary;
    summary.lines[0].isFound = true;
    summary.lines[0].seconds = LastRunSeconds;
    summary.lines[0].miles = LastRunMiles;
    const int32_t week = WeekOfYear(WorkYear, WorkMonth, WorkDay);
    for (size_t i = 1; i < summary.lines.size(); ++i) {
        summary.lifetimeResult = SearchTotal(summary.lines[i], LINE_TYPES[i], week);
        if (summary.readFailure == 0 && IsStoreReadFailure(summary.lifetimeResult)) {
            summary.readFailure = summary.lifetimeResult;
        }
    }
    for (SummaryLine& line : summary.lines) {
        FillTexts(line);
    }
    return summary;
}

int32_t DrawSummaryStatistics(pb::WindowId /*screen*/) {
    SetWorkDateToToday();
    return DrawSummary(GatherSummaryLines());
}

pb::LResult PBKDLG04MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
