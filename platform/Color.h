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
// The graph's charts: their ground, their grid lines and the time scale's labels.
inline constexpr Rgb CHART_BLUE{64, 64, 192};
inline constexpr Rgb GRID_BLUE{64, 64, 160};
inline constexpr Rgb TIME_GREY{96, 96, 96};

} // namespace pb
