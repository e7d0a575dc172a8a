#include "store/RunBounds.h"

#include <cmath>

std::optional<RunFiguresFault> CheckRunFigures(double seconds, double miles) {
    if (!std::isfinite(seconds) || !std::isfinite(miles)) {
        return RunFiguresFault::NotANumber;
    }
    if (seconds < 0.0) {
        return RunFiguresFault::NegativeTime;
    }
    if (miles < 0.0) {
        return RunFiguresFault::NegativeDistance;
    }
    if (seconds == 0.0 && miles == 0.0) {
        return RunFiguresFault::NoTimeNorDistance;
    }
    if (seconds > LONGEST_RUN_SECONDS) {
        return RunFiguresFault::TimeTooLong;
    }
    if (miles > LONGEST_RUN_MILES) {
        return RunFiguresFault::DistanceTooLong;
    }
    if (miles > 0.0 && miles < SHORTEST_RUN_MILES) {
        return RunFiguresFault::DistanceTooShort;
    }
    return std::nullopt;
}

std::string_view RunFiguresFaultText(RunFiguresFault fault) {
    switch (fault) {
    case RunFiguresFault::NotANumber:
        return "the time or the distance is not a number";
    case RunFiguresFault::NegativeTime:
        return "the time is below 0";
    case RunFiguresFault::NegativeDistance:
        return "the distance is below 0";
    case RunFiguresFault::NoTimeNorDistance:
        return "the run has neither a time nor a distance";
    case RunFiguresFault::TimeTooLong:
        return "the time is over 7 days";
    case RunFiguresFault::DistanceTooLong:
        return "the distance is over 1,000 miles";
    case RunFiguresFault::DistanceTooShort:
        return "the distance is under 0.001 mile";
    }
    return "the run's figures are out of bounds";
}

std::optional<UnlikelyRun> UnlikelyRunOf(double seconds, double miles) {
    if (!(seconds > 0.0) || !(miles > 0.0)) {
        return std::nullopt;
    }
    if (seconds < SHORTEST_LIKELY_SECONDS) {
        return UnlikelyRun::UnderASecond;
    }
    if (seconds > LONGEST_LIKELY_SECONDS) {
        return UnlikelyRun::TooLong;
    }
    const double pace = seconds / miles;
    if (pace < FASTEST_LIKELY_PACE) {
        return UnlikelyRun::TooFast;
    }
    if (pace > SLOWEST_LIKELY_PACE) {
        return UnlikelyRun::TooSlow;
    }
    return std::nullopt;
}

std::string_view UnlikelyRunText(UnlikelyRun unlikely) {
    switch (unlikely) {
    case UnlikelyRun::UnderASecond:
        return "a time under a second for a distance";
    case UnlikelyRun::TooFast:
        return "faster than 3:30 a mile";
    case UnlikelyRun::TooSlow:
        return "slower than 60:00 a mile";
    case UnlikelyRun::TooLong:
        return "longer than 24 hours";
    }
    return "an unlikely run";
}
