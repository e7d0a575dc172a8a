#pragma once

// How the statistics screens write a distance, a time, the time per mile (or kilometre) and a
// month's short name, and how they keep a long figure whole inside its column.

#include "calendar/DistanceUnits.h"

#include <cstdint>
#include <string>
#include <string_view>

// Distances are written with eleven significant digits.
inline constexpr int32_t DISTANCE_DIGITS = 11;

struct FigureTexts {
    std::string distance; // in the unit asked for
    std::string time;     // with its seconds part
    std::string pace;     // the time per mile or kilometre; empty without miles
};

FigureTexts TextsOfFigures(double seconds, double miles, calendar::DistanceUnit unit);

// The heading of the summary's and the report's pace column: "Minutes/Mile", or in kilometres
// "Min/Kilometer", which fits the same column in the same font.
std::string_view PaceHeading(calendar::DistanceUnit unit);

// The character width of a monospaced font at which `text` fits in `room` pixels: the usual width
// when it fits so, narrower for a long text (never below 1), so a figure is never cut short.
int32_t FittingCharacterWidth(int32_t room, std::string_view text, int32_t usualWidth);

// The first MonthAbbrevLengths characters of the month's name (Jan, ... June, July, Aug, Sept,
// ...); empty for a month outside 0 .. 11, which a row read from a damaged table may carry.
std::string_view ShortMonthName(int32_t month);
