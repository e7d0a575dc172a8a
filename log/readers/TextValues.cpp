/*
 * Turns the text of imported files into numbers, days, moments, durations and distances, and
 * writes such values back as text. A reader returns an empty optional when the text as a whole
 * lacks the expected form, so a caller has to test the result before using it. The public parsers
 * trim first and then hand pieces to the small helpers in the unnamed namespace, with ParseNumber
 * beneath durations, distances and fractions of a second. Moments are seconds since 1970 UTC and
 * distances come out in miles. Nothing is kept between calls, though local moments and local days
 * depend on the time zone in force.
 */
#include "log/readers/TextValues.h"

#include "calendar/Calendar.h"
#include "platform/system/System.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

namespace {

// Digits only, of exactly the given length.
std::optional<int32_t> FixedDigits(std::string_view text, size_t at, size_t length) {
    // The length test comes before any character is read, so callers may ask for a position past
    // the end and simply get none.
    if (at + length > text.size()) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (size_t index = at; index < at + length; ++index) {
        // Signs and blanks are refused as well, which keeps "+5" or " 5" from passing as a
        // two-digit field.
        if (text[index] < '0' || text[index] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[index] - '0');
    }
    return value;
}

// "YYYY-MM-DD" at the start of the text, of any day number 1 .. 31; the caller checks the month.
std::optional<CalendarDate> LeadingDate(std::string_view text) {
    const auto year = FixedDigits(text, 0, 4);
    const auto month = FixedDigits(text, 5, 2);
    const auto day = FixedDigits(text, 8, 2);
    // The day's digits were found at 8 and 9, so the text has at least ten characters by the time
    // text[4] and text[7] are read. The digit tests must stay in front of the separators.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    return CalendarDate{*year, *month, *day};
}

// A time of day as written, without a zone. The second keeps its fraction and may reach 60, the
// way ISO 8601 writes a leap second.
struct ClockTime {
    int32_t hour = 0;
    int32_t minute = 0;
    double second = 0.0;
    size_t end = 0; // where the text goes on after the time
};

// "HH:MM:SS" with optional ".fff", starting at `at`.
std::optional<ClockTime> ParseClock(std::string_view text, size_t at) {
    const auto hour = FixedDigits(text, at, 2);
    const auto minute = FixedDigits(text, at + 3, 2);
    const auto second = FixedDigits(text, at + 6, 2);
    // As in LeadingDate, the digit tests come first: once the seconds were found, the two colons
    // lie within the text.
    if (!hour || !minute || !second || text[at + 2] != ':' || text[at + 5] != ':' || *hour > 23 ||
        *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    ClockTime clock{*hour, *minute, static_cast<double>(*second), at + 8};
    if (clock.end < text.size() && text[clock.end] == '.') {
        // With "06:30:15.25" read from 0, end is 8 at the point, digitsEnd stops at 11, the
        // fraction is 0.25 and the second becomes 15.25.
        size_t digitsEnd = clock.end + 1;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') {
            ++digitsEnd;
        }
        const std::optional<double> fraction =
            ParseNumber("0" + std::string(text.substr(clock.end, digitsEnd - clock.end)));
        // A point with no digits after it would parse as "0.", which is a valid 0, so it needs a
        // test of its own.
        if (!fraction || digitsEnd == clock.end + 1) {
            return std::nullopt;
        }
        clock.second += *fraction;
        clock.end = digitsEnd;
    }
    return clock;
}

// The offset east of UTC in seconds of a "Z", "+01:00", "-0500" or "+01" suffix.
std::optional<int32_t> ParseOffset(std::string_view suffix) {
    if (suffix == "Z" || suffix == "z") {
        return 0;
    }
    if (suffix.empty() || (suffix[0] != '+' && suffix[0] != '-')) {
        return std::nullopt;
    }
    const int32_t sign = suffix[0] == '+' ? 1 : -1;
    const auto hours = FixedDigits(suffix, 1, 2);
    std::optional<int32_t> minutes = 0;
    // The length alone picks the form: 6 for "+01:00", 5 for "-0500", 3 for "+01". Extra
    // characters change the length or break the digits, so nothing can trail the offset. "-0500"
    // gives -(5 * 3600 + 0) = -18000.
    if (suffix.size() == 6 && suffix[3] == ':') {
        minutes = FixedDigits(suffix, 4, 2);
    } else if (suffix.size() == 5) {
        minutes = FixedDigits(suffix, 3, 2);
    } else if (suffix.size() != 3) {
        return std::nullopt;
    }
    if (!hours || !minutes || *hours > 23 || *minutes > 59) {
        return std::nullopt;
    }
    return sign * (*hours * 3600 + *minutes * 60);
}

// Broken-down time for mktime or timegm, to the minute only. The seconds stay out because a tm has
// no room for their fraction; ParseMoment adds clock.second to the result.
std::tm TmOf(const CalendarDate& date, const ClockTime& clock) {
    // The C library counts years from 1900 and months from 0, as the log does.
    const LogDay day = DateOfFile(date);
    std::tm parts{};
    parts.tm_year = day.year;
    parts.tm_mon = day.month;
    parts.tm_mday = day.day;
    parts.tm_hour = clock.hour;
    parts.tm_min = clock.minute;
    parts.tm_sec = 0;
    // A negative value leaves it to mktime to find out whether summer time held at that moment.
    parts.tm_isdst = -1;
    return parts;
}

// At least `digits` digits, with leading zeros (for non-negative values).
std::string ZeroPadded(int64_t value, size_t digits) {
    std::string text = std::to_string(value);
    return text.size() < digits ? std::string(digits - text.size(), '0') + text : text;
}

bool IsBlankOrTab(char character) {
    return character == ' ' || character == '\t';
}

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

// A thousands comma follows a digit and comes before three digits and the end, a point or
// another comma: "1,234.5".
bool IsThousandsComma(std::string_view text, size_t at) {
    // In "1,234.5" the comma at 1 is followed by "234.5", whose fourth character is the point, so
    // it counts. In "1,23" only two digits follow, so it doesn't.
    const std::string_view after = text.substr(at + 1);
    return at > 0 && IsDigit(text[at - 1]) && after.size() >= 3 && IsDigit(after[0]) &&
           IsDigit(after[1]) && IsDigit(after[2]) &&
           (after.size() == 3 || after[3] == ',' || after[3] == '.');
}

} // namespace

bool IsRealDay(const CalendarDate& date) {
    const LogDay day = DateOfFile(date);
    // The month is tested before MonthLength is asked, so that call only sees months 0 .. 11. For
    // 2023-02-29 the month is 1 with 28 days, and the day fails.
    return date.year >= 1 && day.month >= 0 && day.month <= 11 && day.day >= 1 &&
           day.day <= MonthLength(day.year, day.month);
}

// Returns a view into the caller's text, which has to outlive it. A carriage return is dropped at
// the end only, where lines ending in CR LF leave one; a line feed stays.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlankOrTab(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlankOrTab(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes a minus but no plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12 km" is no number. from_chars also reads "inf" and
    // "nan", which the finite test turns away.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

LogDay DateOfFile(const CalendarDate& date) {
    return LogDayOf(date);
}

CalendarDate FileDateOf(int32_t year, int32_t month, int32_t day) {
    return CalendarDateOf({year, month, day});
}

std::optional<CalendarDate> ParseDate(std::string_view text) {
    text = Trim(text);
    std::optional<CalendarDate> date = LeadingDate(text);
    if (!date || !IsRealDay(*date)) {
        return std::nullopt;
    }
    if (text.size() == 10) {
        return date;
    }
    // LeadingDate needs ten characters and a length of exactly ten has returned already, so
    // text[10] exists.
    if (text[10] != 'T' && text[10] != ' ') {
        return std::nullopt;
    }
    // The time is passed over, but it has to be one.
    const std::string_view rest = Trim(text.substr(11));
    const std::optional<ClockTime> clock = rest.size() >= 8 ? ParseClock(rest, 0) : std::nullopt;
    const bool isShortClock =
        rest.size() == 5 && FixedDigits(rest, 0, 2) && rest[2] == ':' && FixedDigits(rest, 3, 2);
    // Either "06:30" alone, or a full clock followed by nothing or by an offset. In
    // "06:30:00+01:00" the clock ends at 8 and "+01:00" must parse; an offset after "06:30"
    // without seconds is refused.
    if (!isShortClock &&
        (!clock || (clock->end < rest.size() && !ParseOffset(rest.substr(clock->end))))) {
        return std::nullopt;
    }
    return date;
}

std::optional<double> ParseMoment(std::string_view text) {
    text = Trim(text);
    const std::optional<CalendarDate> date = LeadingDate(text);
    // Nineteen characters are "YYYY-MM-DDTHH:MM:SS", the least a moment needs; unlike ParseDate, a
    // time without seconds isn't enough here.
    if (!date || !IsRealDay(*date) || text.size() < 19 || (text[10] != 'T' && text[10] != ' ')) {
        return std::nullopt;
    }
    const std::optional<ClockTime> clock = ParseClock(text, 11);
    if (!clock) {
        return std::nullopt;
    }
    std::tm parts = TmOf(*date, *clock);
    const std::string_view suffix = text.substr(clock->end);
    if (suffix.empty()) {
        // mktime reads the parts in the local time zone and reports failure as -1.
        const time_t local = std::mktime(&parts);
        return local == static_cast<time_t>(-1)
                   ? std::nullopt
                   : std::optional<double>(static_cast<double>(local) + clock->second);
    }
    const std::optional<int32_t> offset = ParseOffset(suffix);
    if (!offset) {
        return std::nullopt;
    }
    // timegm reads the same parts as UTC, and the offset is then taken off: 06:30 at +01:00 is
    // 05:30 UTC, 3600 seconds less.
    const time_t utc = timegm(&parts);
    return static_cast<double>(utc) + clock->second - *offset;
}

std::optional<CalendarDate> LocalDateOf(double secondsSinceEpoch) {
    // Rounds down rather than towards 0, so that half a second before 1970 falls in second -1 and
    // not on the next day.
    const auto local = pb::LocalDateTimeAt(static_cast<int64_t>(std::floor(secondsSinceEpoch)));
    if (!local) {
        return std::nullopt;
    }
    return CalendarDate{local.Value().year, local.Value().month, local.Value().day};
}

std::optional<double> ParseDuration(std::string_view text) {
    text = Trim(text);
    double total = 0.0;
    size_t parts = 0;
    while (true) {
        const size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        const std::optional<double> value = ParseNumber(part);
        // A sign is the sign of the whole time, and no time is below 0: "-0:30:00" too.
        if (!value || std::signbit(*value) || (parts > 0 && *value >= 60.0)) {
            return std::nullopt;
        }
        const bool isLast = colon == std::string_view::npos;
        // A fraction is allowed in the last part alone, so "1.5:30" is none.
        if (!isLast && *value != std::floor(*value)) {
            return std::nullopt;
        }
        // Each further part moves the total up by a factor of 60: "1:05:30" goes 1, 65, 3930.
        total = total * 60.0 + *value;
        if (++parts > 3) {
            return std::nullopt;
        }
        if (isLast) {
            return total;
        }
        text.remove_prefix(colon + 1);
    }
}

// Bytes outside A .. Z stay as they are, so UTF-8 letters survive whatever the locale.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lower;
}

std::string FoldedCase(std::string_view text) {
    std::string lower = LowerCase(Trim(text));
    for (const auto& [upper, small] :
         {std::pair{"Ø", "ø"}, std::pair{"Å", "å"}, std::pair{"Ä", "ä"}, std::pair{"Ö", "ö"},
          std::pair{"Ś", "ś"}, std::pair{"É", "é"}, std::pair{"Æ", "æ"}, std::pair{"Ü", "ü"}}) {
        // The search starts over after each replacement and ends because the small letter never
        // contains the capital. Only the capitals listed here are folded.
        for (size_t at = lower.find(upper); at != std::string::npos; at = lower.find(upper)) {
            lower.replace(at, std::string_view(upper).size(), small);
        }
    }
    return lower;
}

std::optional<ValueUnit> UnitNamed(std::string_view name) {
    const std::string unit = LowerCase(Trim(name));
    for (const char* miles : {"mi", "mile", "miles"}) {
        if (unit == miles) {
            return ValueUnit{calendar::DistanceUnit::Miles};
        }
    }
    for (const char* kilometres :
         {"km", "kms", "kilometre", "kilometres", "kilometer", "kilometers"}) {
        if (unit == kilometres) {
            return ValueUnit{calendar::DistanceUnit::Kilometres};
        }
    }
    for (const char* metres : {"m", "metre", "metres", "meter", "meters"}) {
        if (unit == metres) {
            return METRES;
        }
    }
    return std::nullopt;
}

double MilesPerValue(const ValueUnit& unit) {
    // For metres this is the miles in a kilometre divided by 1000, about 0.000621.
    return MilesOf(1.0, unit.unit) / unit.valuesPerUnit;
}

std::optional<double> ParseLocalNumber(std::string_view text, bool hasDecimalComma) {
    text = Trim(text);
    std::string plain;
    plain.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        // With a decimal comma a point could only group thousands, and that isn't accepted:
        // "1.234,5" gives none.
        if (hasDecimalComma && character == '.') {
            return std::nullopt;
        }
        if (character != ',') {
            plain += character;
        } else if (hasDecimalComma) {
            // A second comma becomes a second point, which ParseNumber then refuses.
            plain += '.';
        } else if (!IsThousandsComma(text, at)) {
            return std::nullopt;
        }
    }
    return ParseNumber(plain);
}

std::optional<double> ParseDistance(std::string_view text,
                                    std::optional<calendar::DistanceUnit> unit) {
    text = Trim(text);
    std::optional<ValueUnit> valueUnit;
    if (unit) {
        valueUnit = ValueUnit{*unit};
    }
    // Finds where the number stops: 3 in "3.1 mi", 1 in "5km". The exponent letters belong to the
    // number, so a unit beginning with "e" wouldn't be found here.
    const size_t unitStart = text.find_first_not_of("0123456789.+-eE");
    if (unitStart != std::string_view::npos && unitStart > 0) {
        // A unit in the text overrides the caller's, and an unknown one fails instead of falling
        // back to it.
        valueUnit = UnitNamed(text.substr(unitStart));
        if (!valueUnit) {
            return std::nullopt;
        }
        text = text.substr(0, unitStart);
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value || !valueUnit) {
        return std::nullopt;
    }
    return *value * MilesPerValue(*valueUnit);
}

std::string ExactNumber(double value) {
    value = value == 0.0 ? 0.0 : value; // -0 is written as 0
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string{};
}

std::string FixedNumber(double value, int32_t decimals) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    // Fixed notation writes out all digits, so a value such as 1e100 doesn't fit the buffer and
    // gives an empty text.
    if (error != std::errc{}) {
        return {};
    }
    std::string text(buffer.data(), end);
    // -0, and a negative number that rounds to 0, are written as 0.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string DateText(int32_t year, int32_t month, int32_t day) {
    std::string text = ZeroPadded(year, 4);
    text += '-';
    text += ZeroPadded(month, 2);
    text += '-';
    text += ZeroPadded(day, 2);
    return text;
}

std::string PaceText(double seconds, double distance) {
    // Written as a negation so that a NaN distance is caught too.
    if (!(distance > 0.0) || !std::isfinite(seconds / distance)) {
        return {};
    }
    // Rounds before splitting into minutes and seconds: 1798.2 s over 6 is 299.7, rounded to 300
    // and written "5:00", where rounding the seconds alone would give "4:60".
    const auto whole = static_cast<int64_t>(std::llround(seconds / distance));
    return std::to_string(whole / 60) + ":" + ZeroPadded(whole % 60, 2);
}
