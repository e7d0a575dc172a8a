/*
 * Runs tables of texts and numbers through the limit checks and compares the fault code, and the
 * value where there is no fault. Single texts go through the time and distance checks, pairs
 * through the order check, and the two ends of a pair through the functions that spread them over
 * ten steps. The last test goes the other way, from a stored value to the text shown and back
 * through the check. No test here needs a screen or a table.
 */
#include "limits/LimitChecks.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr LimitTimeKind PERIOD = LimitTimeKind::Period;
constexpr LimitTimeKind PACE = LimitTimeKind::Pace;

// A row with a fault code carries 0 as its seconds, and that 0 is not compared.
struct TimeCase {
    std::string text;
    LimitTimeKind kind;
    int16_t code;
    double seconds;
};

TEST(LimitTimeCheck, GivesEachTextItsCodeAndValidTextsTheirSeconds) {
    // "1:2:3:4" is 86400 + 7200 + 180 + 4 = 93784 seconds. The last part is the seconds, so a lone
    // "600" breaks their limit of 60, while 60 itself passes: "1:60:60" is 3600 + 3600 + 60 =
    // 7260. Hours stop at 24 even where days could be given.
    const std::vector<TimeCase> cases = {
        // Minutes per mile: at most hours, minutes and seconds.
        {"1:30", PACE, LIMIT_NO_FAULT, 90},
        {"0:1:30", PACE, LIMIT_NO_FAULT, 90},
        {"0:0:1:30", PACE, LIMIT_TOO_MANY_COLONS, 0},
        // The pace scan goes on after the third ':', so a later fault replaces it, and the
        // other way round.
        {"1:2:3:x", PACE, LIMIT_NOT_NUMERIC, 0},
        {"x:1:2:3", PACE, LIMIT_TOO_MANY_COLONS, 0},
        // Periods: days, hours, minutes and seconds; the fourth ':' ends the scan.
        {"1:2:3:4", PERIOD, LIMIT_NO_FAULT, 93784},
        {"1:2:3:4:5", PERIOD, LIMIT_TOO_MANY_COLONS, 0},
        {"1:2:3:4:x", PERIOD, LIMIT_TOO_MANY_COLONS, 0},
        {"1000:0:0:0", PERIOD, LIMIT_NO_FAULT, 86400000},
        {"25:00:00", PERIOD, LIMIT_HOURS_ABOVE_24, 0},
        {"24:00:00", PERIOD, LIMIT_NO_FAULT, 86400},
        {"1:61:00", PERIOD, LIMIT_MINUTES_ABOVE_60, 0},
        {"1:60:60", PERIOD, LIMIT_NO_FAULT, 7260},
        {"1:61", PERIOD, LIMIT_SECONDS_ABOVE_60, 0},
        {"600", PERIOD, LIMIT_SECONDS_ABOVE_60, 0},
        {"1.5:00", PERIOD, LIMIT_FRACTION_BEFORE_SECONDS, 0},
        {"1:2.5:00", PERIOD, LIMIT_FRACTION_BEFORE_SECONDS, 0},
        {"10:30.5", PERIOD, LIMIT_NO_FAULT, 630.5},
        {"10:30.5.7", PERIOD, LIMIT_NO_FAULT, 630.5},
        {"-5", PERIOD, LIMIT_NOT_NUMERIC, 0},
        {"1 30", PACE, LIMIT_NOT_NUMERIC, 0},
        {"", PERIOD, LIMIT_NO_FAULT, 0},
        {":", PACE, LIMIT_NO_FAULT, 0},
        {"000000000000030", PERIOD, LIMIT_NO_FAULT, 30},
        {"0000000000000030", PERIOD, LIMIT_TOO_LONG, 0},
        // Characters are counted, not bytes: nine accented letters are not numeric.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", PERIOD, LIMIT_NOT_NUMERIC, 0},
        // The whole seconds of a scale are 32-bit: 2147483647 fits, one more does not.
        {"24855:3:14:7", PERIOD, LIMIT_NO_FAULT, 2147483647},
        {"24855:3:14:8", PERIOD, LIMIT_TOO_LARGE, 0},
        {"100000:0:0:0", PERIOD, LIMIT_TOO_LARGE, 0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        const LimitCheck check = CheckLimitTime(c.text, c.kind);
        EXPECT_EQ(check.code, c.code);
        if (c.code == LIMIT_NO_FAULT) {
            // Compared exactly: the expected seconds are whole or end in .5, which a double holds
            // without rounding.
            EXPECT_EQ(check.value, c.seconds);
        }
    }
}

struct DistanceCase {
    std::string text;
    int16_t code;
    double miles;
};

TEST(LimitDistanceCheck, TakesDigitsAndPointsUpToFifteenCharacters) {
    // The empty text and a lone point count as 0, and a second point ends the number, so "1.2.3"
    // gives 1.2. Nine accented letters take 18 bytes in UTF-8, yet the fault is the letters and
    // not the length. Fifteen digits stay below 2^53, so a double holds them exactly.
    const std::vector<DistanceCase> cases = {
        {"3.1", LIMIT_NO_FAULT, 3.1},
        {"10", LIMIT_NO_FAULT, 10},
        {"", LIMIT_NO_FAULT, 0},
        {".", LIMIT_NO_FAULT, 0},
        {"1.2.3", LIMIT_NO_FAULT, 1.2},
        {"-1", LIMIT_NOT_NUMERIC, 0},
        {"1:30", LIMIT_NOT_NUMERIC, 0},
        {"1,5", LIMIT_NOT_NUMERIC, 0},
        {"123456789012345", LIMIT_NO_FAULT, 123456789012345.0},
        {"1234567890123456", LIMIT_TOO_LONG, 0},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", LIMIT_NOT_NUMERIC, 0},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        const LimitCheck check = CheckLimitDistance(c.text);
        EXPECT_EQ(check.code, c.code);
        if (c.code == LIMIT_NO_FAULT) {
            EXPECT_EQ(check.value, c.miles);
        }
    }
}

TEST(LimitMessages, EveryCodeHasTheMessageTheScreenShows) {
    EXPECT_EQ(LimitMessage(LIMIT_NO_FAULT), "");
    EXPECT_EQ(LimitMessage(LIMIT_NOT_NUMERIC), "value is not numeric.");
    EXPECT_EQ(LimitMessage(LIMIT_TOO_LONG), "value is > 15 digits.");
    EXPECT_EQ(LimitMessage(LIMIT_FRACTION_BEFORE_SECONDS), "only seconds may have a fraction.");
    EXPECT_EQ(LimitMessage(LIMIT_NOT_BELOW_MAXIMUM), "value must be < maximum.");
    EXPECT_EQ(LimitMessage(LIMIT_NOT_ABOVE_MINIMUM), "value must be > minimum.");
    EXPECT_EQ(LimitMessage(LIMIT_HOURS_ABOVE_24), "hours cannot be > 24.");
    EXPECT_EQ(LimitMessage(LIMIT_MINUTES_ABOVE_60), "minutes cannot be > 60.");
    EXPECT_EQ(LimitMessage(LIMIT_SECONDS_ABOVE_60), "seconds cannot be > 60.");
    EXPECT_EQ(LimitMessage(LIMIT_TOO_MANY_COLONS), "contains too many ':'s.");
    EXPECT_EQ(LimitMessage(LIMIT_TOO_LARGE), "value is too large.");
    // A code without a message gives the empty text, the same answer as no fault.
    EXPECT_EQ(LimitMessage(11), "");
}

// An even k is a minimum and an odd one a maximum; partner is the other end of the same pair.
struct OrderCase {
    size_t k;
    double value;
    double partner;
    LimitOrder order;
    int16_t code;
};

TEST(LimitOrderCheck, EqualTimesPassAndEqualDistancesDoNot) {
    // The code follows from k: 10.5 against an equal partner under Strict is not below the maximum
    // for k 2, and not above the minimum for k 3. Under MayBeEqual a value has to pass its partner
    // to be a fault, as 7000 does against a maximum of 6000.
    const std::vector<OrderCase> cases = {
        {0, 600, 6000, LimitOrder::MayBeEqual, LIMIT_NO_FAULT},
        {0, 6000, 6000, LimitOrder::MayBeEqual, LIMIT_NO_FAULT},
        {0, 7000, 6000, LimitOrder::MayBeEqual, LIMIT_NOT_BELOW_MAXIMUM},
        {1, 6000, 6000, LimitOrder::MayBeEqual, LIMIT_NO_FAULT},
        {1, 500, 600, LimitOrder::MayBeEqual, LIMIT_NOT_ABOVE_MINIMUM},
        {12, 90, 630, LimitOrder::MayBeEqual, LIMIT_NO_FAULT},
        {2, 1.5, 10.5, LimitOrder::Strict, LIMIT_NO_FAULT},
        {2, 10.5, 10.5, LimitOrder::Strict, LIMIT_NOT_BELOW_MAXIMUM},
        {3, 10.5, 10.5, LimitOrder::Strict, LIMIT_NOT_ABOVE_MINIMUM},
        {3, 11, 10.5, LimitOrder::Strict, LIMIT_NO_FAULT},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.k) + " value " + std::to_string(c.value));
        EXPECT_EQ(CheckLimitOrder(c.k, c.value, c.partner, c.order), c.code);
    }
}

TEST(LimitScales, TimeStepsAreWholeSecondsTruncated) {
    // The step is (6005 - 600) / 9 = 600.55, cut to 600, so the last entry is 600 + 9 * 600 = 6000
    // and falls short of the maximum given.
    EXPECT_EQ(TimeScaleFrom(600, 6005),
              (Scale<int32_t>{600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000}));
    EXPECT_EQ(TimeScaleFrom(630.5, 630.5),
              (Scale<int32_t>{630, 630, 630, 630, 630, 630, 630, 630, 630, 630}));
    // The widest scale a field accepts stays within 32 bits.
    const Scale<int32_t> widest = TimeScaleFrom(0, 2147483647);
    // 2147483647 / 9 is 238609294.1, cut to 238609294; nine such steps make 2147483646, one below
    // the maximum.
    EXPECT_EQ(widest[1], 238609294);
    EXPECT_EQ(widest[9], 2147483646);
}

TEST(LimitScales, DistanceStepsAreTruncatedToHundredths) {
    const Scale<double> scale = DistanceScaleFrom(1, 2);
    const Scale<double> expected = {1, 1.11, 1.22, 1.33, 1.44, 1.55, 1.66, 1.77, 1.88, 1.99};
    for (size_t i = 0; i < SCALE_STEP_COUNT; ++i) {
        // Sums of hundredths are not exact in binary, hence the tolerance.
        EXPECT_NEAR(scale[i], expected[i], 1e-12) << "step " << i;
    }
    // Here the step is (10.5 - 1.5) / 9 = 1, nothing is cut off, and the scale ends exactly on the
    // maximum.
    EXPECT_EQ(DistanceScaleFrom(1.5, 10.5)[9], 10.5);
}

// The texts the screen shows: each accepted again by its field with the value it was made from.
TEST(LimitTextsTest, AreAcceptedByTheirFieldsWithTheirValues) {
    const std::vector<std::tuple<double, LimitTimeKind, std::string>> times = {
        {90.0, LimitTimeKind::Pace, "1:30"},
        {86400.0, LimitTimeKind::Pace, "24:00:00"},
        {90060.0, LimitTimeKind::Pace, "24:60:60"},
        {86400.0, LimitTimeKind::Period, "1:00:00:00"},
    };
    // A stored pace beyond what the field takes is shown as the most it takes.
    EXPECT_EQ(LimitTimeText(100000.0, LimitTimeKind::Pace), "24:60:60");
    // 24:60:60 is 86400 + 3600 + 60 = 90060 seconds, so 90061 is the first whole second beyond it.
    EXPECT_EQ(LimitTimeText(90061.0, LimitTimeKind::Pace), "24:60:60");
    for (const auto& [seconds, kind, text] : times) {
        EXPECT_EQ(LimitTimeText(seconds, kind), text);
        const LimitCheck again = CheckLimitTime(text, kind);
        EXPECT_EQ(again.code, LIMIT_NO_FAULT) << text;
        EXPECT_EQ(again.value, seconds) << text;
    }
    // Texts are cut to the 15 characters the field takes, not rounded: 999999999999999.9 loses its
    // fraction instead of growing to 16 digits.
    const std::vector<std::pair<double, std::string>> distances = {
        {0.05, "0.05"},
        {0.00001, "0.00001"},
        {0.000012345678912, "0.0000123456789"},
        {1234.5, "1234.5"},
        {999999999999999.9, "999999999999999"},
    };
    for (const auto& [miles, text] : distances) {
        EXPECT_EQ(LimitDistanceText(miles), text);
        // The value is not compared here, because a text that was cut gives back slightly less
        // than it was made from.
        EXPECT_EQ(CheckLimitDistance(text).code, LIMIT_NO_FAULT) << text;
    }
}

} // namespace
