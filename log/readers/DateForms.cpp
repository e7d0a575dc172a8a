/*
 * Reads a date cell from left to right with a Cursor that drops what it has taken: first the date,
 * then an optional clock time, then an optional offset, all driven by StampOf. A stamp comes out
 * only when the whole text is used up. The public parsing functions differ in whether the day must
 * exist and in which order a slash date is read, and SlashOrderOf learns the order by trying both.
 * LocalDayOf then turns a finished stamp into a day, shifting it only when its time can be placed
 * in UTC.
 */
#include "log/readers/DateForms.h"

#include "calendar/Calendar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace {

constexpr std::array<std::string_view, 12> MONTH_NAMES = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};

// The text not yet read, with what was read from it.
struct Cursor {
    std::string_view rest;

    bool Take(char character) {
        if (!rest.empty() && rest.front() == character) {
            rest.remove_prefix(1);
            return true;
        }
        return false;
    }
    void SkipBlanks() {
        while (Take(' ')) {
        }
    }
    // One to `most` digits.
    std::optional<int32_t> Digits(size_t most) {
        // The callers ask for at most four digits, so the value stays below 10000 and cannot
        // overflow.
        size_t length = 0;
        int32_t value = 0;
        while (length < most && length < rest.size() && rest[length] >= '0' &&
               rest[length] <= '9') {
            value = value * 10 + (rest[length] - '0');
            ++length;
        }
        if (length == 0) {
            return std::nullopt;
        }
        rest.remove_prefix(length);
        return value;
    }
    // Takes `count` digits and leaves further ones unread: "20245" gives 2024 and leaves "5",
    // which StampOf then rejects. On failure the digits found are already gone, so a caller has to
    // give up or test the result later.
    std::optional<int32_t> ExactDigits(size_t count) {
        const size_t before = rest.size();
        std::optional<int32_t> value = Digits(count);
        return value && before - rest.size() == count ? value : std::nullopt;
    }
    // The letters at the cursor, in lower case.
    std::string Word() {
        std::string word;
        while (!rest.empty() && ((rest.front() >= 'a' && rest.front() <= 'z') ||
                                 (rest.front() >= 'A' && rest.front() <= 'Z'))) {
            // Setting bit 0x20 turns an ASCII capital into its small letter, 'A' (0x41) into 'a'
            // (0x61).
            word += static_cast<char>(rest.front() | 0x20);
            rest.remove_prefix(1);
        }
        return word;
    }
};

// "H:MM", "HH:MM:SS" or "HH:MM:SS.fff", then an optional AM or PM.
std::optional<double> ClockAt(Cursor& cursor) {
    const std::optional<int32_t> hour = cursor.Digits(2);
    if (!hour || !cursor.Take(':')) {
        return std::nullopt;
    }
    const std::optional<int32_t> minute = cursor.ExactDigits(2);
    double second = 0.0;
    if (cursor.Take(':')) {
        const std::optional<int32_t> whole = cursor.ExactDigits(2);
        // 60 passes, as a leap second is written 23:59:60.
        if (!whole || *whole > 60) {
            return std::nullopt;
        }
        second = *whole;
        // "51.25" becomes 51 + 0.2 + 0.05. A point or comma with no digit after it fails the whole
        // clock.
        if (cursor.Take('.') || cursor.Take(',')) {
            double scale = 0.1;
            const size_t before = cursor.rest.size();
            while (!cursor.rest.empty() && cursor.rest.front() >= '0' &&
                   cursor.rest.front() <= '9') {
                second += scale * (cursor.rest.front() - '0');
                scale /= 10.0;
                cursor.rest.remove_prefix(1);
            }
            if (cursor.rest.size() == before) {
                return std::nullopt;
            }
        }
    }
    if (!minute || *minute > 59) {
        return std::nullopt;
    }
    int32_t hours = *hour;
    // Looks ahead on a copy, since the next word may not be AM or PM: in "07:30Z" the word is "z",
    // which has to stay in `cursor` for OffsetAt.
    Cursor ahead = cursor;
    ahead.SkipBlanks();
    const std::string meridiem = ahead.Word();
    if (meridiem == "am" || meridiem == "pm") {
        if (hours < 1 || hours > 12) {
            return std::nullopt;
        }
        // 12 AM becomes 0 and 12 PM becomes 12, while 3 PM becomes 15.
        hours = hours % 12 + (meridiem == "pm" ? 12 : 0);
        cursor = ahead;
    } else if (hours > 23) {
        return std::nullopt;
    }
    return hours * 3600.0 + *minute * 60.0 + second;
}

// "Z", "+01:00", "+0100" or "+01", after optional blanks, into `offset`; false for one that is
// not an offset. Nothing is read when there is none.
bool OffsetAt(Cursor& cursor, std::optional<int32_t>& offset) {
    cursor.SkipBlanks();
    if (cursor.Take('Z') || cursor.Take('z')) {
        offset = 0;
        return true;
    }
    const bool isEast = cursor.Take('+');
    if (!isEast && !cursor.Take('-')) {
        return true;
    }
    const std::optional<int32_t> hours = cursor.ExactDigits(2);
    std::optional<int32_t> minutes = 0;
    // "+01" ends here and keeps zero minutes. Once a colon or another digit follows, two digits
    // are required, so "+01:" and "+015" are refused.
    if (cursor.Take(':') || (!cursor.rest.empty() && cursor.rest.front() >= '0')) {
        minutes = cursor.ExactDigits(2);
    }
    if (!hours || !minutes || *hours > 23 || *minutes > 59) {
        return false;
    }
    // "-0330" gives -(3 * 3600 + 30 * 60) = -12600.
    offset = (isEast ? 1 : -1) * (*hours * 3600 + *minutes * 60);
    return true;
}

// Month and day need two digits each, so "2024-5-1" fails. Their ranges are left to IsRealDay in
// StampOf.
std::optional<CalendarDate> IsoDateAt(Cursor& cursor) {
    const auto year = cursor.ExactDigits(4);
    if (!year || !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto month = cursor.ExactDigits(2);
    if (!month || !cursor.Take('-')) {
        return std::nullopt;
    }
    const auto day = cursor.ExactDigits(2);
    return day ? std::optional(CalendarDate{*year, *month, *day}) : std::nullopt;
}

// "Aug 28, 2019" or "August 28 2019".
std::optional<CalendarDate> NamedMonthDateAt(Cursor& cursor) {
    const std::string name = cursor.Word();
    int32_t month = 0;
    for (size_t index = 0; index < MONTH_NAMES.size() && month == 0; ++index) {
        // The first three letters decide, so "Sep", "Sept" and "September" all give 9. With no
        // match, month stays 0 and the date is refused below.
        if (name.size() >= 3 && name.starts_with(MONTH_NAMES[index])) {
            month = static_cast<int32_t>(index) + 1; // a file's months count from 1
        }
    }
    cursor.Take('.');
    cursor.SkipBlanks();
    const auto day = cursor.Digits(2);
    cursor.Take(',');
    cursor.SkipBlanks();
    const auto year = cursor.ExactDigits(4);
    if (month == 0 || !day || !year) {
        return std::nullopt;
    }
    return CalendarDate{*year, month, *day};
}

// "1.5.2023" (day first), or "5/1/2023", "1/5/2023", "31-5-2010", "5-31-2010" in the order
// given.
std::optional<CalendarDate> NumberedDateAt(Cursor& cursor, DayOrder order, bool& isOrdered) {
    const auto first = cursor.Digits(2);
    const char separator = cursor.rest.empty() ? '\0' : cursor.rest.front();
    isOrdered = separator == '/' || separator == '-';
    if (!first || !(isOrdered || separator == '.')) {
        return std::nullopt;
    }
    // The second separator must equal the first: "5/1-2023" is no date.
    cursor.Take(separator);
    const auto second = cursor.Digits(2);
    if (!second || !cursor.Take(separator)) {
        return std::nullopt;
    }
    const auto year = cursor.ExactDigits(4);
    if (!year) {
        return std::nullopt;
    }
    // Dots mean day first whatever `order` says. Unknown falls to month first, so "5/1/2023" is 1
    // May then and 5 January under DayFirst.
    const bool isDayFirst = !isOrdered || order == DayOrder::DayFirst;
    return isDayFirst ? CalendarDate{*year, *second, *first} : CalendarDate{*year, *first, *second};
}

// Picks the form from the first characters alone, with no second try. The digit test matters
// because "31-5-2010" also has a hyphen at index 4, yet belongs to NumberedDateAt.
std::optional<CalendarDate> DateAt(Cursor& cursor, DayOrder order, bool& isSlash) {
    isSlash = false;
    const auto isDigit = [](char character) { return character >= '0' && character <= '9'; };
    if (cursor.rest.size() >= 5 && cursor.rest[4] == '-' &&
        std::all_of(cursor.rest.begin(), cursor.rest.begin() + 4, isDigit)) {
        return IsoDateAt(cursor);
    }
    if (!cursor.rest.empty() && cursor.rest.front() > '9') {
        return NamedMonthDateAt(cursor);
    }
    return NumberedDateAt(cursor, order, isSlash);
}

// The stamp the text says: of a real day, or unless `isRealDayNeeded` of any numbers for its
// month and day.
std::optional<DateStamp> StampOf(std::string_view text, DayOrder order, bool isRealDayNeeded) {
    Cursor cursor{Trim(text)};
    DateStamp stamp;
    const std::optional<CalendarDate> date = DateAt(cursor, order, stamp.isSlashForm);
    if (!date || (isRealDayNeeded && !IsRealDay(*date))) {
        return std::nullopt;
    }
    stamp.date = *date;
    if (cursor.rest.empty()) {
        return stamp;
    }
    // A time follows either a 'T' or a blank, with an optional comma before the blank: "Aug 28,
    // 2019, 3:21:51 AM" leaves ", 3:21:51 AM" here, which ends as 12111 seconds.
    if (!cursor.Take('T')) {
        cursor.Take(',');
        if (!cursor.Take(' ')) {
            return std::nullopt;
        }
        cursor.SkipBlanks();
    }
    stamp.secondsOfDay = ClockAt(cursor);
    if (!stamp.secondsOfDay) {
        return std::nullopt;
    }
    if (!OffsetAt(cursor, stamp.offset) || !cursor.rest.empty()) {
        return std::nullopt;
    }
    return stamp;
}

} // namespace

std::optional<DateStamp> ParseDateStamp(std::string_view text, DayOrder order) {
    return StampOf(text, order, true);
}

// Shares the whole grammar with ParseDateStamp and skips only the real day test, so a caller can
// tell an impossible day from text in another form.
bool IsDateForm(std::string_view text, DayOrder order) {
    return StampOf(text, order, false).has_value();
}

bool HasTwoDigitYear(std::string_view text) {
    Cursor cursor{Trim(text)};
    for (int part = 0; part < 2; ++part) {
        if (!cursor.Digits(2) || !(cursor.Take('.') || cursor.Take('/') || cursor.Take('-'))) {
            return false;
        }
    }
    const size_t before = cursor.rest.size();
    // Reads up to four digits so that "2010" counts as four and is not taken for "20". A blank may
    // follow, as a time can come after the date.
    cursor.Digits(4);
    const size_t digits = before - cursor.rest.size();
    return digits == 2 && (cursor.rest.empty() || cursor.rest.front() == ' ');
}

DayOrder SlashOrderOf(std::string_view text) {
    const std::optional<DateStamp> monthFirst = ParseDateStamp(text, DayOrder::MonthFirst);
    const std::optional<DateStamp> dayFirst = ParseDateStamp(text, DayOrder::DayFirst);
    // "13/5/2023" fails as month 13 but is a real day the other way, so it is DayFirst. Text that
    // parses both ways or neither way says nothing about the order.
    if (monthFirst.has_value() == dayFirst.has_value()) {
        return DayOrder::Unknown;
    }
    return monthFirst ? DayOrder::MonthFirst : DayOrder::DayFirst;
}

std::optional<CalendarDate> LocalDayOf(const DateStamp& stamp, bool isUtc) {
    if (!stamp.secondsOfDay || (!stamp.offset && !isUtc)) {
        return stamp.date;
    }
    // The C library counts years from 1900 and months from 0, as the log does.
    const LogDay day = DateOfFile(stamp.date);
    // The zeroed clock fields make this midnight, and timegm reads it as UTC whatever TZ is.
    std::tm parts{};
    parts.tm_year = day.year;
    parts.tm_mon = day.month;
    parts.tm_mday = day.day;
    const double midnight = static_cast<double>(timegm(&parts));
    // Subtracting the offset gives UTC: 00:30 at +02:00 is midnight + 1800 - 7200, which is 22:30
    // UTC of the day before. An offset in the text counts even when isUtc is set.
    return LocalDateOf(midnight + *stamp.secondsOfDay - stamp.offset.value_or(0));
}
