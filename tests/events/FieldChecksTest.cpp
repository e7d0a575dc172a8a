#include "tests/events/EventFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace eventtest {
namespace {

struct CheckCase {
    const char* name;
    int32_t field;
    std::string text;
    std::string message; // empty: accepted
};

int32_t FlagOf(int32_t field) {
    switch (field) {
    case PBKDLG03_MINUTES:
        return MinutesValid;
    case PBKDLG03_SECONDS:
        return SecondsValid;
    case PBKDLG03_DISTANCE:
        return DistanceValid;
    case PBKDLG03_NAME:
        return NameValid;
    default:
        return DescriptionValid;
    }
}

pb::Point MessagePlaceOf(int32_t field) {
    switch (field) {
    case PBKDLG03_MINUTES:
        return {135, 25};
    case PBKDLG03_SECONDS:
        return {354, 25};
    case PBKDLG03_DISTANCE:
        return {135, 151};
    case PBKDLG03_NAME:
        return {135, 88};
    default:
        return {135, 214};
    }
}

class FieldCheckTest : public EventScreenTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FieldCheckTest, SetsTheFlagAndDrawsTheMessageWhiteOnRedAboveTheField) {
    OpenEventEntry();
    const CheckCase& c = GetParam();
    driver.ClearRecording();
    SetField(c.field, c.text);
    EXPECT_EQ(FlagOf(c.field), c.message.empty() ? FIELD_VALID : FIELD_INVALID);
    const pb::DrawRecording& drawn = driver.RecordingOf(ActiveScreen);
    if (c.message.empty()) {
        EXPECT_TRUE(drawn.Find(pb::DrawOp::TextOut).empty());
        return;
    }
    const auto texts = drawn.FindText(c.message);
    ASSERT_EQ(texts.size(), 1u) << "messages drawn: " << ::testing::PrintToString(drawn.Texts());
    EXPECT_EQ(texts[0]->points.at(0), MessagePlaceOf(c.field));
    EXPECT_EQ(texts[0]->textColor, pb::WHITE);
    EXPECT_EQ(texts[0]->backgroundColor, (pb::Rgb{255, 0, 0}));
}

const std::string ELEVEN = "12345678901";

INSTANTIATE_TEST_SUITE_P(
    Texts, FieldCheckTest,
    ::testing::Values(
        CheckCase{"EmptyMinutes", PBKDLG03_MINUTES, "", ""},
        CheckCase{"HoursMinutes", PBKDLG03_MINUTES, "12:30", ""},
        CheckCase{"DaysHoursMinutes", PBKDLG03_MINUTES, "1:02:30", ""},
        CheckCase{"NoRangeCheck", PBKDLG03_MINUTES, "1:99:99", ""},
        CheckCase{"BlanksAndPoints", PBKDLG03_MINUTES, " 1.5 ", ""},
        CheckCase{"TenDigits", PBKDLG03_MINUTES, "9999999999", ""},
        CheckCase{"ThreeColons", PBKDLG03_MINUTES, "1:2:3:4",
                  "Invalid time, must be in dd:hh:mm format."},
        CheckCase{"ColonsBeforeALetter", PBKDLG03_MINUTES, "1:2:3:x",
                  "Invalid time, must be in dd:hh:mm format."},
        CheckCase{"LetterFirst", PBKDLG03_MINUTES, "x:1:2:3", "Minutes is not numeric."},
        CheckCase{"ElevenLetters", PBKDLG03_MINUTES, "abc:::::::x", "Minutes > 10 digits."},
        CheckCase{"ElevenMinutes", PBKDLG03_MINUTES, ELEVEN, "Minutes > 10 digits."},
        CheckCase{"SecondsWithColon", PBKDLG03_SECONDS, "3:15", "Seconds is not numeric."},
        CheckCase{"SecondsBlankAndPoints", PBKDLG03_SECONDS, "1.2.3 4", ""},
        CheckCase{"ElevenSeconds", PBKDLG03_SECONDS, ELEVEN, "Seconds > 10 digits."},
        CheckCase{"DistanceWithColon", PBKDLG03_DISTANCE, "3:15", "Distance is not numeric."},
        CheckCase{"DistanceBlank", PBKDLG03_DISTANCE, "1 2", ""},
        CheckCase{"ElevenDistance", PBKDLG03_DISTANCE, ELEVEN, "Distance > 10 digits."},
        CheckCase{"TenCharacterName", PBKDLG03_NAME, "Park loop!", ""},
        CheckCase{"TenAccentedName", PBKDLG03_NAME, "éééééééééé", ""},
        CheckCase{"ElevenCharacterName", PBKDLG03_NAME, "Park loop!!", "Name > 10 characters."},
        CheckCase{"FullDescription", PBKDLG03_DESCRIPTION, std::string(250, 'd'), ""},
        CheckCase{"LongDescription", PBKDLG03_DESCRIPTION, std::string(251, 'd'),
                  "Description cannot exceed 250 characters."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using FieldMessageTest = EventScreenTest;

int32_t RedPixelsInRow(const pb::headless::HeadlessDriver& driver, pb::Point from, int32_t to) {
    int32_t red = 0;
    for (int32_t x = from.x; x < to; ++x) {
        red += driver.PixelAt(MainWindow, {x, from.y}) == pb::Rgb{255, 0, 0} ? 1 : 0;
    }
    return red;
}

// The entry screen lies at (60, 36) in the main window's client area; the Minutes message at
// (135, 25) of the screen. The format message is wider than the 40 blanks that used to clear
// it, so its tail is where a stale message would stay.
TEST_F(FieldMessageTest, CorrectingAFieldClearsTheWholeMessage) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "1:2:3:4");
    const pb::Point tail{60 + 135 + 220, 36 + 25 + 8};
    ASSERT_GT(RedPixelsInRow(driver, tail, 60 + 135 + 330), 0);
    ASSERT_GT(RedPixelsInRow(driver, {60 + 140, tail.y}, 60 + 135 + 200), 0);
    SetField(PBKDLG03_MINUTES, "45");
    EXPECT_EQ(MinutesValid, FIELD_VALID);
    EXPECT_EQ(RedPixelsInRow(driver, {60 + 130, tail.y}, 60 + 135 + 340), 0);
}

TEST_F(FieldMessageTest, ARejectedNumberTakesTheCaretWhileALongNameLeavesIt) {
    OpenEventEntry();
    ASSERT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES));
    SetField(PBKDLG03_NAME, "Park loop!!");
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES));
    SetField(PBKDLG03_DISTANCE, "3:15");
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_DISTANCE));
}

} // namespace
} // namespace eventtest
