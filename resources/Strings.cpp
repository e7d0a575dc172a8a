#include "resources/Strings.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<uint32_t, std::string_view>, 2> STRING_TABLE = {{
    {STRING_CLASS_REGISTRATION_FAILED, "Error registering window class"},
    {STRING_WINDOW_CREATION_FAILED, "Window creation failed!"},
}};

} // namespace

std::optional<std::string_view> LoadString(uint32_t id) {
    for (const auto& [entryId, text] : STRING_TABLE) {
        if (entryId == id) {
            return text;
        }
    }
    return std::nullopt;
}
