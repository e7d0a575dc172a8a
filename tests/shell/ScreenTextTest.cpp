#include "screenkit/ScreenText.h"

#include "platform/Surface.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/DrawRecording.h"

#include <gtest/gtest.h>

namespace {

const pb::FontRequest FIGURE_FONT{.height = 24,
                                  .width = 9,
                                  .weight = pb::FONT_WEIGHT_BOLD,
                                  .italic = false,
                                  .family = pb::FontFamily::Modern,
                                  .faceName = ""};

class ScreenTextTest : public ::testing::Test {
  protected:
    pb::Surface surface{200, 100};
    pb::DrawRecording recording;
    pb::DeviceContext dc{surface, &recording};
};

TEST_F(ScreenTextTest, DrawsInTheWholeStyleAndLeavesTheContextAsItWas) {
    dc.SetTextColor(pb::NAVY);
    dc.SetTextAlign({pb::HorizontalAlign::Centre, pb::VerticalAlign::Baseline});
    const pb::DeviceContextState before = dc.State();
    const TextStyle style{.font = FIGURE_FONT,
                          .textColor = pb::WHITE,
                          .backgroundColor = pb::RED,
                          .backgroundMode = pb::BackgroundMode::Transparent,
                          .align = {pb::HorizontalAlign::Right, pb::VerticalAlign::Bottom}};

    EXPECT_TRUE(DrawScreenText(dc, style, {150, 80}, "12.5"));

    const auto texts = recording.FindText("12.5");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->font, FIGURE_FONT);
    EXPECT_EQ(texts[0]->textColor, pb::WHITE);
    EXPECT_EQ(texts[0]->backgroundColor, pb::RED);
    EXPECT_EQ(texts[0]->backgroundMode, pb::BackgroundMode::Transparent);
    EXPECT_EQ(texts[0]->textAlign, style.align);
    EXPECT_EQ(texts[0]->rect.right, 150);
    EXPECT_EQ(texts[0]->rect.bottom, 80);
    EXPECT_EQ(dc.State().textColor, before.textColor);
    EXPECT_EQ(dc.State().textAlign, before.textAlign);
    EXPECT_EQ(dc.State().font.Request(), before.font.Request());
}

// A style without a font is the system font, whatever the text before it selected.
TEST_F(ScreenTextTest, MessagesAreInTheSystemFontWhiteOnRedFromTheirTopLeft) {
    ASSERT_TRUE(dc.TextOut(0, 0, "system").IsOk());
    ASSERT_TRUE(
        DrawScreenText(dc, ScreenTitleStyle(pb::HorizontalAlign::Centre), {100, 0}, "Title"));
    ASSERT_TRUE(DrawScreenText(dc, MESSAGE_STYLE, {8, 40}, "Seconds is not numeric."));

    const auto title = recording.FindText("Title");
    const auto message = recording.FindText("Seconds is not numeric.");
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(message.size(), 1u);
    EXPECT_EQ(title[0]->font.height, 22);
    EXPECT_EQ(message[0]->font, recording.FindText("system").at(0)->font);
    EXPECT_EQ(message[0]->textColor, pb::WHITE);
    EXPECT_EQ(message[0]->backgroundColor, pb::RED);
    EXPECT_EQ(message[0]->backgroundMode, pb::BackgroundMode::Opaque);
    EXPECT_EQ(message[0]->rect.left, 8);
    EXPECT_EQ(message[0]->rect.top, 40);
}

} // namespace
