#include "stats/FigureTexts.h"

#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "calendar/NumberText.h"

#include <algorithm>

namespace {

std::string DurationOf(double seconds) {
    DurationText duration{.seconds = seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(duration);
    return duration.text;
}

} // namespace

FigureTexts TextsOfFigures(double seconds, double miles, calendar::DistanceUnit unit) {
    const double distance = DistanceIn(miles, unit);
    return {.distance = NumberText(distance, DISTANCE_DIGITS),
            .time = DurationOf(seconds),
            .pace = miles > 0.0 ? DurationOf(seconds / distance) : std::string{}};
}

std::string_view PaceHeading(calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? "Min/Kilometer" : "Minutes/Mile";
}

int32_t FittingCharacterWidth(int32_t room, std::string_view text, int32_t usualWidth) {
    const int32_t characters = std::max<int32_t>(1, static_cast<int32_t>(text.size()));
    return std::clamp(room / characters, 1, std::max(1, usualWidth));
}

std::string_view ShortMonthName(int32_t month) {
    if (month < 0 || month >= static_cast<int32_t>(MonthNames.size())) {
        return {};
    }
    const auto index = static_cast<size_t>(month);
    return MonthNames[index].substr(0, static_cast<size_t>(MonthAbbrevLengths[index]));
}
