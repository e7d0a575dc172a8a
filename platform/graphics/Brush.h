#pragma once

#include "platform/Color.h"
#include "platform/graphics/Bitmap.h"

namespace pb {

enum class BrushStyle { Solid, Pattern, Hollow };

// Fills. A value, like Pen. A pattern brush repeats its 8 x 8 bitmap aligned to the device
// context's (0, 0) and takes its two colours from the context at the time it fills.
class Brush {
  public:
    constexpr Brush() = default;

    static constexpr Brush Solid(Rgb color) { return Brush(BrushStyle::Solid, color, {}); }
    static constexpr Brush Pattern(const Bitmap& pattern) {
        return Brush(BrushStyle::Pattern, BLACK, pattern);
    }
    static constexpr Brush Hollow() { return Brush(BrushStyle::Hollow, BLACK, {}); }

    constexpr BrushStyle Style() const { return style_; }
    constexpr bool IsHollow() const { return style_ == BrushStyle::Hollow; }
    constexpr Rgb Color() const { return color_; }
    constexpr const Bitmap& PatternBitmap() const { return pattern_; }
    friend constexpr bool operator==(const Brush&, const Brush&) = default;

  private:
    constexpr Brush(BrushStyle style, Rgb color, Bitmap pattern)
        : style_(style), color_(color), pattern_(pattern) {}

    BrushStyle style_ = BrushStyle::Solid;
    Rgb color_ = WHITE;
    Bitmap pattern_{};
};

} // namespace pb
