#include "platform/graphics/StylePainter.h"

#include "tests/platform/graphics/PixelPicture.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

using test::Picture;

using Art = std::vector<std::string>;

TEST(StylePainterButton, NormalButtonHasCutCornersRaisedEdgesAndGreyFace) {
    Surface surface(8, 7);
    DeviceContext dc(surface);
    StylePainter::DrawButtonFace(dc, {0, 0, 8, 7}, {});
    // '?' is the grey of the shadow.
    EXPECT_EQ(Picture(surface), (Art{
                                    ".XXXXXX.",
                                    "X.....gX",
                                    "X.ggg??X",
                                    "X.ggg??X",
                                    "X??????X",
                                    "X??????X",
                                    ".XXXXXX.",
                                }));
    EXPECT_EQ(surface.GetPixel(0, 0), WHITE) << "corner cut";
    EXPECT_EQ(surface.GetPixel(1, 0), BLACK);
    EXPECT_EQ(surface.GetPixel(1, 1), WHITE) << "highlight";
    EXPECT_EQ(surface.GetPixel(3, 3), LIGHT_GREY) << "face";
    EXPECT_EQ(surface.GetPixel(6, 5), DARK_GREY) << "shadow";
    EXPECT_EQ(surface.GetPixel(5, 5), DARK_GREY) << "shadow is two pixels";
}

TEST(StylePainterButton, DefaultButtonHasATwoPixelFrameAndPressedSinks) {
    Surface surface(10, 8);
    DeviceContext dc(surface);
    StylePainter::DrawButtonFace(dc, {0, 0, 10, 8}, {.isDefault = true});
    EXPECT_EQ(surface.GetPixel(1, 1), BLACK);
    EXPECT_EQ(surface.GetPixel(8, 6), BLACK);
    EXPECT_EQ(surface.GetPixel(2, 2), WHITE);

    Surface pressed(10, 8);
    DeviceContext pressedDc(pressed);
    StylePainter::DrawButtonFace(pressedDc, {0, 0, 10, 8}, {.pressed = true});
    EXPECT_EQ(pressed.GetPixel(1, 1), DARK_GREY);
    EXPECT_EQ(pressed.GetPixel(8, 6), LIGHT_GREY) << "no shadow when pressed";
}

TEST(StylePainterButton, CaptionIsCentredGreyWhenDisabledAndFocusedWithADottedFrame) {
    Surface surface(120, 40);
    DrawRecording recording;
    DeviceContext dc(surface, &recording);
    const Rect button{10, 5, 110, 35};
    StylePainter::DrawButtonFace(dc, button, {});
    ASSERT_TRUE(StylePainter::DrawButtonCaption(dc, button, "Accept",
                                                {.hasFocus = true, .isEnabled = false}));
    const DrawOperation& caption = *recording.FindText("Accept").at(0);
    EXPECT_EQ(caption.textColor, DISABLED_TEXT_COLOR);
    EXPECT_EQ(caption.backgroundMode, BackgroundMode::Transparent);
    EXPECT_LE(std::abs(caption.rect.left + caption.rect.right - (button.left + button.right)), 1);
    EXPECT_EQ(recording.Find(DrawOp::DrawFocusRect).size(), 1u);
    EXPECT_EQ(dc.State().textColor, BLACK) << "the caller's colours are kept";
    EXPECT_EQ(dc.State().clip, surface.Bounds());
}

TEST(StylePainterEdit, SunkenEdgeIsGreyAndBlackAboveWhiteAndGreyBelowWithAWhiteInside) {
    Surface surface(8, 7, LIGHT_GREY);
    DeviceContext dc(surface);
    const Rect inside = StylePainter::DrawSunkenEdge(dc, {0, 0, 8, 7});
    EXPECT_EQ(inside, (Rect{2, 2, 6, 5}));
    EXPECT_EQ(surface.GetPixel(0, 0), DARK_GREY);
    EXPECT_EQ(surface.GetPixel(1, 1), BLACK);
    EXPECT_EQ(surface.GetPixel(7, 6), WHITE);
    EXPECT_EQ(surface.GetPixel(6, 5), LIGHT_GREY);
    EXPECT_EQ(test::InkBounds(surface, surface.Bounds(), WHITE).IsEmpty(), false);
    for (int32_t y = inside.top; y < inside.bottom; ++y) {
        for (int32_t x = inside.left; x < inside.right; ++x) {
            EXPECT_EQ(surface.GetPixel(x, y), WHITE);
        }
    }
}

TEST(StylePainterGroupBox, CaptionInterruptsTheTopLine) {
    Surface surface(200, 80);
    DeviceContext dc(surface);
    const Rect box{10, 10, 190, 70};
    ASSERT_TRUE(StylePainter::DrawGroupBox(dc, box, " Statistics Types"));
    const int32_t lineY = 10 + dc.GetTextMetrics().height / 2;
    const int32_t captionEnd = 18 + dc.GetTextExtent(" Statistics Types").width;
    EXPECT_EQ(surface.GetPixel(12, lineY), BLACK);
    EXPECT_EQ(surface.GetPixel(19, lineY), WHITE) << "the caption's leading blank";
    EXPECT_EQ(surface.GetPixel(captionEnd + 2, lineY), BLACK);
    EXPECT_EQ(surface.GetPixel(10, 69), BLACK);
    EXPECT_EQ(surface.GetPixel(189, 40), BLACK);
    EXPECT_EQ(surface.GetPixel(10, 12), WHITE) << "the frame starts at the caption's middle";
}

TEST(StylePainterRadio, RingIsBlackInsideWhiteAndCheckedAddsADot) {
    Surface surface(30, 14, LIGHT_GREY);
    DeviceContext dc(surface);
    StylePainter::DrawRadioButton(dc, {1, 1}, false);
    StylePainter::DrawRadioButton(dc, {16, 1}, true);
    EXPECT_EQ(surface.GetPixel(1, 1), LIGHT_GREY) << "outside the ring";
    EXPECT_EQ(surface.GetPixel(1, 6), BLACK);
    EXPECT_EQ(surface.GetPixel(7, 7), WHITE);
    EXPECT_EQ(surface.GetPixel(22, 7), BLACK);
    EXPECT_EQ(surface.GetPixel(18, 7), WHITE);
}

} // namespace
} // namespace pb
