#include "platform/graphics/Bitmap.h"
#include "platform/help/HelpViewer.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG12.h"
#include "screenkit/ScreenText.h"
#include "tests/shell/ProgramFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shelltest {
namespace {

constexpr pb::Rgb NAVY{0, 0, 128};
constexpr pb::Rgb DARK_NAVY{0, 0, 96};
constexpr std::string_view BANNER = " Pace Book for Windows ";
constexpr std::string_view FIRST_DESCRIPTION_LINE =
    "Pace Book is designed for people to record and review their";
constexpr std::string_view LIABILITY_HEADING = "Limitation of Liability";

struct ExpectedText {
    std::string text;
    pb::Point at;
    pb::FontRequest font;
    pb::Rgb textColor;
    pb::Rgb backgroundColor;
};

const std::vector<ExpectedText> BANNER_TEXTS = {
    {std::string(BANNER), {300, 76}, RomanFont(30, 18, 700), pb::WHITE, DARK_NAVY},
    {"Created using PARADOX ENGINE", {300, 144}, RomanFont(14, 6, 550), pb::WHITE, DARK_NAVY},
};
const std::vector<ExpectedText> DESCRIPTION_TEXTS = {
    {std::string(FIRST_DESCRIPTION_LINE), {300, 210}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
    {"jogging statistics.", {300, 228}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
};
const std::vector<ExpectedText> LIABILITY_TEXTS = {
    {std::string(LIABILITY_HEADING), {300, 192}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
    {"", {300, 210}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
    {"", {300, 228}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
    {"", {300, 246}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
    {"", {300, 264}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
    {"", {300, 282}, RomanFont(16, 8, 600), pb::BLACK, pb::WHITE},
};

std::vector<const pb::DrawOperation*> TextsDrawn(const pb::DrawRecording& recording) {
    return recording.Find(pb::DrawOp::TextOut);
}

void ExpectTexts(const std::vector<const pb::DrawOperation*>& drawn,
                 const std::vector<ExpectedText>& expected) {
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i) + " \"" + expected[i].text + "\"");
        const pb::DrawOperation& op = *drawn[i];
        EXPECT_EQ(op.text, expected[i].text);
        ASSERT_FALSE(op.points.empty());
        EXPECT_EQ(op.points[0], expected[i].at);
        EXPECT_EQ(op.font, expected[i].font);
        EXPECT_EQ(op.textColor, expected[i].textColor);
        EXPECT_EQ(op.backgroundColor, expected[i].backgroundColor);
        EXPECT_EQ(op.backgroundMode, pb::BackgroundMode::Opaque);
        EXPECT_EQ(op.textAlign,
                  (pb::TextAlign{pb::HorizontalAlign::Centre, pb::VerticalAlign::Top}));
    }
}

std::vector<ExpectedText> Joined(std::vector<ExpectedText> first,
                                 const std::vector<ExpectedText>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

using NoticeTest = ProgramTest;

TEST_F(NoticeTest, OpensOnTheDescriptionPageDrawnOnTheMainWindow) {
    Start();
    EXPECT_TRUE(IsShown(PBKDLG12_HELP, "Help"));
    EXPECT_EQ(NoticePage, 0);
    ExpectTexts(TextsDrawn(driver.RecordingOf(MainWindow)),
                Joined(BANNER_TEXTS, DESCRIPTION_TEXTS));
}

TEST_F(NoticeTest, NavyPanelSitsInAFrameOfTheSizeBoxPattern) {
    Start();
    const pb::GraphicsResult<pb::Bitmap> grip = pb::LoadSystemBitmap(pb::SIZE_BOX_BITMAP);
    ASSERT_TRUE(grip.IsOk());
    // The border between the frame's outer edge (32, 40) and the panel (40, 49): the pattern
    // is aligned to the window's corner, 0 bits black and 1 bits light grey.
    for (int32_t y = 40; y < 185; ++y) {
        for (int32_t x = 32; x < 569; ++x) {
            const bool isPanel = x >= 40 && x < 561 && y >= 49 && y < 176;
            if (isPanel) {
                continue;
            }
            const pb::Rgb expected = grip.Value().IsSet(x, y) ? pb::LIGHT_GREY : pb::BLACK;
            ASSERT_EQ(WholePixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(WholePixel(40, 49), NAVY);
    EXPECT_EQ(WholePixel(560, 175), NAVY);
    EXPECT_EQ(WholePixel(100, 60), NAVY);
    for (pb::Point outside : {pb::Point{31, 40}, pb::Point{569, 40}, pb::Point{32, 185}}) {
        EXPECT_EQ(WholePixel(outside.x, outside.y), pb::WHITE) << outside.x << ", " << outside.y;
    }
}

TEST_F(NoticeTest, BannerShowsWhiteLettersOnItsDarkNavyBox) {
    Start();
    int32_t white = 0;
    int32_t darkNavy = 0;
    for (int32_t y = 76; y < 106; ++y) {
        for (int32_t x = 150; x < 450; ++x) {
            const pb::Rgb pixel = WholePixel(x, y).value_or(pb::BLACK);
            white += pixel == pb::WHITE ? 1 : 0;
            darkNavy += pixel == DARK_NAVY ? 1 : 0;
        }
    }
    EXPECT_GT(white, 200);
    EXPECT_GT(darkNavy, 2000);
}

TEST_F(NoticeTest, AcceptTurnsToTheLiabilityPageKeepingTheBanner) {
    Start();
    driver.ClearRecording();
    Press(pb::VK_RETURN);
    EXPECT_EQ(NoticePage, 1);
    EXPECT_TRUE(IsShown(PBKDLG12_HELP, "Help"));
    EXPECT_EQ(RepaintState, Repaint::AtNext);
    ExpectTexts(TextsDrawn(driver.RecordingOf(MainWindow)), LIABILITY_TEXTS);
    // The description lines are gone; the five empty lines leave their area white.
    for (int32_t y = 208; y < 300; ++y) {
        for (int32_t x = 10; x < 600; ++x) {
            ASSERT_EQ(WholePixel(x, y), pb::WHITE) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(WholePixel(100, 60), NAVY);
}

TEST_F(NoticeTest, SecondAcceptClosesTheNoticeBeforeTheMainMenuOpens) {
    Start();
    const pb::WindowId notice = ActiveScreen;
    std::optional<bool> isNoticeThere;
    onMessage = [&](const pb::Message& message) {
        if (message.window == MainWindow && message.message == pb::WM_COMMAND &&
            message.wParam == SCREEN_MAIN_MENU) {
            isNoticeThere = pb::IsWindow(notice);
        }
    };
    Press(pb::VK_RETURN);
    Press(pb::VK_RETURN);
    ASSERT_TRUE(isNoticeThere.has_value());
    EXPECT_FALSE(*isNoticeThere);
    EXPECT_TRUE(IsShown(PBKDLG01_ADD_EVENT, "Add Event"));
    EXPECT_EQ(WholePixel(100, 60), pb::WHITE);
}

struct CancelCase {
    const char* name;
    bool isOnLiabilityPage;
    bool usesEscape;
};

class NoticeCancelTest : public ProgramTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(NoticeCancelTest, EndsTheProgramWithoutTheMainMenu) {
    Start();
    if (GetParam().isOnLiabilityPage) {
        Press(pb::VK_RETURN);
    }
    bool isMenuAsked = false;
    onMessage = [&](const pb::Message& message) {
        isMenuAsked = isMenuAsked ||
                      (message.message == pb::WM_COMMAND && message.wParam == SCREEN_MAIN_MENU);
    };
    const pb::WindowId main = MainWindow;
    if (GetParam().usesEscape) {
        Press(pb::VK_ESCAPE);
    } else {
        ASSERT_TRUE(driver.ClickControl(ActiveScreen, PBKDLG12_CANCEL));
        driver.RunUntilIdle();
    }
    EXPECT_EQ(driver.QuitCode(), 0);
    EXPECT_FALSE(pb::IsWindow(main));
    EXPECT_FALSE(isMenuAsked);
    EXPECT_EQ(ActiveScreen, pb::NO_WINDOW);
}

INSTANTIATE_TEST_SUITE_P(EitherPage, NoticeCancelTest,
                         ::testing::Values(CancelCase{"EscapeOnDescription", false, true},
                                           CancelCase{"CancelOnDescription", false, false},
                                           CancelCase{"CancelOnLiability", true, false},
                                           CancelCase{"EscapeOnLiability", true, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(NoticeTest, FirstPaintAfterOpeningPassesAndTheSecondRedrawsThePage) {
    Start();
    // Start-up showed the window, so its first paint has come and gone.
    EXPECT_EQ(repaintRequests, 0);
    EXPECT_EQ(RepaintState, Repaint::AtNext);
    EXPECT_EQ(TimesDrawn(BANNER), 1u);

    Expose();
    EXPECT_EQ(repaintRequests, 1);
    EXPECT_EQ(TimesDrawn(BANNER), 2u);
    EXPECT_EQ(TimesDrawn(FIRST_DESCRIPTION_LINE), 2u);
    // The redraw opens the protocol again: one paint passes, the next asks.
    EXPECT_EQ(RepaintState, Repaint::AfterNext);
    Expose();
    EXPECT_EQ(repaintRequests, 1);
    Expose();
    EXPECT_EQ(repaintRequests, 2);
}

TEST_F(NoticeTest, HelpShowsTheIndexAndTheCurrentPageIsRedrawnAfterwards) {
    fs::copy_file(PACEBOOK_HELP_SOURCE, directory.Path() / "pacebook.hlp");
    Start();
    Press(pb::VK_RETURN);
    Press(pb::VK_F1);
    const pb::WindowId viewer = pb::FindHelpViewer();
    ASSERT_NE(viewer, pb::NO_WINDOW);
    EXPECT_EQ(pb::GetWindowText(viewer), "Pace Book Help - Index");
    EXPECT_EQ(RepaintState, Repaint::AtNext);

    driver.ClearRecording();
    ASSERT_TRUE(pb::CloseHelpViewer());
    driver.RunUntilIdle();
    Expose();
    EXPECT_EQ(TimesDrawn(LIABILITY_HEADING), 1u);
    EXPECT_EQ(TimesDrawn(FIRST_DESCRIPTION_LINE), 0u);
    EXPECT_EQ(TimesDrawn(BANNER), 1u);
    EXPECT_EQ(NoticePage, 1);
}

TEST_F(NoticeTest, HelpButtonOpensTheIndexAndLeavesTheNoticeOpen) {
    Start();
    const pb::WindowId notice = ActiveScreen;
    ASSERT_TRUE(driver.ClickControl(notice, PBKDLG12_HELP));
    driver.RunUntilIdle();
    EXPECT_NE(pb::FindHelpViewer(), pb::NO_WINDOW);
    EXPECT_EQ(ActiveScreen, notice);
    EXPECT_EQ(NoticePage, 0);
}

} // namespace
} // namespace shelltest
