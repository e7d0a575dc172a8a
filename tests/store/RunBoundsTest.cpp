#include "store/RunBounds.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct FiguresCase {
    double seconds;
    double miles;
    std::optional<RunFiguresFault> fault;
};

TEST(RunBoundsTest, FiguresInsideTheBoundsPassAndEachBoundIsItsOwnFault) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const FiguresCase cases[] = {
        {1800.0, 3.1, std::nullopt},
        {1800.0, 0.0, std::nullopt}, // a time alone
        {0.0, 3.1, std::nullopt},    // a distance alone
        {LONGEST_RUN_SECONDS, LONGEST_RUN_MILES, std::nullopt},
        {0.0, SHORTEST_RUN_MILES, std::nullopt},
        {0.0, 0.0, RunFiguresFault::NoTimeNorDistance},
        {-1700.0, 2.0, RunFiguresFault::NegativeTime},
        {1700.0, -2.0, RunFiguresFault::NegativeDistance},
        {LONGEST_RUN_SECONDS + 1.0, 3.0, RunFiguresFault::TimeTooLong},
        {1800.0, 1000.5, RunFiguresFault::DistanceTooLong},
        {1800.0, 1e-300 * 0.62, RunFiguresFault::DistanceTooShort},
        {inf, 3.0, RunFiguresFault::NotANumber},
        {1800.0, std::nan(""), RunFiguresFault::NotANumber},
    };
    for (const FiguresCase& c : cases) {
        EXPECT_EQ(CheckRunFigures(c.seconds, c.miles), c.fault)
            << c.seconds << " s, " << c.miles << " miles";
    }
}

TEST(RunBoundsTest, EveryFaultHasItsOwnWords) {
    EXPECT_EQ(RunFiguresFaultText(RunFiguresFault::DistanceTooLong),
              "the distance is over 1,000 miles");
    EXPECT_NE(RunFiguresFaultText(RunFiguresFault::TimeTooLong),
              RunFiguresFaultText(RunFiguresFault::NoTimeNorDistance));
}

} // namespace
