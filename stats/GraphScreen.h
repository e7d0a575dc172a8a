#pragma once

// The graph: two charts side by side for one page of up to ten rows, drawn on the main window
// over a row of five buttons (Return, Report, Help, Backward, Forward). On the left each row has
// a red distance bar and a grey time bar, on the right its minutes per mile form a red stepped
// area. The limits of the chosen period scale both charts: a scale's first value is the bottom
// of its chart and its tenth value the top.

#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/graphics/DrawingTypes.h"
#include "state/SharedState.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The bars stand on y 350 (the pace area on 349) and reach up to y 70, 280 pixels.
inline constexpr int32_t BAR_BASE_Y = 350;
inline constexpr int32_t PACE_BASE_Y = 349;
inline constexpr int32_t BAR_FULL_TOP = 70;
inline constexpr int32_t BAR_FULL_HEIGHT = 280;

// The top of a bar for `value` on a scale from `bottomValue` to `topValue` that stands on
// `baseY`: baseY at or under the bottom (no bar), BAR_FULL_TOP at or over the top, in proportion
// between (truncated toward zero). A scale without room between its ends never divides. A value
// that is no number draws no bar.
int32_t BarTop(double value, double bottomValue, double topValue, int32_t baseY);

// Where row i of the left chart stands; the right chart's rows stand RIGHT_CHART_SHIFT further.
constexpr int32_t RowX(int32_t row) {
    return 100 + 20 * row;
}
inline constexpr int32_t RIGHT_CHART_SHIFT = 284;

// A month name under the rows of the left chart, top at y 362; the right chart has the same
// label RIGHT_CHART_SHIFT further right.
struct MonthLabel {
    std::string text;
    int32_t x = 0;
    pb::HorizontalAlign align = pb::HorizontalAlign::Centre;
    friend bool operator==(const MonthLabel&, const MonthLabel&) = default;
};

// The labels for the months of a page's rows (0 .. 11, oldest first). Rows of one month form a
// run; every run but the last is labelled under its middle once the next one starts, cut to fit
// its width: three letters for one or two rows (June, July and September need three rows for
// their four-letter short form), the short form up to three rows, the whole name from four. A
// page of one month shows the whole name under its middle. The last run of a page with several
// months shows its short form from its first row, unless that row is the tenth.
std::vector<MonthLabel> MonthLabels(std::span<const int32_t> months);

// The outline of the minutes-per-mile area for a page's rows, in the right chart: a step 20
// pixels wide at each row's pace (seconds per mile; a row without miles at the scale's bottom),
// closed along the chart's bottom. Empty for no rows.
std::vector<pb::Point> PaceOutline(std::span<const double> seconds, std::span<const double> miles,
                                   double bottomPace, double topPace);

// The text under a row of the chart for a statistics type: the day for events, days and weeks,
// the month's first three letters for months, the year for years.
std::string RowLabel(StatisticsPeriod statisticsType, int32_t year, int32_t month, int32_t day);

// Draws the title and both charts of the page on the main window and enables Backward and
// Forward when there is more to page to, Report when the page has rows. An empty page shows only
// the title and "No Event information found." on red. Answers 1 after a full drawing, 0 when the
// page was empty or the main window cannot be drawn on.
int32_t DrawGraph(pb::WindowId screen);

pb::LResult PBKDLG06MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
