#pragma once

// A runner's records, streaks and year so far, worked out from the events of the log in one pass
// over them in key order (oldest first). Weeks, months and years are grouped as the log's own
// totals group them: a week is the event's week of the year, seven days counted from 1 January.
// Among equal figures the earlier run or period wins.

#include "calendar/DistanceUnits.h"
#include "log/readers/TextValues.h"
#include "store/Records.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

// The days counted, both ends included; an end that is not given is open.
struct DayRange {
    std::optional<LogDay> since;
    std::optional<LogDay> until;
};

struct RunFigures {
    LogDay date;
    int32_t number = 0; // within its day
    double seconds = 0.0;
    double miles = 0.0;
};

// The runs of a week, month, year or span of days.
struct PeriodFigures {
    LogDay firstDay;
    LogDay lastDay;
    int32_t week = 0; // the week of the year, for a week
    int32_t runs = 0;
    double seconds = 0.0;
    double miles = 0.0;
};

struct Streak {
    LogDay firstDay;
    LogDay lastDay;
    int32_t days = 0;
};

// The distances a fastest pace is kept for: among the runs at least this long.
struct PaceDistance {
    std::string_view name;  // the name in JSON
    std::string_view label; // the name in the text table
    std::string_view distance;
    double miles = 0.0;
};

inline constexpr std::array<PaceDistance, 6> PACE_DISTANCES = {{
    {"fastest_1_mile", "1 mile", "1 mile", 1.0},
    {"fastest_5_km", "5 km", "5 km", 5.0 * MilesPerKilometre},
    {"fastest_10_km", "10 km", "10 km", 10.0 * MilesPerKilometre},
    {"fastest_10_miles", "10 miles", "10 miles", 10.0},
    {"fastest_half_marathon", "half marathon", "21.0975 km", 21.0975 * MilesPerKilometre},
    {"fastest_marathon", "marathon", "42.195 km", 42.195 * MilesPerKilometre},
}};

struct LogStats {
    LogDay today;
    int32_t runs = 0;
    int32_t runsWithoutDistance = 0;
    int32_t runsWithoutTime = 0;
    std::optional<LogDay> firstRunDay;
    std::optional<LogDay> lastRunDay;

    std::optional<RunFigures> longestByDistance;
    std::optional<RunFigures> longestByTime;
    std::array<std::optional<RunFigures>, PACE_DISTANCES.size()> fastest;
    std::optional<PeriodFigures> bestWeek;
    std::optional<PeriodFigures> bestMonth;
    std::optional<PeriodFigures> bestYear;
    std::optional<PeriodFigures> mostRunsWeek;

    std::optional<Streak> longestStreak;
    // The days in a row with a run that end today, or else yesterday.
    std::optional<Streak> currentStreak;

    // From 1 January to today, and from 1 January of last year to the same day (28 February for
    // a 29th).
    PeriodFigures thisYear;
    PeriodFigures lastYear;
};

bool HasDistance(double miles);
bool HasTime(double seconds);

// The figures of the events (type 601, in key order) that fall within `range`.
LogStats ComputeLogStats(std::span<const EventRecord> events, const DayRange& range, LogDay today);
