#pragma once

// What the columns of a service's or watch's CSV export hold, known by their header names in
// English and in the languages the exports come in, with the unit a header names.

#include "log/readers/TextValues.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ColumnRole {
    Date,
    Type, // the sport
    Title,
    Route,
    Description,
    Distance,
    MovingTime,
    ElapsedTime,
    Duration,  // a time that says neither moving nor elapsed
    Pace,      // time per distance
    Speed,     // distance per hour
    Unit,      // the distance's unit, in a column of its own
    Steps,     // the steps of the whole run
    Cadence,   // steps a minute while running
    ClockTime, // the time of day the run started: never its duration
};

struct HeaderColumn {
    ColumnRole role = ColumnRole::Date;
    std::optional<ValueUnit> unit = {}; // of a distance, pace or speed, when the header says
    bool isSpeedPerSecond = false;      // "m/s" rather than "km/h"
    bool isUtc = false;                 // a date the export writes in UTC
};

// The column a header name stands for ("Distance (km)", "Elapsed Time", "Dato", "Ø Pace"),
// in any case; none for a column the import passes over.
std::optional<HeaderColumn> ColumnNamed(std::string_view header);

// The role a name of --columns gives: date, duration, distance, type, route, description or unit.
std::optional<ColumnRole> RoleOfOption(std::string_view name);

// The pairs of a --columns text, "date=Tag,duration=Zeit,distance=Strecke (km)"; none when a pair
// has no '=' or an empty side.
std::optional<std::vector<std::pair<std::string, std::string>>>
ParseColumnsOption(std::string_view text);

// The unit a pace or speed value carries after its number ("5:30 /km", "10.2 km/h"), if any.
struct RateUnit {
    std::optional<ValueUnit> unit = {};
    bool isSpeedPerSecond = false;
};
RateUnit RateUnitIn(std::string_view text);
