#include "resources/Strings.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(Strings, StartUpMessagesLoadByTheirIdsAndOtherIdsLoadNothing) {
    const std::vector<std::pair<uint32_t, std::optional<std::string_view>>> cases = {
        {STRING_CLASS_REGISTRATION_FAILED, "Error registering window class"},
        {STRING_WINDOW_CREATION_FAILED, "Window creation failed!"},
        {0, std::nullopt},
        {3, std::nullopt},
        {UINT32_MAX, std::nullopt},
    };
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(LoadString(id), text) << "string " << id;
    }
    EXPECT_EQ(STRING_CLASS_REGISTRATION_FAILED, 1u);
    EXPECT_EQ(STRING_WINDOW_CREATION_FAILED, 2u);
}

} // namespace
