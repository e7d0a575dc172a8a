/*
 * Shows the page of statistics rows held in shared state as a table of date, distance, time and
 * pace on the main window. PBKDLG07MSGPROC passes messages to the common screen protocol with
 * RULES, Open and HandleCommand; opening and paging run through ShowStatisticsPage, which loads
 * the page and then calls DrawReport through PAGING. For each row DrawReport has ReportRowCells
 * build the texts from the page arrays, and CellStyle picks a character width that suits the
 * column.
 */
#include "stats/ReportScreen.h"

#include "calendar/Calendar.h"
#include "platform/Dialog.h"
#include "platform/graphics/DeviceContext.h"
#include "resources/PBKDLG07.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "stats/FigureTexts.h"
#include "stats/PagingButtons.h"
#include "stats/StatisticsPage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

// Whole-window pixels of the main window.
constexpr pb::Point TITLE_AT{309, 32};
constexpr pb::Point NOTHING_FOUND_AT{309, 80};
// The band runs from the left edge of the first column to the right edge of the last and ends at
// 90, where the table's boxes begin.
constexpr pb::Rect HEADING_BAND{46, 60, 618, 90};
constexpr int32_t HEADING_BOTTOM = 86;
constexpr int32_t TABLE_TOP = 90;
constexpr int32_t FIRST_ROW_BOTTOM = 108;
constexpr int32_t ROW_STEP = 19;
constexpr int32_t END_OF_LIST_LEFT = 48;
constexpr int32_t END_OF_LIST_BELOW = 17;
// The room a cell text keeps from its box's frame on either side.
constexpr int32_t CELL_MARGIN = 2;

// `left` and `right` bound the column's box, and `centre` is the point its heading and cell texts
// are centred on.
struct Column {
    std::string_view heading;
    int32_t left;
    int32_t right;
    int32_t centre;
};
constexpr Column DATE_COLUMN{"Date", 46, 176, 121};
constexpr Column DISTANCE_COLUMN{"Distance", 180, 330, 265};
constexpr Column TIME_COLUMN{"Time", 334, 484, 419};
// Its heading follows the distance unit.
constexpr Column PACE_COLUMN{"", 488, 618, 553};
constexpr std::array COLUMNS = {DATE_COLUMN, DISTANCE_COLUMN, TIME_COLUMN, PACE_COLUMN};

pb::FontRequest ReportFont(int32_t height, int32_t width, int32_t weight, pb::FontFamily family) {
    return {.height = height,
            .width = width,
            .weight = weight,
            .italic = false,
            .family = family,
            .faceName = ""};
}
constexpr int32_t ROW_FONT_HEIGHT = 16;
constexpr int32_t ROW_FONT_WIDTH = 8;
constexpr int32_t ROW_FONT_WEIGHT = 600;

const TextStyle TITLE_STYLE = ScreenTitleStyle(pb::HorizontalAlign::Centre);
const TextStyle HEADING_STYLE{.font =
                                  ReportFont(22, 8, pb::FONT_WEIGHT_BOLD, pb::FontFamily::Roman),
                              .textColor = pb::WHITE,
                              .backgroundColor = pb::DARK_NAVY,
                              .backgroundMode = pb::BackgroundMode::Opaque,
                              .align = {pb::HorizontalAlign::Centre, pb::VerticalAlign::Bottom}};
const TextStyle NOTHING_FOUND_STYLE{
    .font = ReportFont(ROW_FONT_HEIGHT, ROW_FONT_WIDTH, ROW_FONT_WEIGHT, pb::FontFamily::Modern),
    .textColor = pb::BLACK,
    .backgroundColor = pb::RED,
    .backgroundMode = pb::BackgroundMode::Opaque,
    .align = {pb::HorizontalAlign::Centre, pb::VerticalAlign::Top}};
const TextStyle END_OF_LIST_STYLE{.font = NOTHING_FOUND_STYLE.font,
                                  .textColor = pb::BLACK,
                                  .backgroundColor = pb::RED,
                                  .backgroundMode = pb::BackgroundMode::Opaque,
                                  .align = {pb::HorizontalAlign::Left, pb::VerticalAlign::Bottom}};

// The row font is monospaced; a cell text too long for its box at the usual width is drawn
// narrower, so it stays whole and inside its column. Texts are centred on a point that is not
// the box's middle in every column, so the nearer side decides the room.
TextStyle CellStyle(const Column& column, std::string_view text) {
    // For the date column the sides are 121 - 46 = 75 and 176 - 121 = 55; the nearer one less the
    // margin gives 53, so a text may take 106 pixels. That is room for 13 characters at the usual
    // width of 8.
    const int32_t halfRoom =
        std::min(column.centre - column.left, column.right - column.centre) - CELL_MARGIN;
    return {.font = ReportFont(ROW_FONT_HEIGHT,
                               FittingCharacterWidth(2 * halfRoom, text, ROW_FONT_WIDTH),
                               ROW_FONT_WEIGHT, pb::FontFamily::Modern),
            .textColor = pb::BLACK,
            .backgroundColor = pb::LIGHT_GREY,
            .backgroundMode = pb::BackgroundMode::Opaque,
            .align = {pb::HorizontalAlign::Centre, pb::VerticalAlign::Bottom}};
}

// A type without a case adds nothing, and the title is then just "Jogging Event Statistics".
std::string_view TitlePrefix(StatisticsPeriod statisticsType) {
    switch (statisticsType) {
    case StatisticsPeriod::Event:
        return "Individual ";
    case StatisticsPeriod::Daily:
        return "Daily ";
    case StatisticsPeriod::Weekly:
        return "Weekly ";
    case StatisticsPeriod::Monthly:
        return "Monthly ";
    case StatisticsPeriod::Yearly:
        return "Yearly ";
    default:
        return "";
    }
}

// "Weekly Jogging Event Statistics" and the like.
std::string ReportTitle(StatisticsPeriod statisticsType) {
    return std::string{TitlePrefix(statisticsType)} + "Jogging Event Statistics";
}

// The years before 2000 keep their two digits; from 2000 on the stored number (100 and more)
// would read as no year at all, so the year is written in full.
std::string ShortYear(int32_t year) {
    return year >= 0 && year < 100 ? std::to_string(year) : YearText(year);
}

std::string ShortMonth(int32_t month) {
    const std::string_view name = ShortMonthName(month);
    // Months are stored from 0, so one without a name is shown by its number counted from 1: a
    // stored 12 reads "13".
    return name.empty() ? std::to_string(month + 1) : std::string(name);
}

void DrawHeadings(pb::DeviceContext& dc) {
    DrawScreenBox(dc, HEADING_BAND, pb::NAVY);
    for (const Column& column : COLUMNS) {
        // The pace column is recognised by its address, so the loop has to take the columns by
        // reference; a copy would never match and the heading would stay empty.
        const std::string_view heading =
            &column == &COLUMNS.back() ? PaceHeading(DistanceUnit) : column.heading;
        DrawScreenText(dc, HEADING_STYLE, {column.centre, HEADING_BOTTOM}, heading);
    }
}

void DrawRows(pb::DeviceContext& dc, int32_t tableBottom) {
    // The boxes come first because the cell texts are drawn on top of them.
    for (const Column& column : COLUMNS) {
        DrawScreenBox(dc, {column.left, TABLE_TOP, column.right, tableBottom}, pb::LIGHT_GREY);
    }
    for (int32_t row = 0; row < PageRowCount; ++row) {
        const ReportCells cells = ReportRowCells(row);
        const int32_t bottom = FIRST_ROW_BOTTOM + ROW_STEP * row;
        // The order has to follow COLUMNS, since text and column are paired by index. The pointers
        // lead into `cells`, which lives until the end of this pass.
        const std::array<const std::string*, COLUMNS.size()> texts = {
            &cells.date, &cells.figures.distance, &cells.figures.time, &cells.figures.pace};
        for (size_t i = 0; i < COLUMNS.size(); ++i) {
            if (!texts[i]->empty()) {
                DrawScreenText(dc, CellStyle(COLUMNS[i], *texts[i]), {COLUMNS[i].centre, bottom},
                               *texts[i]);
            }
        }
    }
}

// Joins this screen to the shared paging code: its button ids, the graph as the other view, and
// DrawReport as the drawing to call once a page is loaded.
constexpr PagingScreen PAGING{.buttons = {PBKDLG07_BACKWARD, PBKDLG07_FORWARD, PBKDLG07_GRAPH},
                              .otherView = StatisticsView::Graph,
                              .otherScreen = SCREEN_GRAPH,
                              .draw = DrawReport};

void Open(pb::WindowId dialog) {
    ShowStatisticsPage(dialog, PAGE_FIRST, PAGING);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    HandlePagingCommand(dialog, command, lParam, PAGING);
}

// Nothing needs clearing at the opening, as Open does it through ShowStatisticsPage.
constexpr ScreenRules RULES{.helpButton = PBKDLG07_HELP,
                            .helpCode = HELP_REPORT,
                            .clearsAtOpening = false,
                            .repaint = {.atOpening = Repaint::AfterNext,
                                        .atHelp = Repaint::AtNext,
                                        .atRepaint = Repaint::Nothing}};

} // namespace

// Months are stored from 0 and shown from 1. For a daily row with year 99, month 2 and day 5 the
// text is "3-5-99"; a monthly row shows the short month name, a comma and the year.
std::string ReportDateText(StatisticsPeriod statisticsType, int32_t year, int32_t month,
                           int32_t day) {
    switch (statisticsType) {
    case StatisticsPeriod::Monthly:
        return ShortMonth(month) + ", " + YearText(year);
    case StatisticsPeriod::Yearly:
        return YearText(year);
    default:
        return std::to_string(month + 1) + "-" + std::to_string(day) + "-" + ShortYear(year);
    }
}

// The checked at() throws std::out_of_range for a row outside the arrays; a negative row turns
// into a huge index and ends the same way.
ReportCells ReportRowCells(int32_t row) {
    const auto i = static_cast<size_t>(row);
    return {.date =
                ReportDateText(StatisticsType, PageYears.at(i), PageMonths.at(i), PageDays.at(i)),
            .figures = TextsOfFigures(PageSeconds.at(i), PageMiles.at(i), DistanceUnit)};
}

int32_t DrawReport(pb::WindowId screen) {
    // Done before the window is asked for, so the buttons follow the page even if the table cannot
    // be drawn.
    EnablePagingButtons(screen, PAGING.buttons);
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    if (!window) {
        // With nothing to draw on, the answer still tells whether the page has rows.
        return PageRowCount != 0 ? 1 : 0;
    }
    pb::DeviceContext& dc = window->Dc();
    DrawScreenText(dc, TITLE_STYLE, TITLE_AT, ReportTitle(StatisticsType));
    if (PageRowCount == 0) {
        DrawScreenText(dc, NOTHING_FOUND_STYLE, NOTHING_FOUND_AT, "No Event information found.");
        return 0;
    }
    // Three rows end the table at 90 + 57 = 147, while the last row's text stands on 108 + 38 =
    // 146, one pixel inside the box.
    const int32_t tableBottom = TABLE_TOP + ROW_STEP * PageRowCount;
    DrawHeadings(dc);
    DrawRows(dc, tableBottom);
    // A page that is not full is marked as the end of the list, 17 pixels under the table; a full
    // page gets no mark, even if no rows follow it.
    if (PageRowCount < REPORT_PAGE_SIZE) {
        DrawScreenText(dc, END_OF_LIST_STYLE, {END_OF_LIST_LEFT, tableBottom + END_OF_LIST_BELOW},
                       "End of List");
    }
    return 1;
}

pb::LResult PBKDLG07MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
