#include "calendar/DurationText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

std::string Format(double seconds, SecondsPart noSecondsFlag = SecondsPart::Shown) {
    DurationText duration{seconds, "left over", noSecondsFlag};
    EXPECT_EQ(FormatDuration(duration), 0);
    return duration.text;
}

struct DurationCase {
    double seconds;
    const char* text;
    const char* textWithoutSeconds;
};

TEST(FormatDuration, WritesTheKnownDurations) {
    const DurationCase cases[] = {
        {0, ":00", ""},
        {0.05, ":00", ""},
        {0.1, ":00", ""},
        {0.11, ":00.11", ""},
        {0.5, ":00.5", ""},
        {5.4, ":05.4", ""},
        {9.996, ":10", ""},
        {12.25, ":12.3", ""},
        {30, ":30", ""},
        {45.678, ":45.7", ""},
        {59.9, ":59.9", ""},
        {59.95, "1:00", "1"},
        {125.5, "2:05.5", "2"},
        {600, "10:00", "10"},
        {3599.95, "1:00:00", "1:00"},
        {3725.4, "1:02:05.4", "1:02"},
        {7200, "2:00:00", "2:00"},
        {86399.97, "1:00:00:00", "1:00:00"},
        {86400, "1:00:00:00", "1:00:00"},
        {90061, "1:01:01:01", "1:01:01"},
        {1000000, "11:13:46:40", "11:13:46"},
        {-5, ":00", ""},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(Format(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(Format(c.seconds, SecondsPart::Omitted), c.textWithoutSeconds) << c.seconds;
    }
}

TEST(FormatDuration, CountsWholeDaysOfHugeDurationsExactly) {
    const DurationCase cases[] = {
        // The largest the Minutes field can hold: 9999999999 minutes.
        {9999999999.0 * 60, "6944444:10:39:00", "6944444:10:39"},
        // Past 32-bit days, and 2^64 days, past 64-bit days.
        {2147483648.0 * 86400, "2147483648:00:00:00", "2147483648:00:00"},
        {1593798687968505259622400.0, "18446744073709551616:00:00:00",
         "18446744073709551616:00:00"},
        // One day short of the carry: the remainder rounds up to a whole day.
        {172799.95, "2:00:00:00", "2:00:00"},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(Format(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(Format(c.seconds, SecondsPart::Omitted), c.textWithoutSeconds) << c.seconds;
    }
}

TEST(FormatDuration, WritesEveryDigitOfTheLargestDuration) {
    // Worked out with arbitrary-precision integers: DBL_MAX seconds are this many days, 14 hours,
    // 26 minutes and 8 seconds.
    const std::string days =
        "208066335053508762516814147837620783331100193895653931248747079633283866643551549491423100"
        "269406108994838494159160164889160094128344287248574615216092057311326446655759897317217876"
        "724641654315907495218181082330951741415783452804338154871017745513134577312298847389725889"
        "7432606260640044921879676228982926";
    EXPECT_EQ(Format(std::numeric_limits<double>::max()), days + ":14:26:08");
}

TEST(FormatDuration, WritesNoTimeForNonFiniteDurations) {
    EXPECT_EQ(Format(std::nan("")), ":00");
    EXPECT_EQ(Format(std::numeric_limits<double>::infinity()), ":00");
}

} // namespace
