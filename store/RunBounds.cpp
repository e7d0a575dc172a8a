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
