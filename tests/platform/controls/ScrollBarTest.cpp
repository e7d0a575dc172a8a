#include "platform/controls/ScrollBar.h"

#include "platform/graphics/StylePainter.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

// A vertical bar 16 x 100: arrows 0..16 and 84..100, a track of 68 with 52 pixels of travel.
const Rect BAR{0, 0, 16, 100};

TEST(ScrollBarTest, HitTestFindsArrowsThumbAndPageAreas) {
    const ScrollBar top(ScrollOrientation::Vertical, BAR, 0, 10);
    EXPECT_EQ(top.HitTest({8, 5}), ScrollPart::LineBack);
    EXPECT_EQ(top.HitTest({8, 95}), ScrollPart::LineForward);
    EXPECT_EQ(top.HitTest({8, 20}), ScrollPart::Thumb);
    EXPECT_EQ(top.HitTest({8, 40}), ScrollPart::PageForward);
    EXPECT_EQ(top.HitTest({20, 40}), ScrollPart::None);

    const ScrollBar bottom(ScrollOrientation::Vertical, BAR, 10, 10);
    EXPECT_EQ(bottom.PartRect(ScrollPart::Thumb), (Rect{0, 68, 16, 84}));
    EXPECT_EQ(bottom.HitTest({8, 40}), ScrollPart::PageBack);

    const ScrollBar sideways(ScrollOrientation::Horizontal, {0, 0, 100, 16}, 0, 10);
    EXPECT_EQ(sideways.HitTest({5, 8}), ScrollPart::LineBack);
    EXPECT_EQ(sideways.HitTest({60, 8}), ScrollPart::PageForward);
}

TEST(ScrollBarTest, NothingToScrollOrNoRoomLeavesOnlyTheArrows) {
    const ScrollBar empty(ScrollOrientation::Vertical, BAR, 0, 0);
    EXPECT_TRUE(empty.PartRect(ScrollPart::Thumb).IsEmpty());
    EXPECT_EQ(empty.HitTest({8, 50}), ScrollPart::None);
    const ScrollBar tiny(ScrollOrientation::Vertical, {0, 0, 16, 20}, 3, 10);
    EXPECT_EQ(tiny.PartRect(ScrollPart::LineBack), (Rect{0, 0, 16, 10}));
    EXPECT_EQ(tiny.PartRect(ScrollPart::LineForward), (Rect{0, 10, 16, 20}));
    EXPECT_TRUE(tiny.PartRect(ScrollPart::Thumb).IsEmpty());
}

TEST(ScrollBarTest, ThumbPlacesMapToPositionsAndStepsStayInRange) {
    const ScrollBar bar(ScrollOrientation::Vertical, BAR, 4, 10);
    EXPECT_EQ(bar.PositionForThumbAt(16), 0);
    EXPECT_EQ(bar.PositionForThumbAt(68), 10);
    EXPECT_EQ(bar.PositionForThumbAt(500), 10);
    EXPECT_EQ(bar.PositionForThumbAt(-50), 0);
    EXPECT_EQ(bar.PositionForThumbAt(16 + 52 * 3 / 10), 3);
    EXPECT_EQ(bar.StepPosition(ScrollPart::LineForward, 1, 9), 5);
    EXPECT_EQ(bar.StepPosition(ScrollPart::PageForward, 1, 9), 10);
    EXPECT_EQ(bar.StepPosition(ScrollPart::PageBack, 1, 9), 0);
    EXPECT_EQ(bar.StepPosition(ScrollPart::Thumb, 1, 9), 4);
}

TEST(ScrollBarTest, DrawsArrowsOnButtonFacesAndAGreyTrack) {
    Surface surface(16, 100);
    DeviceContext dc(surface);
    ScrollBar(ScrollOrientation::Vertical, BAR, 0, 10).Draw(dc, true);
    EXPECT_EQ(surface.GetPixel(8, 7), BLACK) << "up arrow";
    EXPECT_EQ(surface.GetPixel(8, 92), BLACK) << "down arrow";
    EXPECT_EQ(surface.GetPixel(3, 3), LIGHT_GREY) << "arrow button face";
    EXPECT_EQ(surface.GetPixel(8, 60), LIGHT_GREY) << "track";
    EXPECT_EQ(surface.GetPixel(0, 60), BLACK) << "track frame";
    EXPECT_EQ(surface.GetPixel(1, 20), WHITE) << "thumb's raised edge";

    Surface disabled(16, 100);
    DeviceContext greyDc(disabled);
    ScrollBar(ScrollOrientation::Vertical, BAR, 0, 10).Draw(greyDc, false);
    EXPECT_EQ(disabled.GetPixel(8, 7), DISABLED_TEXT_COLOR);
}

} // namespace
} // namespace pb
