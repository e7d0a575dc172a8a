#include "platform/graphics/Png.h"

#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace pb {
namespace {

class PngTest : public ::testing::Test {
  protected:
    std::string PathOf(const char* name) const { return directory_ / name; }

    TemporaryDirectory directory_{"pacebook-png"};
};

TEST_F(PngTest, SavedPictureLoadsBackPixelForPixel) {
    Surface picture(37, 11);
    for (int32_t y = 0; y < 11; ++y) {
        for (int32_t x = 0; x < 37; ++x) {
            picture.SetPixel(x, y,
                             {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 23),
                              static_cast<uint8_t>((x * y) & 0xFF)});
        }
    }
    ASSERT_TRUE(SavePng(picture, PathOf("picture.png")));
    GraphicsResult<Surface> loaded = LoadPng(PathOf("picture.png"));
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error().message;
    EXPECT_EQ(loaded.Value().Width(), 37);
    EXPECT_EQ(loaded.Value().Height(), 11);
    EXPECT_TRUE(std::equal(picture.Pixels().begin(), picture.Pixels().end(),
                           loaded.Value().Pixels().begin(), loaded.Value().Pixels().end()));
}

TEST_F(PngTest, FailuresSayWhatFailedAndWhere) {
    GraphicsResult<Surface> missing = LoadPng(PathOf("missing.png"));
    ASSERT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.Error().code, GraphicsErrorCode::PngReadFailed);
    EXPECT_NE(missing.Error().message.find("missing.png"), std::string::npos);

    std::ofstream(PathOf("text.png")) << "not a picture";
    EXPECT_FALSE(LoadPng(PathOf("text.png")).IsOk());

    GraphicsStatus unwritable = SavePng(Surface(2, 2), PathOf("no/such/folder/out.png"));
    ASSERT_FALSE(unwritable.IsOk());
    EXPECT_EQ(unwritable.Error().code, GraphicsErrorCode::PngWriteFailed);
    EXPECT_NE(unwritable.Error().message.find("out.png"), std::string::npos);

    EXPECT_FALSE(SavePng(Surface(), PathOf("empty.png")).IsOk());
}

} // namespace
} // namespace pb
