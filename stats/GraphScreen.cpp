#include "stats/GraphScreen.h"

#include "shell/calendar/Calendar.h"

#include <cmath>
#include <string_view>

namespace {

// A run of rows under one month label is 20 pixels a row; half of it decides the cut.
constexpr int32_t ROW_STEP = 20;
constexpr int32_t THREE_LETTERS = 3;
// Below this many pixels of half-run per letter of the short form only three letters fit.
constexpr int32_t PIXELS_PER_SHORT_LETTER = 7;
// From this half-run on the whole name fits.
constexpr int32_t WHOLE_NAME_HALF = 40;
// The last run's short form starts this far left of its first row.
constexpr int32_t LAST_LABEL_INSET = 8;
constexpr int32_t LAST_ROW = 9;
constexpr int32_t PACE_STEP_HALF = 10;

bool IsMonth(int32_t month) {
    return month >= 0 && month < static_cast<int32_t>(MonthNames.size());
}

// A row read from a damaged table may carry any month; it gets no name rather than a stray read.
std::string_view MonthName(int32_t month) {
    return IsMonth(month) ? MonthNames[static_cast<size_t>(month)] : std::string_view{};
}

int32_t ShortLength(int32_t month) {
    return IsMonth(month) ? MonthAbbrevLengths[static_cast<size_t>(month)] : 0;
}

std::string_view ShortMonthName(int32_t month) {
    return MonthName(month).substr(0, static_cast<size_t>(ShortLength(month)));
}

std::string CutMonthName(int32_t month, int32_t half) {
    const int32_t shortLength = ShortLength(month);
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
        labels.push_back({CutMonthName(runMonth, half), RowX(runStart) + half - PACE_STEP_HALF,
                          pb::HorizontalAlign::Centre});
        runStart = row;
    }
    if (labels.empty()) {
        labels.push_back({std::string(MonthName(months[0])), RowX(0) + ROW_STEP / 2 * rowCount,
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
        outline.push_back({x - PACE_STEP_HALF, y});
        outline.push_back({x + PACE_STEP_HALF, y});
    }
    const int32_t lastX = RowX(static_cast<int32_t>(rowCount) - 1) + RIGHT_CHART_SHIFT;
    outline.push_back({lastX + PACE_STEP_HALF, PACE_BASE_Y});
    outline.push_back({RowX(0) + RIGHT_CHART_SHIFT - PACE_STEP_HALF, PACE_BASE_Y});
    return outline;
}

std::string RowLabel(char statisticsType, int32_t year, int32_t month, int32_t day) {
    switch (statisticsType) {
    case 'M':
        return std::string(MonthName(month).substr(0, THREE_LETTERS));
    case 'Y':
        return YearText(year);
    default:
        return std::to_string(day);
    }
}
