#include "platform/controls/TextLayout.h"

#include "platform/graphics/StockObjects.h"

#include <array>
#include <gtest/gtest.h>

namespace pb {
namespace {

TEST(CharBoundaries, StepOverWholeCharactersAndLineBreakPairs) {
    // "a", e-acute (2 bytes), euro sign (3 bytes), CR LF, "b".
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\r\nb";
    const std::array<size_t, 6> boundaries{0, 1, 3, 6, 8, 9};
    for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
        EXPECT_EQ(NextCharBoundary(text, boundaries[i]), boundaries[i + 1]) << i;
        EXPECT_EQ(PreviousCharBoundary(text, boundaries[i + 1]), boundaries[i]) << i;
    }
    EXPECT_EQ(NextCharBoundary(text, 9), 9u);
    EXPECT_EQ(PreviousCharBoundary(text, 0), 0u);
    EXPECT_EQ(SnapToCharBoundary(text, 2), 1u) << "inside e-acute";
    EXPECT_EQ(SnapToCharBoundary(text, 5), 3u) << "inside the euro sign";
    EXPECT_EQ(SnapToCharBoundary(text, 7), 6u) << "between CR and LF";
    EXPECT_EQ(SnapToCharBoundary(text, 40), 9u);
}

TEST(CharBoundaries, StrayBytesAreCharactersOfTheirOwn) {
    const std::string text = "a\x80\x80z\xE2";
    EXPECT_EQ(NextCharBoundary(text, 1), 2u);
    EXPECT_EQ(PreviousCharBoundary(text, 3), 2u);
    EXPECT_EQ(PreviousCharBoundary(text, 5), 4u) << "a lead byte cut off at the end";
}

// The caret steps over what the drawing shows as one replacement character: one byte each.
TEST(CharBoundaries, MalformedSequencesAreStepsOfOneByte) {
    const std::string overlong = "\xC0\xAF";
    EXPECT_EQ(NextCharBoundary(overlong, 0), 1u);
    EXPECT_EQ(PreviousCharBoundary(overlong, 2), 1u);
    const std::string surrogate = "x\xED\xA0\x80";
    EXPECT_EQ(NextCharBoundary(surrogate, 1), 2u);
    EXPECT_EQ(PreviousCharBoundary(surrogate, 4), 3u);
    EXPECT_EQ(SnapToCharBoundary(surrogate, 3), 3u);
    const std::string cutShort = "\xE2\x82z";
    EXPECT_EQ(NextCharBoundary(cutShort, 0), 1u);
    EXPECT_EQ(SnapToCharBoundary(cutShort, 1), 1u);
}

TEST(TabStopsTest, DialogUnitsBecomeThreePixelsEachAndRepeatEveryThirtyTwoUnits) {
    const TabStops defaults;
    EXPECT_EQ(defaults.NextStop(0), 96);
    EXPECT_EQ(defaults.NextStop(95), 96);
    EXPECT_EQ(defaults.NextStop(96), 192);

    const std::array<int32_t, 2> narrow{2, 3};
    const TabStops given = TabStops::FromDialogUnits(narrow);
    EXPECT_EQ(given.NextStop(0), 6);
    EXPECT_EQ(given.NextStop(6), 9);
    EXPECT_EQ(given.NextStop(9), 96) << "past the given stops, the default ones";
    EXPECT_EQ(given.NextStop(150), 192);

    const std::array<int32_t, 1> single{10};
    const TabStops repeating = TabStops::FromDialogUnits(single);
    EXPECT_EQ(repeating.NextStop(0), 30);
    EXPECT_EQ(repeating.NextStop(31), 60);

    const std::array<int32_t, 3> disordered{8, 4, 12};
    EXPECT_EQ(TabStops::FromDialogUnits(disordered).Stops(), (std::vector<int32_t>{24, 36}));
}

class MeasuredText : public ::testing::Test {
  protected:
    void SetUp() override {
        if (measure_.Width("x") == 0) {
            GTEST_SKIP() << "no font could be loaded";
        }
    }
    TextMeasure measure_{Font{}};
};

TEST_F(MeasuredText, TabbedWidthJumpsToTheStops) {
    const std::array<int32_t, 2> narrow{2, 3};
    const TabStops stops = TabStops::FromDialogUnits(narrow);
    const int32_t date = measure_.Width("March  5, 1992");
    ASSERT_GT(date, 9);
    const int32_t column = (date / 96 + 1) * 96;
    EXPECT_EQ(TabbedTextWidth(measure_, "March  5, 1992\t3", stops), column + measure_.Width("3"));
    EXPECT_EQ(TabbedTextWidth(measure_, "\tx", stops), 6 + measure_.Width("x"));
    EXPECT_EQ(TabbedTextWidth(measure_, "\t\tx", stops), 9 + measure_.Width("x"));
}

TEST_F(MeasuredText, PositionAtPicksTheNearestBoundary) {
    const int32_t h = measure_.Width("h");
    const int32_t he = measure_.Width("he");
    EXPECT_EQ(measure_.PositionAt("hello", -5), 0u);
    EXPECT_EQ(measure_.PositionAt("hello", h), 1u);
    EXPECT_EQ(measure_.PositionAt("hello", he - 1), 2u);
    EXPECT_EQ(measure_.PositionAt("hello", 10000), 5u);
}

TEST_F(MeasuredText, WrapBreaksAfterBlanksAtLineBreaksAndInsideLongWords) {
    const std::string text = "one two three";
    const int32_t width = measure_.Width("one two ") + 1;
    EXPECT_EQ(WrapText(text, width, measure_), (std::vector<TextLine>{{0, 8, 8}, {8, 13, 13}}));

    EXPECT_EQ(WrapText("ab\ncd\r\n", 1000, measure_),
              (std::vector<TextLine>{{0, 2, 3}, {3, 5, 7}, {7, 7, 7}}));

    const int32_t threeLetters = measure_.Width("abc");
    const std::vector<TextLine> word = WrapText("abcdefg", threeLetters, measure_);
    ASSERT_EQ(word.size(), 3u);
    EXPECT_EQ(word[0], (TextLine{0, 3, 3}));
    EXPECT_EQ(word[2], (TextLine{6, 7, 7}));

    EXPECT_EQ(WrapText("", 100, measure_), (std::vector<TextLine>{{0, 0, 0}}));
    EXPECT_EQ(WrapText("x", 0, measure_), (std::vector<TextLine>{{0, 1, 1}}))
        << "a line too narrow for one character still holds one";
}

TEST_F(MeasuredText, AWrappedPositionBelongsToTheLineItStarts) {
    const std::vector<TextLine> lines{{0, 4, 4}, {4, 8, 9}, {9, 12, 12}};
    EXPECT_EQ(LineOfPosition(lines, 3), 0u);
    EXPECT_EQ(LineOfPosition(lines, 4), 1u) << "soft wrap";
    EXPECT_EQ(LineOfPosition(lines, 8), 1u) << "before a line break";
    EXPECT_EQ(LineOfPosition(lines, 12), 2u);
}

} // namespace
} // namespace pb
