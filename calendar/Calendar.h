#pragma once

// Month tables, the leap rule and week numbers. A date is three numbers: the year counted from 1900
// (92 is 1992, 100 is 2000), the month 0 .. 11 (0 is January) and the day of the month 1 .. 31.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Each name ends in one blank, so callers write a name and a day number side by side. "Febuary " is
// how the program has always spelt it.
inline constexpr std::array<std::string_view, 12> MonthNames = {
    "January ", "Febuary ", "March ",     "April ",   "May ",      "June ",
    "July ",    "August ",  "September ", "October ", "November ", "December ",
};

// The short form of a month is the first that many characters of its name: Jan, Feb, ... June,
// July, Aug, Sept, Oct, Nov, Dec.
inline constexpr std::array<int16_t, 12> MonthAbbrevLengths = {3, 3, 3, 3, 3, 4, 4, 3, 4, 3, 3, 3};

// The year the log's years count from: a year value of 0.
inline constexpr int32_t FIRST_YEAR_OF_LOG = 1900;

// A day as a calendar, a clock or a file writes it.
struct CalendarDate {
    int32_t year = 0;  // e.g. 2024
    int32_t month = 0; // 1 .. 12
    int32_t day = 0;   // 1 .. 31
};

// A day as the log holds it: the year counted from 1900, the month 0 .. 11.
struct LogDay {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

// The one step between the two, each way.
constexpr LogDay LogDayOf(const CalendarDate& date) {
    return {date.year - FIRST_YEAR_OF_LOG, date.month - 1, date.day};
}
constexpr CalendarDate CalendarDateOf(const LogDay& day) {
    return {day.year + FIRST_YEAR_OF_LOG, day.month + 1, day.day};
}

// February is listed with 28 days; MonthLength adds the leap day.
inline constexpr std::array<int16_t, 12> DaysInMonth = {31, 28, 31, 30, 31, 30,
                                                        31, 31, 30, 31, 30, 31};

// A year value is a leap year when it is not 0 and divisible by 4: right for 1901 to 2099, and
// 1900 (value 0) is correctly no leap year.
constexpr bool IsLeapYear(int32_t yearValue) {
    return yearValue != 0 && yearValue % 4 == 0;
}

// Days of a month in a given year; 0 for a month outside 0 .. 11.
constexpr int32_t MonthLength(int32_t yearValue, int32_t month) {
    if (month < 0 || month > 11) {
        return 0;
    }
    return DaysInMonth[static_cast<size_t>(month)] + (month == 1 && IsLeapYear(yearValue) ? 1 : 0);
}

// The days of the year before the first of a month (0 .. 11; 12 gives the whole year): the
// earlier months, with the leap day from March on.
constexpr int32_t DaysBeforeMonth(int32_t yearValue, int32_t month) {
    int32_t days = 0;
    for (int32_t earlier = 0; earlier < month && earlier < 12; ++earlier) {
        days += MonthLength(yearValue, earlier);
    }
    return days;
}

// The calendar year 1900 + yearValue in decimal digits: "1992" for 92, "2000" for 100.
std::string YearText(int32_t yearValue);

// Weeks are blocks of seven days counted from 1 January, whatever its weekday: 1 to 7 January are
// week 1 and 31 December (also 30 December in a leap year) is week 53 on its own. A month outside
// 0 .. 11 or a day outside 1 .. 31 has no week: the result is 0.
int32_t WeekOfYear(int32_t yearValue, int32_t month, int32_t day);
