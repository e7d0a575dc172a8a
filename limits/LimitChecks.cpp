#include "limits/LimitChecks.h"

#include "base/Utf8Text.h"
#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "calendar/TimeUnits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr size_t MOST_PERIOD_COLONS = 3;
constexpr size_t MOST_PACE_COLONS = 2;
constexpr double MOST_HOURS = MOST_LIMIT_HOURS;
constexpr double MOST_MINUTES = MOST_LIMIT_MINUTES;
constexpr double MOST_SECONDS = 60.0;
constexpr int32_t DISTANCE_DIGITS = 10;
constexpr int64_t MOST_PACE_SECONDS =
    MOST_LIMIT_HOURS * SECONDS_PER_HOUR + MOST_LIMIT_MINUTES * SECONDS_PER_MINUTE + 60;
// The first whole second a 32-bit scale value cannot hold.
constexpr double TOO_MANY_SECONDS = static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0;
constexpr int32_t SCALE_STEPS = static_cast<int32_t>(SCALE_STEP_COUNT) - 1;

constexpr std::array<std::string_view, 11> MESSAGES = {
    "",
    "value is not numeric.",
    "value is > 15 digits.",
    "only seconds may have a fraction.",
    "value must be < maximum.",
    "value must be > minimum.",
    "hours cannot be > 24.",
    "minutes cannot be > 60.",
    "seconds cannot be > 60.",
    "contains too many ':'s.",
    "value is too large.",
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of a time, seconds last; parts that are not there are empty.
struct TimeParts {
    std::string_view days;
    std::string_view hours;
    std::string_view minutes;
    std::string_view seconds;
};

// Splits at the ':'s, the last part being the seconds. The scan looks at every character so
// that a later fault replaces an earlier one; a period's fourth ':' ends it.
struct TimeScan {
    int16_t code = LIMIT_NO_FAULT;
    TimeParts parts;
};

TimeScan ScanTime(std::string_view text, LimitTimeKind kind) {
    const size_t mostColons = kind == LimitTimeKind::Pace ? MOST_PACE_COLONS : MOST_PERIOD_COLONS;
    std::array<std::string_view, MOST_PERIOD_COLONS + 1> found{};
    TimeScan scan;
    size_t colons = 0;
    size_t partStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':' && colons == mostColons) {
            scan.code = LIMIT_TOO_MANY_COLONS;
            if (kind == LimitTimeKind::Period) {
                return scan;
            }
        } else if (c == ':') {
            found[colons++] = text.substr(partStart, i - partStart);
            partStart = i + 1;
        } else if (!IsDigit(c) && c != '.') {
            scan.code = LIMIT_NOT_NUMERIC;
        }
    }
    found[colons] = text.substr(std::min(partStart, text.size()));
    // found[0 .. colons] hold the parts from the largest unit down to the seconds.
    std::array<std::string_view*, 4> units = {&scan.parts.seconds, &scan.parts.minutes,
                                              &scan.parts.hours, &scan.parts.days};
    for (size_t unit = 0; unit <= colons; ++unit) {
        *units[unit] = found[colons - unit];
    }
    return scan;
}

bool HasPoint(std::string_view part) {
    return part.find('.') != std::string_view::npos;
}

int16_t BoundsCode(double hours, double minutes, double seconds) {
    if (hours > MOST_HOURS) {
        return LIMIT_HOURS_ABOVE_24;
    }
    if (minutes > MOST_MINUTES) {
        return LIMIT_MINUTES_ABOVE_60;
    }
    return seconds > MOST_SECONDS ? LIMIT_SECONDS_ABOVE_60 : LIMIT_NO_FAULT;
}

std::string TwoDigits(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// A pace field takes no days, but up to 24 hours and then up to 60 minutes and 60 seconds: a
// pace of a day or more is written in those, so the field accepts what it shows, and a pace
// beyond the most it takes (24:60:60) as that most.
std::string PaceText(double seconds) {
    const auto whole = std::min(static_cast<int64_t>(seconds), MOST_PACE_SECONDS);
    const int64_t hours = std::min<int64_t>(whole / SECONDS_PER_HOUR, MOST_LIMIT_HOURS);
    const int64_t rest = whole - hours * SECONDS_PER_HOUR;
    const int64_t minutes = std::min<int64_t>(rest / SECONDS_PER_MINUTE, MOST_LIMIT_MINUTES);
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" +
           TwoDigits(rest - minutes * SECONDS_PER_MINUTE);
}

} // namespace

std::string LimitTimeText(double seconds, LimitTimeKind kind) {
    if (kind == LimitTimeKind::Pace && seconds >= SECONDS_PER_DAY) {
        return PaceText(seconds);
    }
    DurationText duration;
    duration.seconds = seconds;
    FormatDuration(duration);
    return duration.text;
}

// Just under 10^15 miles, every rounding reaches 10^15, one digit too many: the whole miles fit.
std::string LimitDistanceText(double miles) {
    std::string text = PlainNumberText(miles, DISTANCE_DIGITS, LIMIT_FIELD_CHARACTERS);
    if (text.size() > LIMIT_FIELD_CHARACTERS && std::isfinite(miles)) {
        text = PlainNumberText(std::floor(miles), static_cast<int32_t>(LIMIT_FIELD_CHARACTERS),
                               LIMIT_FIELD_CHARACTERS);
    }
    return text;
}

std::string_view LimitMessage(int16_t code) {
    if (code < 0 || static_cast<size_t>(code) >= MESSAGES.size()) {
        return {};
    }
    return MESSAGES[static_cast<size_t>(code)];
}

LimitCheck CheckLimitTime(std::string_view text, LimitTimeKind kind) {
    if (pb::Utf8CharacterCount(text) > LIMIT_FIELD_CHARACTERS) {
        return {LIMIT_TOO_LONG};
    }
    const TimeScan scan = ScanTime(text, kind);
    if (scan.code != LIMIT_NO_FAULT) {
        return {scan.code};
    }
    const TimeParts& parts = scan.parts;
    if (HasPoint(parts.days) || HasPoint(parts.hours) || HasPoint(parts.minutes)) {
        return {LIMIT_FRACTION_BEFORE_SECONDS};
    }
    const double days = LeadingNumber(parts.days);
    const double hours = LeadingNumber(parts.hours);
    const double minutes = LeadingNumber(parts.minutes);
    const double seconds = LeadingNumber(parts.seconds);
    if (const int16_t code = BoundsCode(hours, minutes, seconds); code != LIMIT_NO_FAULT) {
        return {code};
    }
    const double total =
        days * SECONDS_PER_DAY + hours * SECONDS_PER_HOUR + minutes * SECONDS_PER_MINUTE + seconds;
    if (total >= TOO_MANY_SECONDS) {
        return {LIMIT_TOO_LARGE};
    }
    return {LIMIT_NO_FAULT, total};
}

LimitCheck CheckLimitDistance(std::string_view text) {
    if (pb::Utf8CharacterCount(text) > LIMIT_FIELD_CHARACTERS) {
        return {LIMIT_TOO_LONG};
    }
    if (!std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; })) {
        return {LIMIT_NOT_NUMERIC};
    }
    return {LIMIT_NO_FAULT, LeadingNumber(text)};
}

int16_t CheckLimitOrder(size_t k, double value, double partnerValue, LimitOrder order) {
    const bool mayBeEqual = order == LimitOrder::MayBeEqual;
    if (k % 2 == 0) {
        const bool isBelow = mayBeEqual ? value <= partnerValue : value < partnerValue;
        return isBelow ? LIMIT_NO_FAULT : LIMIT_NOT_BELOW_MAXIMUM;
    }
    const bool isAbove = mayBeEqual ? value >= partnerValue : value > partnerValue;
    return isAbove ? LIMIT_NO_FAULT : LIMIT_NOT_ABOVE_MINIMUM;
}

Scale<int32_t> TimeScaleFrom(double minimum, double maximum) {
    // Both ends hold whole seconds of 32 bits, so every step between them does too; the sums
    // are made in 64 bits so that no intermediate can overflow.
    const auto first = static_cast<int64_t>(minimum);
    const int64_t step = static_cast<int64_t>(maximum - minimum) / SCALE_STEPS;
    Scale<int32_t> scale{};
    for (size_t i = 0; i < SCALE_STEP_COUNT; ++i) {
        scale[i] = static_cast<int32_t>(first + static_cast<int64_t>(i) * step);
    }
    return scale;
}

Scale<double> DistanceScaleFrom(double minimum, double maximum) {
    const double step = std::trunc((maximum - minimum) / SCALE_STEPS * 100.0) / 100.0;
    Scale<double> scale{};
    scale[0] = minimum;
    for (size_t i = 1; i < SCALE_STEP_COUNT; ++i) {
        scale[i] = scale[i - 1] + step;
    }
    return scale;
}
