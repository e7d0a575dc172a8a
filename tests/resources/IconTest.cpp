#include "resources/Icon.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(Icon, IsA32By32PictureInSeveralColoursOfTheOldPalette) {
    const pb::Surface icon = PaceBookIcon();
    ASSERT_EQ(icon.Width(), 32);
    ASSERT_EQ(icon.Height(), 32);
    std::set<uint32_t> colours(icon.Pixels().begin(), icon.Pixels().end());
    EXPECT_GT(colours.size(), 2u);
    for (uint32_t pixel : colours) {
        const pb::Rgb colour = pb::Surface::Unpack(pixel);
        EXPECT_NE(std::find(ICON_PALETTE.begin(), ICON_PALETTE.end(), colour), ICON_PALETTE.end())
            << "colour " << std::hex << pixel << " is not one of the sixteen";
    }
    EXPECT_EQ(ICON_NAME, "PACEBOOK");
}

} // namespace
