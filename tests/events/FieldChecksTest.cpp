/*
 * Checks how the event entry form judges the text of a field: the flag it sets, the message it
 * draws and what is left on screen once the text is corrected. The first group drives
 * CheckChangedField through a bare dialog, one text per test; the later tests open the entry
 * screen itself and read pixels, recorded drawing and the focus. The flags are globals that
 * outlive a test, and the driver's recording accumulates, so the first fixture resets the flags,
 * and a recording is cleared just before the change under test.
 */
#include "tests/events/EventFixture.h"
#include "tests/platform/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eventtest {
namespace {

// The name becomes part of the googletest name, so it must be unique in the list and hold only
// letters, digits and underscores.
struct CheckCase {
    const char* name;
    int32_t field;
    std::string text;
    std::string message; // empty: accepted
};

// Reads the global at the moment of the call, so call it after the change has been processed. A
// field without a case of its own is judged by the description's flag; give a new field its own
// case.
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

// Expected origin of the message text, in the dialog's own coordinates. These are literals, so
// moving a message on the form means changing them here too.
pb::Point MessagePlaceOf(int32_t field) {
    switch (field) {
    case PBKDLG03_MINUTES:
        return {135, 25};
    case PBKDLG03_SECONDS:
        return {354, 25};
    case PBKDLG03_DISTANCE:
        return {105, 151};
    case PBKDLG03_NAME:
        return {135, 88};
    default:
        return {135, 215};
    }
}

constexpr EventFieldIds ENTRY_FIELDS{.minutes = PBKDLG03_MINUTES,
                                     .seconds = PBKDLG03_SECONDS,
                                     .distance = PBKDLG03_DISTANCE,
                                     .name = PBKDLG03_NAME,
                                     .description = PBKDLG03_DESCRIPTION,
                                     .kilometres = PBKDLG03_KILOMETRES};

// The checks need no program: fresh flags and the entry screen's template, whose procedure runs
// the check of the field whose text changed, as the entry screen's does.
class FieldCheckTest : public pb::testing::WindowTest,
                       public ::testing::WithParamInterface<CheckCase> {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Reset before the dialog exists, so that no flag from the previous case can be mistaken
        // for the result of this one.
        Fields = {};
        pb::PlatformResult<pb::WindowId> created = pb::CreateDialogFromTemplate(
            PBKDLG03_DIALOG(), mainWindow,
            [](pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
               pb::LParam lParam) -> pb::LResult {
                // The control's id fills wParam and the notification code sits in the high word of
                // lParam. This is the 16-bit Windows packing; Win32 puts the code in the high word
                // of wParam.
                if (message == pb::WM_COMMAND && pb::HiWord(lParam) == pb::EN_CHANGE) {
                    CheckChangedField(dialog, ENTRY_FIELDS, static_cast<int32_t>(wParam));
                    return 1;
                }
                return message == pb::WM_INITDIALOG ? 1 : 0;
            });
        // A fatal failure here makes googletest skip the test body but still run TearDown, with
        // screen still NO_WINDOW.
        ASSERT_TRUE(created.IsOk()) << created.Error().message;
        screen = created.Value();
        driver.RunUntilIdle();
    }

    void TearDown() override {
        pb::DestroyWindow(screen);
        WindowTest::TearDown();
    }

    pb::WindowId screen = pb::NO_WINDOW;
};

TEST_P(FieldCheckTest, SetsTheFlagAndDrawsTheMessageWhiteOnRedAboveTheField) {
    const CheckCase& c = GetParam();
    // Drops what opening the dialog drew. An accepted text is proved by finding no text output at
    // all, so earlier drawing would spoil that check.
    driver.ClearRecording();
    ASSERT_TRUE(pb::SetDialogItemText(screen, c.field, c.text));
    driver.RunUntilIdle();
    EXPECT_EQ(FlagOf(c.field), c.message.empty() ? FIELD_VALID : FIELD_INVALID);
    const pb::DrawRecording& drawn = driver.RecordingOf(screen);
    if (c.message.empty()) {
        EXPECT_TRUE(drawn.Find(pb::DrawOp::TextOut).empty());
        return;
    }
    const auto texts = drawn.FindText(c.message);
    // Fatal, because the lines below read the first match.
    ASSERT_EQ(texts.size(), 1u) << "messages drawn: " << ::testing::PrintToString(drawn.Texts());
    EXPECT_EQ(texts[0]->points.at(0), MessagePlaceOf(c.field));
    EXPECT_EQ(texts[0]->textColor, pb::WHITE);
    EXPECT_EQ(texts[0]->backgroundColor, (pb::Rgb{255, 0, 0}));
}

// Digits only, so nothing but the length, one over the limit of ten, can cause the rejection.
const std::string ELEVEN = "12345678901";

// The cases also fix which message wins. Length comes first: "abc:::::::x" has 11 characters and
// is reported as too long, not as non-numeric. Otherwise the first fault from the left counts: in
// "1:2:3:x" the third colon precedes the letter, while "x:1:2:3" starts with one. A single comma
// in an otherwise numeric text gets the corrected number as a hint; a second comma or a letter
// turns that into the non-numeric message. Names are measured in characters, so ten accented
// letters pass although they take more bytes.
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
        CheckCase{"DecimalCommaDistance", PBKDLG03_DISTANCE, "4,5", "Use a point: 4.5"},
        CheckCase{"DecimalCommaSeconds", PBKDLG03_SECONDS, "30,25", "Use a point: 30.25"},
        CheckCase{"DecimalCommaMinutes", PBKDLG03_MINUTES, "1:05,5", "Use a point: 1:05.5"},
        CheckCase{"TwoCommas", PBKDLG03_DISTANCE, "4,5,6", "Distance is not numeric."},
        CheckCase{"CommaAndLetter", PBKDLG03_DISTANCE, "4,5x", "Distance is not numeric."},
        CheckCase{"TenCharacterName", PBKDLG03_NAME, "Park loop!", ""},
        CheckCase{"TenAccentedName", PBKDLG03_NAME, "éééééééééé", ""},
        CheckCase{"ElevenCharacterName", PBKDLG03_NAME, "Park loop!!", "Name > 10 characters."},
        CheckCase{"FullDescription", PBKDLG03_DESCRIPTION, std::string(250, 'd'), ""},
        CheckCase{"LongDescription", PBKDLG03_DESCRIPTION, std::string(251, 'd'),
                  "Description cannot exceed 250 characters."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using FieldMessageTest = EventScreenTest;

TEST_F(FieldMessageTest, NoMessageOfTheEntryScreenLiesUnderAControl) {
    OpenEventEntry();
    // "1234567,89" is exactly ten characters, the longest text that still gets the decimal hint,
    // so it tests the widest form of that message.
    ExpectMessagesClearOfControls(
        {{PBKDLG03_MINUTES, "1:2:3:4", MINUTES_BAD_FORMAT},
         {PBKDLG03_SECONDS, "x", SECONDS_NOT_NUMERIC},
         {PBKDLG03_NAME, "Park loop!!", NAME_TOO_LONG},
         {PBKDLG03_DISTANCE, "x", DISTANCE_NOT_NUMERIC},
         {PBKDLG03_DISTANCE, "1234567,89", "Use a point: 1234567.89"},
         {PBKDLG03_DESCRIPTION, std::string(251, 'd'), DESCRIPTION_TOO_LONG}});
}

// Counts pure red pixels from from.x up to but not including to, in main window coordinates. White
// text pixels do not count, so callers test for some red or none, not for a full width.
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
    // Works out to (415, 69): 220 pixels into the message and 8 below its top.
    const pb::Point tail{60 + 135 + 220, 36 + 25 + 8};
    // Red must be found in both the tail and the front first; otherwise the final zero could
    // merely mean that the row misses the message.
    ASSERT_GT(RedPixelsInRow(driver, tail, 60 + 135 + 330), 0);
    ASSERT_GT(RedPixelsInRow(driver, {60 + 140, tail.y}, 60 + 135 + 200), 0);
    SetField(PBKDLG03_MINUTES, "45");
    EXPECT_EQ(MinutesValid, FIELD_VALID);
    // Spans 190 to 535, a little beyond both ranges probed above, so leftovers at either edge are
    // caught.
    EXPECT_EQ(RedPixelsInRow(driver, {60 + 130, tail.y}, 60 + 135 + 340), 0);
}

// Copies the area row by row, right and bottom edges excluded. Two results are comparable only
// when taken from the same area.
std::vector<std::optional<pb::Rgb>> PixelsIn(const pb::headless::HeadlessDriver& driver,
                                             const pb::Rect& area) {
    std::vector<std::optional<pb::Rgb>> pixels;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            pixels.push_back(driver.PixelAt(MainWindow, {x, y}));
        }
    }
    return pixels;
}

struct CorrectionOrder {
    const char* name;
    int32_t first;
    int32_t second;
};

class MessageCorrectionTest : public EventScreenTest,
                              public ::testing::WithParamInterface<CorrectionOrder> {};

// Both messages stand on one row above the fields: the Minutes format message reaches into the
// Seconds one, and the Seconds strip crosses the group box's right border. The row is compared
// with itself as each message alone left it, and as it was before any message.
TEST_P(MessageCorrectionTest, ClearingOneMessageRestoresWhatLayUnderItAndKeepsTheOther) {
    OpenEventEntry();
    // Covers x 180 to 612 and y 61 to 78 of the main window.
    const pb::Rect messageRow{60 + 120, 36 + 25, 60 + 552, 36 + 42};
    const std::vector<std::optional<pb::Rgb>> untouched = PixelsIn(driver, messageRow);
    const std::map<int32_t, std::string> wrong = {{PBKDLG03_MINUTES, "1:2:3:4"},
                                                  {PBKDLG03_SECONDS, "3:15"}};
    std::map<int32_t, std::vector<std::optional<pb::Rgb>>> alone;
    for (const auto& [field, text] : wrong) {
        SetField(field, text);
        alone[field] = PixelsIn(driver, messageRow);
        SetField(field, "");
        // Fatal, since the comparisons below rely on each message clearing completely when it
        // stands alone.
        ASSERT_EQ(PixelsIn(driver, messageRow), untouched);
    }
    // The messages go up in the same order in both cases; only the order of correction varies.
    SetField(PBKDLG03_MINUTES, wrong.at(PBKDLG03_MINUTES));
    SetField(PBKDLG03_SECONDS, wrong.at(PBKDLG03_SECONDS));
    const CorrectionOrder& order = GetParam();
    SetField(order.first, "15");
    // With MinutesFirst, Minutes now holds "15", and the row must equal the picture taken when
    // only Seconds held "3:15".
    EXPECT_EQ(PixelsIn(driver, messageRow), alone.at(order.second))
        << "the message still standing lost part of its text";
    SetField(order.second, "15");
    EXPECT_EQ(PixelsIn(driver, messageRow), untouched)
        << "the strips left a gap in what lay under them";
    EXPECT_EQ(MinutesValid, FIELD_VALID);
    EXPECT_EQ(SecondsValid, FIELD_VALID);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MessageCorrectionTest,
    ::testing::Values(CorrectionOrder{"MinutesFirst", PBKDLG03_MINUTES, PBKDLG03_SECONDS},
                      CorrectionOrder{"SecondsFirst", PBKDLG03_SECONDS, PBKDLG03_MINUTES}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The banner stands over the Description field; a Description message cleared above it leaves it.
TEST_F(FieldMessageTest, ClearingAMessageDrawsTheStandingBannerAgain) {
    OpenEventEntry();
    SetField(PBKDLG03_MINUTES, "4x");
    // Enter while Minutes is rejected brings up the banner.
    Press(pb::VK_RETURN);
    SetField(PBKDLG03_DESCRIPTION, std::string(251, 'd'));
    // Only what the correction itself redraws may count, as both texts were already drawn before.
    // Exactly one drawing of each is expected, so a missing and a repeated redraw both fail.
    driver.ClearRecording();
    SetField(PBKDLG03_DESCRIPTION, "short");
    EXPECT_EQ(driver.RecordingOf(ActiveScreen).FindText(INVALID_INPUT_BANNER).size(), 1u);
    EXPECT_EQ(driver.RecordingOf(ActiveScreen).FindText("Minutes is not numeric.").size(), 1u);
}

TEST_F(FieldMessageTest, ARejectedNumberTakesTheCaretWhileALongNameLeavesIt) {
    OpenEventEntry();
    // Establishes the starting focus, so that the next check shows that neither setting the name
    // nor its rejection moved it.
    ASSERT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES));
    SetField(PBKDLG03_NAME, "Park loop!!");
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_MINUTES));
    SetField(PBKDLG03_DISTANCE, "3:15");
    EXPECT_EQ(pb::GetFocus(), Item(PBKDLG03_DISTANCE));
}

} // namespace
} // namespace eventtest
