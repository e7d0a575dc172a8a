#pragma once

// Reading and writing the values of the companion's files: numbers, ISO 8601 dates and times,
// durations, distances and paces.

#include "calendar/Calendar.h"
#include "calendar/DistanceUnits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A day as files and arguments write it (CalendarDate) and as the log holds it (LogDay), both of
// calendar/Calendar.h, with its one step between the two: a file's day as the log holds it, and
// back.
LogDay DateOfFile(const CalendarDate& date);
// Whether a file's date is a day of the calendar: a year from 1, a month 1 .. 12 and a day the
// month has.
bool IsRealDay(const CalendarDate& date);
CalendarDate FileDateOf(int32_t year, int32_t month, int32_t day);

inline constexpr double METRES_PER_KILOMETRE = 1000.0;

// The unit a file's distance values are written in: one of the program's units, and how many
// values make one of it (a file's metres are thousandths of a kilometre).
struct ValueUnit {
    calendar::DistanceUnit unit = calendar::DistanceUnit::Miles;
    double valuesPerUnit = 1.0;

    bool operator==(const ValueUnit&) const = default;
};
inline constexpr ValueUnit METRES{calendar::DistanceUnit::Kilometres, METRES_PER_KILOMETRE};

// Blanks and tabs at both ends removed.
std::string_view Trim(std::string_view text);

// A plain decimal number ("12", "3.25", "-1e3"), blanks around it allowed; none for anything else.
std::optional<double> ParseNumber(std::string_view text);

// "YYYY-MM-DD" of a day that exists; a time after it ("T06:30:00", " 06:30") is allowed and
// passed over, since a run belongs to the day it was written down for. Anything else after the
// day is not.
std::optional<CalendarDate> ParseDate(std::string_view text);

// An ISO 8601 moment, "2024-03-05T06:30:00Z", with optional fractions of a second and a "Z" or
// "+01:00" / "-0500" offset; without an offset the time is local. Seconds since 1970 UTC.
std::optional<double> ParseMoment(std::string_view text);

// The local calendar day of a moment (seconds since 1970 UTC), in the time zone of TZ.
std::optional<CalendarDate> LocalDateOf(double secondsSinceEpoch);

// A duration as seconds ("1800", "1800.5") or as hours, minutes and seconds ("1:05:30", "45:10",
// "0:30:00.5"): minutes and seconds after a ':' are below 60.
std::optional<double> ParseDuration(std::string_view text);

// A number written with a decimal comma ("10,02") when `hasDecimalComma`, else with a decimal
// point and optional thousands commas ("1,234.5"); blanks around it allowed.
std::optional<double> ParseLocalNumber(std::string_view text, bool hasDecimalComma);

// Miles in one value of the unit.
double MilesPerValue(const ValueUnit& unit);

// A distance in miles: a number followed by its unit ("3.1 mi", "5km", "5 kilometres") or, when
// the text has no unit, in `unit`. None when neither gives one.
std::optional<double> ParseDistance(std::string_view text,
                                    std::optional<calendar::DistanceUnit> unit);
// The unit a name stands for: "mi", "miles", "mile", "km", "kilometres", "kilometers", "m",
// "metres", ...; none for a name of no unit.
std::optional<ValueUnit> UnitNamed(std::string_view name);

// Lower case of ASCII letters.
std::string LowerCase(std::string_view text);
// Lower case of ASCII letters and of the accented capitals that begin the names of sports and
// columns in the exports' languages ("Ø Pace", "Ärende"), trimmed.
std::string FoldedCase(std::string_view text);

// The shortest decimal text that reads back as exactly the same double.
std::string ExactNumber(double value);
// A number with `decimals` digits after the point.
std::string FixedNumber(double value, int32_t decimals);
// "YYYY-MM-DD".
std::string DateText(int32_t year, int32_t month, int32_t day);
// Seconds per unit as "m:ss" (rounded to the second); empty when there is no distance.
std::string PaceText(double seconds, double distance);
