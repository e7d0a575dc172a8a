#pragma once

// The units a distance is given or shown in, and the program's one distance factor. The store
// keeps miles only; a distance given in kilometres is MilesPerKilometre miles each, and a
// distance shown in kilometres is the miles divided by it, so a run typed in kilometres reads
// back as typed.
//
// The type lives in the calendar namespace because the program's state names its member of this
// type DistanceUnit as well (state/LimitsState.h); `calendar::DistanceUnit` is the type
// everywhere.

#include <cmath>
#include <cstdint>
#include <string_view>

inline constexpr double MilesPerKilometre = 0.6213636363636365;

namespace calendar {

enum class DistanceUnit : int16_t { Miles = 1, Kilometres = 2 };

} // namespace calendar

// The miles of a distance given in `unit`.
constexpr double MilesOf(double distance, calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? distance * MilesPerKilometre : distance;
}

// A distance of `miles` as shown in `unit`.
constexpr double DistanceIn(double miles, calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? miles / MilesPerKilometre : miles;
}

// A scale's distance as the limits screen and the graph show it in `unit`: kilometres to the
// hundredth, the grain of a scale's step, since the stored miles of a scale seldom make a short
// number of kilometres (1.5 miles are 2.41 km, not 2.4140454); miles as they are.
inline double ScaleDistanceShown(double distance, calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? std::round(distance * 100.0) / 100.0
                                                      : distance;
}

// A time per mile as a time per `unit`, and back.
constexpr double PaceIn(double secondsPerMile, calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? secondsPerMile * MilesPerKilometre
                                                      : secondsPerMile;
}
constexpr double PacePerMileOf(double secondsPerUnit, calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? secondsPerUnit / MilesPerKilometre
                                                      : secondsPerUnit;
}

// A scale's whole seconds per mile as whole seconds per `unit`: the limits screen takes a pace
// in whole seconds of the unit shown and keeps it in whole seconds per mile, and this gives the
// seconds it was given back, since a second per mile is less than a second per kilometre.
inline double WholePaceIn(int32_t secondsPerMile, calendar::DistanceUnit unit) {
    return std::round(PaceIn(secondsPerMile, unit));
}

// The unit's name as the screens write it: "Miles" or "Kilometers", and one of it, "Mile" or
// "Kilometer".
constexpr std::string_view UnitName(calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? "Kilometers" : "Miles";
}
constexpr std::string_view OneUnitName(calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? "Kilometer" : "Mile";
}

// The words a figure of the unit takes in a sentence: "miles" above 1, else "mile"; "kilometers",
// "kilometer".
constexpr std::string_view UnitWord(double distance, calendar::DistanceUnit unit) {
    const bool isKilometres = unit == calendar::DistanceUnit::Kilometres;
    if (distance > 1.0) {
        return isKilometres ? "kilometers" : "miles";
    }
    return isKilometres ? "kilometer" : "mile";
}
