#pragma once

// What one run can be, the same for the screens' Accept and Update and for the companion's
// imports: a run the screens would refuse is never stored by another way in.

#include <cstdint>
#include <optional>
#include <string_view>

// The texts the entry and update screens take and show, in characters (code points). The store
// has room for more, but a longer text could not be shown or edited as stored.
inline constexpr int32_t ROUTE_CHARACTERS = 10;
inline constexpr int32_t DESCRIPTION_CHARACTERS = 250;

// A week of running without a stop, or a thousand miles, is no single run: more is a typing or
// unit mistake. A distance under a thousandth of a mile (about 1.6 m) is no run either, and its
// pace would not fit any screen.
inline constexpr double LONGEST_RUN_SECONDS = 7.0 * 24 * 3600;
inline constexpr double LONGEST_RUN_MILES = 1000.0;
inline constexpr double SHORTEST_RUN_MILES = 0.001;

enum class RunFiguresFault {
    NotANumber, // a time or distance that is not finite
    NegativeTime,
    NegativeDistance,
    NoTimeNorDistance, // both 0
    TimeTooLong,       // over LONGEST_RUN_SECONDS
    DistanceTooLong,   // over LONGEST_RUN_MILES
    DistanceTooShort,  // above 0 but under SHORTEST_RUN_MILES
};

// Why a run of these seconds and miles cannot be stored, or none when it can. A time alone
// (distance 0) and a distance alone (time 0) are runs.
std::optional<RunFiguresFault> CheckRunFigures(double seconds, double miles);

// The fault in plain words, as a sentence fragment: "the distance is over 1,000 miles".
std::string_view RunFiguresFaultText(RunFiguresFault fault);
