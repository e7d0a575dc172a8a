#pragma once

#include <cstdint>

namespace pb {

// An opaque colour, as the program names them: RGB 0..255 each.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb BLACK{0, 0, 0};
inline constexpr Rgb WHITE{255, 255, 255};
inline constexpr Rgb LIGHT_GREY{192, 192, 192};
inline constexpr Rgb DARK_GREY{128, 128, 128};
inline constexpr Rgb RED{255, 0, 0};
inline constexpr Rgb NAVY{0, 0, 128};
inline constexpr Rgb DARK_NAVY{0, 0, 96};

} // namespace pb
