#pragma once

namespace pb {

enum class BackgroundMode { Opaque, Transparent };
enum class FillMode { Alternate, Winding };
enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Baseline, Bottom };

// Where TextOut's reference point sits on the text: left / centre / right of its extent and
// its top, baseline or bottom.
struct TextAlign {
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    friend constexpr bool operator==(const TextAlign&, const TextAlign&) = default;
};

} // namespace pb
