#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Surface.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pb::test {

inline constexpr Rgb RED{255, 0, 0};
inline constexpr Rgb NAVY{0, 0, 128};

// A surface as rows of characters, so a test can show the exact picture it expects:
// '.' white, 'X' black, 'r' red, 'g' light grey, 'n' navy, '?' anything else.
inline std::vector<std::string> Picture(const Surface& surface, Rect area) {
    std::vector<std::string> rows;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::string row;
        for (int32_t x = area.left; x < area.right; ++x) {
            const Rgb c = surface.GetPixel(x, y);
            row += c == WHITE        ? '.'
                   : c == BLACK      ? 'X'
                   : c == RED        ? 'r'
                   : c == LIGHT_GREY ? 'g'
                   : c == NAVY       ? 'n'
                                     : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> Picture(const Surface& surface) {
    return Picture(surface, surface.Bounds());
}

// The smallest rectangle holding every pixel that is not the given colour; empty if none.
inline Rect InkBounds(const Surface& surface, Rect area, Rgb paper = WHITE) {
    Rect bounds{area.right, area.bottom, area.left, area.top};
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            if (surface.GetPixel(x, y) != paper) {
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y),
                          std::max(bounds.right, x + 1), std::max(bounds.bottom, y + 1)};
            }
        }
    }
    return bounds.IsEmpty() ? Rect{} : bounds;
}

inline int32_t CountColor(const Surface& surface, Rgb color) {
    int32_t count = 0;
    for (uint32_t pixel : surface.Pixels()) {
        count += Surface::Unpack(pixel) == color ? 1 : 0;
    }
    return count;
}

} // namespace pb::test
