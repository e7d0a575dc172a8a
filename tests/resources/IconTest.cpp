#include "resources/Icon.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(Icon, IsA32By32PictureInSeveralColorsOfTheOldPalette) {
    const pb::Surface icon = PaceBookIcon();
    ASSERT_EQ(icon.Width(), 32);
    ASSERT_EQ(icon.Height(), 32);
    std::set<uint32_t> colors(icon.Pixels().begin(), icon.Pixels().end());
    EXPECT_GT(colors.size(), 2u);
    for (uint32_t pixel : colors) {
        const pb::Rgb color = pb::Surface::Unpack(pixel);
        EXPECT_NE(std::find(ICON_PALETTE.begin(), ICON_PALETTE.end(), color), ICON_PALETTE.end())
            << "colour " << std::hex << pixel << " is not one of the sixteen";
    }
    EXPECT_EQ(ICON_NAME, "PACEBOOK");
}

TEST(Icon, OnlyTheWhiteAroundTheWatchIsBackground) {
    const pb::Surface icon = PaceBookIcon();
    int32_t around = 0;
    for (int32_t y = 0; y < ICON_SIZE; ++y) {
        for (int32_t x = 0; x < ICON_SIZE; ++x) {
            if (IsAroundTheWatch(x, y)) {
                ++around;
                EXPECT_EQ(icon.GetPixel(x, y), pb::WHITE) << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(IsAroundTheWatch(0, 0));
    EXPECT_TRUE(IsAroundTheWatch(31, 31));
    // The white dial in the middle belongs to the watch.
    EXPECT_FALSE(IsAroundTheWatch(10, 20));
    EXPECT_EQ(icon.GetPixel(10, 20), pb::WHITE);
    EXPECT_GT(around, 0);
    EXPECT_LT(around, ICON_SIZE * ICON_SIZE / 2);
}

} // namespace
