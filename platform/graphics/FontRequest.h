#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pb {

// The old font families: what a request asks for when it names no face.
enum class FontFamily { DontCare, Roman, Swiss, Modern, Script, Decorative };

inline constexpr int32_t FONT_WEIGHT_NORMAL = 400;
inline constexpr int32_t FONT_WEIGHT_BOLD = 700;
// A request at or above this weight gets the bold face.
inline constexpr int32_t FONT_WEIGHT_BOLD_FROM = 600;

// What a screen asks for. Sizes in pixels: height is the cell height (ascent + descent; a
// negative height asks for that em height instead, 0 for the default), width the average
// character width (0 keeps the face's own proportions).
struct FontRequest {
    int32_t height = 0;
    int32_t width = 0;
    int32_t weight = FONT_WEIGHT_NORMAL;
    bool italic = false;
    FontFamily family = FontFamily::DontCare;
    std::string faceName;

    bool IsBold() const { return weight >= FONT_WEIGHT_BOLD_FROM; }
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

struct FontRequestHash {
    size_t operator()(const FontRequest& request) const {
        size_t h = std::hash<std::string>{}(request.faceName);
        for (int32_t part :
             {request.height, request.width, request.weight, static_cast<int32_t>(request.italic),
              static_cast<int32_t>(request.family)}) {
            h = h * 1000003u ^ std::hash<int32_t>{}(part);
        }
        return h;
    }
};

} // namespace pb
