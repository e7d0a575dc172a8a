#include "stats/GraphScreen.h"

#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "platform/Dialog.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "resources/PBKDLG06.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "state/StatisticsPeriods.h"
#include "stats/FigureTexts.h"
#include "stats/PagingButtons.h"
#include "stats/StatisticsPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Rows stand 20 pixels apart; half a run's width decides how much of its month name fits.
constexpr int32_t HALF_ROW = 10;
constexpr int32_t THREE_LETTERS = 3;
// Below this many pixels of half-run per letter of the short form only three letters fit.
constexpr int32_t PIXELS_PER_SHORT_LETTER = 7;
// From this half-run on the whole name fits.
constexpr int32_t WHOLE_NAME_HALF = 40;
// The last run's short form starts this far left of its first row.
constexpr int32_t LAST_LABEL_INSET = 8;
constexpr int32_t LAST_ROW = 9;

bool IsMonth(int32_t month) {
    return month >= 0 && month < static_cast<int32_t>(MonthNames.size());
}

// A row read from a damaged table may carry any month; it gets no name rather than a stray read.
std::string_view MonthName(int32_t month) {
    return IsMonth(month) ? MonthNames[static_cast<size_t>(month)] : std::string_view{};
}

std::string CutMonthName(int32_t month, int32_t half) {
    const auto shortLength = static_cast<int32_t>(ShortMonthName(month).size());
    if (half < PIXELS_PER_SHORT_LETTER * shortLength) {
        return std::string(MonthName(month).substr(0, THREE_LETTERS));
    }
    if (half < WHOLE_NAME_HALF) {
        return std::string(ShortMonthName(month));
    }
    return std::string(MonthName(month));
}

} // namespace

int32_t BarTop(double value, double bottomValue, double topValue, int32_t baseY) {
    if (std::isnan(value) || value <= bottomValue) {
        return baseY;
    }
    if (value >= topValue) {
        return BAR_FULL_TOP;
    }
    const double height = BAR_FULL_HEIGHT * (value - bottomValue) / (topValue - bottomValue);
    return static_cast<int32_t>(std::trunc(baseY - height));
}

std::vector<MonthLabel> MonthLabels(std::span<const int32_t> months) {
    std::vector<MonthLabel> labels;
    if (months.empty()) {
        return labels;
    }
    const int32_t rowCount = static_cast<int32_t>(months.size());
    int32_t runStart = 0;
    for (int32_t row = 1; row < rowCount; ++row) {
        const int32_t runMonth = months[static_cast<size_t>(runStart)];
        if (months[static_cast<size_t>(row)] == runMonth) {
            continue;
        }
        const int32_t half = (RowX(row) - RowX(runStart)) / 2;
        labels.push_back({CutMonthName(runMonth, half), RowX(runStart) + half - HALF_ROW,
                          pb::HorizontalAlign::Centre});
        runStart = row;
    }
    if (labels.empty()) {
        labels.push_back({std::string(MonthName(months[0])), RowX(0) + HALF_ROW * rowCount,
                          pb::HorizontalAlign::Centre});
    } else if (runStart < LAST_ROW) {
        labels.push_back({std::string(ShortMonthName(months[static_cast<size_t>(runStart)])),
                          RowX(runStart) - LAST_LABEL_INSET, pb::HorizontalAlign::Left});
    }
    return labels;
}

std::vector<pb::Point> PaceOutline(std::span<const double> seconds, std::span<const double> miles,
                                   double bottomPace, double topPace) {
    std::vector<pb::Point> outline;
    const size_t rowCount = std::min(seconds.size(), miles.size());
    if (rowCount == 0) {
        return outline;
    }
    outline.reserve(2 * rowCount + 2);
    for (size_t i = 0; i < rowCount; ++i) {
        const double pace = miles[i] > 0.0 ? seconds[i] / miles[i] : bottomPace;
        const int32_t x = RowX(static_cast<int32_t>(i)) + RIGHT_CHART_SHIFT;
        const int32_t y = BarTop(pace, bottomPace, topPace, PACE_BASE_Y);
        outline.push_back({x - HALF_ROW, y});
        outline.push_back({x + HALF_ROW, y});
    }
    const int32_t lastX = RowX(static_cast<int32_t>(rowCount) - 1) + RIGHT_CHART_SHIFT;
    outline.push_back({lastX + HALF_ROW, PACE_BASE_Y});
    outline.push_back({RowX(0) + RIGHT_CHART_SHIFT - HALF_ROW, PACE_BASE_Y});
    return outline;
}

std::string RowLabel(StatisticsPeriod statisticsType, int32_t year, int32_t month, int32_t day) {
    switch (statisticsType) {
    case StatisticsPeriod::Monthly:
        return std::string(MonthName(month).substr(0, THREE_LETTERS));
    case StatisticsPeriod::Yearly:
        return YearText(year);
    default:
        return std::to_string(day);
    }
}

namespace {

// Whole-window pixels of the main window.
constexpr pb::Point TITLE_AT{324, 32};
constexpr pb::Point NOTHING_FOUND_AT{309, 80};
constexpr pb::Rect LEFT_FRAME{85, 70, 295, 350};
constexpr pb::Rect RIGHT_FRAME{369, 70, 579, 350};
constexpr pb::Point LEFT_CAPTION_AT{190, 68};
constexpr pb::Point RIGHT_CAPTION_AT{474, 68};
constexpr int32_t LEFT_LABEL_RIGHT = 81;
constexpr int32_t RIGHT_LABEL_RIGHT = 366;
constexpr int32_t LABEL_STEP = 31;
constexpr int32_t LEFT_LABEL_BASE = 348;
constexpr int32_t RIGHT_LABEL_BASE = 352;
constexpr int32_t LEFT_GRID_BASE = 349;
constexpr int32_t RIGHT_GRID_BASE = 348;
constexpr int32_t GRID_LINE_COUNT = 8;
constexpr int32_t ROW_LABEL_TOP = 350;
constexpr int32_t MONTH_LABEL_TOP = 362;
constexpr int32_t BAR_WIDTH = 8;
// A bar is drawn only when its top stands above this line.
constexpr int32_t LOWEST_BAR_TOP = 349;
constexpr pb::Rect LEGEND_BOX{16, 380, 70, 418};
// Wide enough for "Kilometers", which stays clear of the Return button under the chart.
constexpr pb::Rect KILOMETRES_LEGEND_BOX{16, 380, 76, 418};
constexpr pb::Rect MILES_SWATCH{19, 396, 25, 402};
constexpr pb::Rect TIME_SWATCH{19, 408, 25, 414};
constexpr pb::Point MILES_AT{29, 402};
constexpr pb::Point TIME_AT{29, 414};
constexpr pb::Point KEY_AT{40, 384};
constexpr int32_t SCALE_LABEL_DIGITS = 8;
// The page's year or years, where the rows' labels do not say them: left of the title.
constexpr pb::Point YEARS_AT{16, 36};
constexpr int32_t ROW_PITCH = RowX(1) - RowX(0);
// 2000, in years since 1900: from there a year may be written '26.
constexpr int32_t YEAR_2000 = 100;

const pb::FontRequest CAPTION_FONT = RomanFont(16, 8, 600);
const pb::FontRequest LABEL_FONT = RomanFont(14, 5, 500);
const pb::FontRequest KEY_FONT = RomanFont(14, 5, 600);

TextStyle Style(const pb::FontRequest& font, pb::Rgb textColor, pb::Rgb backgroundColor,
                pb::HorizontalAlign horizontal, pb::VerticalAlign vertical) {
    return {.font = font,
            .textColor = textColor,
            .backgroundColor = backgroundColor,
            .backgroundMode = pb::BackgroundMode::Opaque,
            .align = {horizontal, vertical}};
}

using enum pb::HorizontalAlign;
using enum pb::VerticalAlign;
const TextStyle NOTHING_FOUND_STYLE = Style(CAPTION_FONT, pb::BLACK, pb::RED, Centre, Top);
const TextStyle CAPTION_STYLE = Style(CAPTION_FONT, pb::BLACK, pb::WHITE, Centre, Baseline);
const TextStyle DISTANCE_SCALE_STYLE = Style(LABEL_FONT, pb::RED, pb::WHITE, Right, Baseline);
const TextStyle TIME_SCALE_STYLE = Style(LABEL_FONT, pb::TIME_GREY, pb::WHITE, Right, Top);
const TextStyle PACE_SCALE_STYLE = Style(LABEL_FONT, pb::BLACK, pb::WHITE, Right, Baseline);
// Row labels and the month names under them hang from their point.
const TextStyle CENTRED_LABEL_STYLE = Style(LABEL_FONT, pb::BLACK, pb::WHITE, Centre, Top);
const TextStyle LEFT_LABEL_STYLE = Style(LABEL_FONT, pb::BLACK, pb::WHITE, Left, Top);
const TextStyle YEARS_STYLE = Style(CAPTION_FONT, pb::BLACK, pb::WHITE, Left, Top);
const TextStyle LEGEND_STYLE = Style(LABEL_FONT, pb::BLACK, pb::WHITE, Left, Baseline);
// "Kilometers" is twice as long as "Miles": a little narrower, it fits a box a little wider.
const TextStyle KILOMETRES_LEGEND_STYLE =
    Style(RomanFont(14, 4, 500), pb::BLACK, pb::WHITE, Left, Baseline);
const TextStyle KEY_STYLE = Style(KEY_FONT, pb::WHITE, pb::DARK_NAVY, Centre, Baseline);

std::string_view TitleOf(StatisticsPeriod statisticsType) {
    switch (statisticsType) {
    case StatisticsPeriod::Daily:
        return "Daily Jogging Statistics";
    case StatisticsPeriod::Weekly:
        return "Weekly Jogging Statistics";
    case StatisticsPeriod::Monthly:
        return "Monthly Jogging Statistics";
    case StatisticsPeriod::Yearly:
        return "Yearly Jogging Statistics";
    default:
        return "Individual Event Jogging Statistics";
    }
}

bool HasMonthLabels(StatisticsPeriod statisticsType) {
    return statisticsType != StatisticsPeriod::Monthly &&
           statisticsType != StatisticsPeriod::Yearly;
}

std::string DurationOf(double seconds) {
    DurationText duration{.seconds = seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(duration);
    return duration.text;
}

// An empty page shows this line alone: no scales, bars or legend.
void DrawNothingFound(pb::DeviceContext& dc) {
    DrawScreenText(dc, NOTHING_FOUND_STYLE, NOTHING_FOUND_AT, "No Event information found.");
}

int32_t ScaleLabelY(int32_t base, size_t step) {
    return base - LABEL_STEP * static_cast<int32_t>(step);
}

void DrawScaleLabels(pb::DeviceContext& dc, LimitPeriod period) {
    DrawScreenText(dc, CAPTION_STYLE, LEFT_CAPTION_AT, "Total Distance and Time");
    for (size_t s = SCALE_STEP_COUNT; s-- > 0;) {
        DrawScreenText(
            dc, DISTANCE_SCALE_STYLE, {LEFT_LABEL_RIGHT, ScaleLabelY(LEFT_LABEL_BASE, s)},
            NumberText(ScaleDistanceShown(DistanceIn(DistanceScale[period][s], DistanceUnit),
                                          DistanceUnit),
                       SCALE_LABEL_DIGITS));
    }
    for (size_t s = SCALE_STEP_COUNT; s-- > 0;) {
        DrawScreenText(dc, TIME_SCALE_STYLE, {LEFT_LABEL_RIGHT, ScaleLabelY(LEFT_LABEL_BASE, s)},
                       DurationOf(TimeScale[period][s]));
    }
    DrawScreenText(dc, CAPTION_STYLE, RIGHT_CAPTION_AT,
                   "Minutes Per " + std::string(OneUnitName(DistanceUnit)));
    for (size_t s = SCALE_STEP_COUNT; s-- > 0;) {
        DrawScreenText(dc, PACE_SCALE_STYLE, {RIGHT_LABEL_RIGHT, ScaleLabelY(RIGHT_LABEL_BASE, s)},
                       DurationOf(WholePaceIn(PaceScale[s], DistanceUnit)));
    }
}

// Both charts carry the same labels under their rows, the right one RIGHT_CHART_SHIFT further.
void DrawOnBothCharts(pb::DeviceContext& dc, const TextStyle& style, pb::Point at,
                      std::string_view text) {
    DrawScreenText(dc, style, at, text);
    DrawScreenText(dc, style, {at.x + RIGHT_CHART_SHIFT, at.y}, text);
}

// The width of a text in the label font; 0 when the font cannot be had.
int32_t LabelWidth(pb::DeviceContext& dc, std::string_view text) {
    pb::DeviceContextSaver saver(dc);
    auto font = pb::Font::Create(LABEL_FONT);
    if (!font) {
        return 0;
    }
    dc.SelectFont(font.Value());
    return dc.GetTextExtent(text).width;
}

// A year from 2000 on whose four digits would meet its neighbour's is written '26; the years
// before keep the four digits the old screens drew.
std::string FittedRowLabel(pb::DeviceContext& dc, size_t row) {
    std::string label = RowLabel(StatisticsType, PageYears[row], PageMonths[row], PageDays[row]);
    if (StatisticsType == StatisticsPeriod::Yearly && PageYears[row] >= YEAR_2000 &&
        label.size() > 2 && LabelWidth(dc, label) + LabelWidth(dc, " ") > ROW_PITCH) {
        label = "'" + label.substr(label.size() - 2);
    }
    return label;
}

// A month label that would touch the one before it moves right until a blank stands between.
void SpaceMonthLabels(pb::DeviceContext& dc, std::vector<MonthLabel>& labels) {
    const int32_t blank = LabelWidth(dc, " ");
    std::optional<int32_t> previousRight;
    for (MonthLabel& label : labels) {
        const int32_t width = LabelWidth(dc, label.text);
        int32_t left = label.align == pb::HorizontalAlign::Left ? label.x : label.x - width / 2;
        if (previousRight && left < *previousRight + blank) {
            const int32_t shift = *previousRight + blank - left;
            label.x += shift;
            left += shift;
        }
        previousRight = left + width;
    }
}

void DrawRowLabels(pb::DeviceContext& dc, int32_t rowCount) {
    for (int32_t i = 0; i < rowCount; ++i) {
        DrawOnBothCharts(dc, CENTRED_LABEL_STYLE, {RowX(i), ROW_LABEL_TOP},
                         FittedRowLabel(dc, static_cast<size_t>(i)));
    }
    if (!HasMonthLabels(StatisticsType)) {
        return;
    }
    const std::span<const int32_t> months(PageMonths.data(), static_cast<size_t>(rowCount));
    std::vector<MonthLabel> labels = MonthLabels(months);
    SpaceMonthLabels(dc, labels);
    for (const MonthLabel& label : labels) {
        const TextStyle& style =
            label.align == pb::HorizontalAlign::Left ? LEFT_LABEL_STYLE : CENTRED_LABEL_STYLE;
        DrawOnBothCharts(dc, style, {label.x, MONTH_LABEL_TOP}, label.text);
    }
}

// Days, weeks and months are labelled without their year: the page says it, or the first and
// the last when it spans more than one.
void DrawPageYears(pb::DeviceContext& dc, int32_t rowCount) {
    if (StatisticsType == StatisticsPeriod::Yearly || rowCount <= 0) {
        return;
    }
    const auto first = PageYears.begin();
    const auto [oldest, newest] = std::minmax_element(first, first + rowCount);
    std::string years = YearText(*oldest);
    if (*newest != *oldest) {
        years += " - " + YearText(*newest);
    }
    DrawScreenText(dc, YEARS_STYLE, YEARS_AT, years);
}

void DrawChartBackgrounds(pb::DeviceContext& dc) {
    DrawScreenBox(dc, LEFT_FRAME, pb::CHART_BLUE);
    DrawScreenBox(dc, RIGHT_FRAME, pb::CHART_BLUE);
    dc.SelectPen(pb::Pen::Solid(pb::GRID_BLUE));
    for (int32_t k = GRID_LINE_COUNT; k >= 1; --k) {
        dc.MoveTo(LEFT_FRAME.left, LEFT_GRID_BASE - LABEL_STEP * k);
        dc.LineTo(LEFT_FRAME.right, LEFT_GRID_BASE - LABEL_STEP * k);
    }
    for (int32_t k = GRID_LINE_COUNT; k >= 1; --k) {
        dc.MoveTo(RIGHT_FRAME.left, RIGHT_GRID_BASE - LABEL_STEP * k);
        dc.LineTo(RIGHT_FRAME.right, RIGHT_GRID_BASE - LABEL_STEP * k);
    }
}

void DrawBars(pb::DeviceContext& dc, int32_t rowCount, const Scale<double>& distances,
              const Scale<int32_t>& times) {
    for (int32_t i = 0; i < rowCount; ++i) {
        const size_t row = static_cast<size_t>(i);
        const int32_t x = RowX(i);
        const int32_t milesTop =
            BarTop(PageMiles[row], distances.front(), distances.back(), BAR_BASE_Y);
        if (milesTop < LOWEST_BAR_TOP) {
            DrawScreenBox(dc, {x - BAR_WIDTH, milesTop, x, BAR_BASE_Y}, pb::RED);
        }
        const int32_t timeTop = BarTop(PageSeconds[row], times.front(), times.back(), BAR_BASE_Y);
        if (timeTop < LOWEST_BAR_TOP) {
            DrawScreenBox(dc, {x, timeTop, x + BAR_WIDTH, BAR_BASE_Y}, pb::LIGHT_GREY);
        }
    }
}

void DrawPaceArea(pb::DeviceContext& dc, int32_t rowCount) {
    const size_t rows = static_cast<size_t>(rowCount);
    const std::vector<pb::Point> outline = PaceOutline(
        {PageSeconds.data(), rows}, {PageMiles.data(), rows}, PaceScale.front(), PaceScale.back());
    dc.SelectPen(pb::BLACK_PEN);
    dc.SelectBrush(pb::Brush::Solid(pb::RED));
    dc.Polygon(outline, pb::FillMode::Winding);
}

void DrawLegend(pb::DeviceContext& dc) {
    const bool isKilometres = DistanceUnit == calendar::DistanceUnit::Kilometres;
    DrawScreenBox(dc, isKilometres ? KILOMETRES_LEGEND_BOX : LEGEND_BOX, pb::WHITE);
    DrawScreenBox(dc, MILES_SWATCH, pb::RED);
    DrawScreenBox(dc, TIME_SWATCH, pb::LIGHT_GREY);
    DrawScreenText(dc, isKilometres ? KILOMETRES_LEGEND_STYLE : LEGEND_STYLE, MILES_AT,
                   UnitName(DistanceUnit));
    DrawScreenText(dc, LEGEND_STYLE, TIME_AT, "Time");
    DrawScreenText(dc, KEY_STYLE, KEY_AT, " Key ");
}

constexpr PagingScreen PAGING{.buttons = {PBKDLG06_BACKWARD, PBKDLG06_FORWARD, PBKDLG06_REPORT},
                              .otherView = StatisticsView::Report,
                              .otherScreen = SCREEN_REPORT,
                              .draw = DrawGraph};

void Open(pb::WindowId dialog) {
    ShowStatisticsPage(dialog, PAGE_FIRST, PAGING);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    HandlePagingCommand(dialog, command, lParam, PAGING);
}

constexpr ScreenRules RULES{.helpButton = PBKDLG06_HELP,
                            .helpCode = HELP_GRAPH,
                            .clearsAtOpening = false,
                            .repaint = {.atOpening = Repaint::AfterNext,
                                        .atHelp = Repaint::AtNext,
                                        .atRepaint = REPAINT_AS_IS}};

} // namespace

int32_t DrawGraph(pb::WindowId screen) {
    EnablePagingButtons(screen, PAGING.buttons);
    DrawScreenTitle(TitleOf(StatisticsType), TITLE_AT.x, TITLE_AT.y);
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    if (!window) {
        return 0;
    }
    pb::DeviceContext& dc = window->Dc();
    pb::DeviceContextSaver saver(dc);
    if (PageRowCount <= 0) {
        DrawNothingFound(dc);
        return 0;
    }
    const int32_t rowCount = std::min(PageRowCount, GRAPH_PAGE_SIZE);
    const LimitPeriod period = LimitPeriodOf(StatisticsType);
    DrawScaleLabels(dc, period);
    DrawRowLabels(dc, rowCount);
    DrawPageYears(dc, rowCount);
    DrawChartBackgrounds(dc);
    DrawBars(dc, rowCount, DistanceScale[period], TimeScale[period]);
    DrawPaceArea(dc, rowCount);
    DrawLegend(dc);
    return 1;
}

pb::LResult PBKDLG06MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
