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

// A pace faster than this, or slower than the other, is no run a runner is likely to have run,
// and neither is a time over a day, nor a time under a second for a distance: the screens' Accept
// and Update ask before storing such a run, and an import takes one only when told to.
inline constexpr double FASTEST_LIKELY_PACE = 3.5 * 60;  // seconds a mile
inline constexpr double SLOWEST_LIKELY_PACE = 60.0 * 60; // seconds a mile
inline constexpr double LONGEST_LIKELY_SECONDS = 24.0 * 3600;
inline constexpr double SHORTEST_LIKELY_SECONDS = 1.0;

enum class UnlikelyRun {
    UnderASecond, // a time above 0 but under SHORTEST_LIKELY_SECONDS
    TooFast,      // a pace under FASTEST_LIKELY_PACE
    TooSlow,      // a pace over SLOWEST_LIKELY_PACE
    TooLong,      // a time over LONGEST_LIKELY_SECONDS
};

// Why a run of these seconds and miles (both above 0) is unlikely, or none for a likely run or
// one without a time or a distance.
std::optional<UnlikelyRun> UnlikelyRunOf(double seconds, double miles);

// The reason in plain words: "faster than 3:30 a mile".
std::string_view UnlikelyRunText(UnlikelyRun unlikely);
