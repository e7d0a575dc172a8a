#pragma once

#include "platform/Color.h"

#include <cstdint>

namespace pb {

enum class PenStyle { Solid, Null };

// Lines and outlines. A pen is a value: a device context keeps its own copy, so deleting the
// pen a screen made never leaves the context holding a dangling one.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1;
    Rgb color = BLACK;

    static constexpr Pen Solid(Rgb color, int32_t width = 1) {
        return {PenStyle::Solid, width, color};
    }
    static constexpr Pen Null() { return {PenStyle::Null, 0, BLACK}; }
    constexpr bool IsNull() const { return style == PenStyle::Null; }
    // Width 0 draws one pixel, as in the old GDI.
    constexpr int32_t PixelWidth() const { return width < 1 ? 1 : width; }
    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

} // namespace pb
