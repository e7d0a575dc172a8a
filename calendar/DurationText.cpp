/*
 * Splits a number of seconds into days, hours, minutes and seconds, then joins the parts with
 * colons. Rounding up to a whole minute happens during the split, so a carry can reach the days
 * before any text is written. Days are kept as a digit string because a large double can hold more
 * of them than an integer type; an empty string means no whole day.
 */
#include "calendar/DurationText.h"

#include "calendar/SignificantDigits.h"
#include "calendar/TimeUnits.h"

#include <charconv>
#include <cmath>

namespace {

// A remainder above this is shown as the next whole minute; one below the other as no seconds.
constexpr double ROUNDS_TO_NEXT_MINUTE = 59.9;
constexpr double SHOWS_NO_SECONDS = 0.1;

struct DurationParts {
    std::string days; // decimal digits, empty for no whole day
    int32_t hours = 0;
    int32_t minutes = 0;
    double seconds = 0.0;
};

struct WholeDays {
    std::string days;
    int32_t leftOverSeconds = 0;
};

// Exact decimal division, so a duration of any size gets its true number of days.
WholeDays DivideIntoDays(double wholeSeconds) {
    // The largest finite double has 309 digits before the point, so 320 places suffice. to_chars
    // writes no terminator, hence the resize.
    std::string digits(320, '\0');
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), wholeSeconds,
                                       std::chars_format::fixed, 0);
    digits.resize(static_cast<size_t>(written.ptr - digits.data()));
    WholeDays result;
    int64_t remainder = 0;
    for (const char digit : digits) {
        // Long division, one digit at a time. For 90000 the remainder grows 9, 90, 900, 9000,
        // 90000; the last step gives quotient digit 1 and leaves 3600. The remainder stays below
        // one day, so each quotient digit is at most 9.
        remainder = remainder * 10 + (digit - '0');
        const auto quotientDigit = static_cast<char>('0' + remainder / SECONDS_PER_DAY);
        remainder %= SECONDS_PER_DAY;
        if (!result.days.empty() || quotientDigit != '0') {
            result.days.push_back(quotientDigit);
        }
    }
    result.leftOverSeconds = static_cast<int32_t>(remainder);
    return result;
}

// Carries from the right: "19" becomes "20" and "99" becomes "100". An empty string becomes "1",
// which is how 86399.95 seconds turns into one full day.
void AddOneDay(std::string& days) {
    for (auto place = days.rbegin(); place != days.rend(); ++place) {
        if (*place != '9') {
            ++*place;
            return;
        }
        *place = '0';
    }
    days.insert(days.begin(), '1');
}

void RoundUpToNextMinute(DurationParts& parts) {
    parts.seconds = 0.0;
    if (++parts.minutes < MINUTES_PER_HOUR) {
        return;
    }
    parts.minutes = 0;
    if (++parts.hours < HOURS_PER_DAY) {
        return;
    }
    parts.hours = 0;
    AddOneDay(parts.days);
}

DurationParts SplitDuration(double seconds) {
    DurationParts parts;
    if (!std::isfinite(seconds)) {
        return parts;
    }
    if (seconds >= SECONDS_PER_DAY) {
        const double whole = std::floor(seconds);
        WholeDays days = DivideIntoDays(whole);
        parts.days = std::move(days.days);
        // The fraction was set aside before the whole-number division and is added back here.
        seconds = days.leftOverSeconds + (seconds - whole);
    }
    if (seconds >= SECONDS_PER_HOUR) {
        parts.hours = static_cast<int32_t>(seconds / SECONDS_PER_HOUR);
        seconds -= parts.hours * SECONDS_PER_HOUR;
    }
    if (seconds >= SECONDS_PER_MINUTE) {
        parts.minutes = static_cast<int32_t>(seconds / SECONDS_PER_MINUTE);
        seconds -= parts.minutes * SECONDS_PER_MINUTE;
    }
    parts.seconds = seconds;
    // Three-digit rounding would turn 59.96 into 60.0, so such a remainder moves to the minutes
    // instead. A negative duration skips every split above and ends as zero in the other branch.
    if (seconds > ROUNDS_TO_NEXT_MINUTE) {
        RoundUpToNextMinute(parts);
    } else if (seconds < SHOWS_NO_SECONDS) {
        parts.seconds = 0.0;
    }
    return parts;
}

// Hours and minutes get two digits only when a larger part precedes them.
void AppendPart(std::string& text, int32_t value, bool isPrecededByLargerPart) {
    if (value > 0) {
        if (value < 10 && !text.empty()) {
            text += '0';
        }
        text += std::to_string(value);
    } else if (isPrecededByLargerPart) {
        text += "00";
    }
}

std::string SecondsText(double seconds) {
    if (!(seconds > SHOWS_NO_SECONDS)) {
        return "00";
    }
    const SignificantDigits rounded = RoundToSignificant(seconds, 3);
    // The rounded exponent decides the leading zero: 5.4 has exponent 0 and gets one, while 9.996
    // rounds to 10.0 and gets none.
    std::string text = rounded.exponent < 1 ? "0" : "";
    text += PlainDecimal(rounded);
    StripFractionZeros(text);
    return text;
}

} // namespace

int32_t FormatDuration(DurationText& duration) {
    const DurationParts parts = SplitDuration(duration.seconds);
    std::string text;
    const bool hasDays = !parts.days.empty();
    if (hasDays) {
        text += parts.days + ":";
    }
    AppendPart(text, parts.hours, hasDays);
    if (parts.hours > 0 || hasDays) {
        text += ':';
    }
    AppendPart(text, parts.minutes, hasDays || parts.hours > 0);
    // The minute carry has already happened, so 59.95 seconds without a seconds part reads "1",
    // while 45 seconds gives an empty text.
    if (duration.noSecondsFlag != SecondsPart::Omitted) {
        text += ':';
        text += SecondsText(parts.seconds);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    duration.text = std::move(text);
    return 0;
}
