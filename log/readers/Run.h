#pragma once

// One run as the companion command reads it from a file or writes it out, before it becomes an
// event of JOGTABLE, and what can be wrong with an input.

#include "base/Result.h"
#include "calendar/DistanceUnits.h"
#include "log/readers/TextValues.h"
#include "store/Records.h"
#include "store/RunBounds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct Run {
    // As the log holds a day (LogDay): DateOfFile and FileDateOf convert at the files' edges.
    int32_t year = 0;  // counted from 1900: 124 is 2024
    int32_t month = 0; // 0 .. 11
    int32_t day = 0;   // 1 .. 31
    double seconds = 0.0;
    double miles = 0.0;
    std::string route;
    std::string description;
    std::string origin; // where it came from, for messages: "runs.csv line 4", "morning.gpx"
    bool isOtherSport =
        false; // a ride, a swim, ... taken by --all-sports: not held to a run's pace
};

enum class ProblemKind {
    BadInput,    // the file says something the log cannot take
    Environment, // the file cannot be read, or a needed program is missing
    NoActivity,  // the file is of a kind read but holds no activity (a route, a watch's settings)
};

struct InputProblem {
    std::string where;  // the file, and the line when there is one
    std::string reason; // what is wrong, in plain words
    ProblemKind kind = ProblemKind::BadInput;

    std::string Text() const { return where + ": " + reason; }
};

template <typename T> using InputResult = pb::Result<T, InputProblem>;

// What is wrong with a run the store could otherwise take, if anything: a date outside 1900 to
// 2099 (where the calendar's leap rule holds), figures the screens would refuse too
// (CheckRunFigures), texts longer than the screens take or not UTF-8.
std::optional<std::string> RunFault(const Run& run);

// The event the store is given for a run (type 601, its week, number 0 for the store to fill)
// and the run an event row holds.
EventRecord EventOf(const Run& run);
Run RunOf(const EventRecord& event);

// The key (year, month, day) a run is ordered by in the log.
inline std::array<int32_t, 3> DayOf(const Run& run) {
    return {run.year, run.month, run.day};
}
