#include "calendar/NumberText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct NumberCase {
    double value;
    int32_t significantDigits;
    const char* text;
};

TEST(NumberText, WritesTheKnownNumbers) {
    const NumberCase cases[] = {
        {3, 11, "3"},
        {3.10, 11, "3.1"},
        {26.2, 11, "26.2"},
        {0.5, 11, "0.5"},
        {1.0 / 3.0, 11, "0.33333333333"},
        {0.05, 11, "5.e-002"},
        {0, 11, "0"},
        {-0.0, 11, "0"},
        {123456789012, 11, "1.2345678901e+011"},
        {45.5, 10, "45.5"},
        {10, 10, "10"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(NumberText(c.value, c.significantDigits), c.text) << c.value;
    }
}

TEST(NumberText, RoundsHalfAwayFromZeroAndMovesToExponentsAtTheEdges) {
    const NumberCase cases[] = {
        {-2.5, 1, "-3"},
        {2.5, 1, "3"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {0.099999999999, 3, "0.1"},
        {0.0999, 3, "9.99e-002"},
        {99999999999.5, 11, "1.e+011"},
        {99999999999.4, 11, "99999999999"},
        {-1234.5678, 6, "-1234.57"},
        {7, 0, "7"},
        {-1e-300, 11, "-1.e-300"},
        // Decimal ties that no double holds: the stored value lies just below or just above.
        {0.15, 1, "0.1"},
        {0.45, 1, "0.5"},
        {2.675, 3, "2.67"},
        {1.005, 3, "1"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(NumberText(c.value, c.significantDigits), c.text) << c.value;
    }
}

TEST(NumberText, WritesTheExtremesOfTheRealsWhole) {
    EXPECT_EQ(NumberText(std::numeric_limits<double>::max(), 11), "1.7976931349e+308");
    EXPECT_EQ(NumberText(std::numeric_limits<double>::denorm_min(), 8), "4.9406565e-324");
    EXPECT_EQ(NumberText(-std::numeric_limits<double>::max(), 3), "-1.8e+308");
    EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity(), 11), "inf");
}

TEST(LeadingNumberTest, TakesTheDigitsAndOnePointAfterLeadingBlanks) {
    EXPECT_EQ(LeadingNumber(""), 0.0);
    EXPECT_EQ(LeadingNumber("  45"), 45.0);
    EXPECT_EQ(LeadingNumber("1 5"), 1.0);
    EXPECT_EQ(LeadingNumber("1.2.3"), 1.2);
    EXPECT_EQ(LeadingNumber(".5"), 0.5);
    EXPECT_EQ(LeadingNumber("."), 0.0);
    EXPECT_EQ(LeadingNumber("x1"), 0.0);
}

} // namespace
