#pragma once

// The units a distance is given or shown in, and the program's one distance factor. The store
// keeps miles only; a distance given in kilometres is MilesPerKilometre miles each, and a
// distance shown in kilometres is the miles divided by it.
//
// The type lives in the calendar namespace because the program's state names its member of this
// type DistanceUnit as well (limitsrecord/Limits.h); `calendar::DistanceUnit` is the type
// everywhere.

#include <cstdint>

inline constexpr double MilesPerKilometre = 0.6213636363636365;

namespace calendar {

enum class DistanceUnit : int16_t { Miles = 1, Kilometres = 2 };

} // namespace calendar

// The miles of a distance given in `unit`.
constexpr double MilesOf(double distance, calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Kilometres ? distance * MilesPerKilometre : distance;
}
