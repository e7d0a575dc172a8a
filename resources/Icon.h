#pragma once

#include "platform/Color.h"
#include "platform/Surface.h"

#include <array>
#include <cstdint>
#include <string_view>

// The icon "PACEBOOK", the main window's class icon.

inline constexpr std::string_view ICON_NAME = "PACEBOOK";
inline constexpr int32_t ICON_SIZE = 32;

// The sixteen colours of the old display palette, the only ones the icon is painted in.
inline constexpr std::array<pb::Rgb, 16> ICON_PALETTE = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// A 32 x 32 picture of a stopwatch.
pb::Surface PaceBookIcon();

// Whether the pixel lies around the watch rather than on it: the old desktop showed the icon's
// background through there, as a desktop's launcher icon does with a transparent pixel.
bool IsAroundTheWatch(int32_t x, int32_t y);
