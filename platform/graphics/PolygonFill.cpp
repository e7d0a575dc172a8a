#include "platform/graphics/PolygonFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pb {

namespace {

struct Crossing {
    double x;
    int32_t direction; // +1 for an edge going down, -1 going up
};

void CollectCrossings(std::span<const Point> points, double centreY,
                      std::vector<Crossing>& crossings) {
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[(i + 1) % points.size()];
        if (a.y == b.y) {
            continue;
        }
        const bool down = a.y < b.y;
        const double top = down ? a.y : b.y;
        const double bottom = down ? b.y : a.y;
        if (centreY < top || centreY >= bottom) {
            continue;
        }
        const double x = a.x + (centreY - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        crossings.push_back({x, down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
}

// The pixels whose centres lie in [from, to).
void EmitSpan(int32_t y, double from, double to, const Rect& clip,
              const std::function<void(int32_t, int32_t, int32_t)>& span) {
    const auto left = std::max(clip.left, static_cast<int32_t>(std::ceil(from - 0.5)));
    const auto right = std::min(clip.right, static_cast<int32_t>(std::ceil(to - 0.5)));
    if (left < right) {
        span(y, left, right);
    }
}

} // namespace

void ForEachPolygonSpan(std::span<const Point> points, FillMode mode, const Rect& clip,
                        const std::function<void(int32_t, int32_t, int32_t)>& span) {
    if (points.size() < 3 || clip.IsEmpty()) {
        return;
    }
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [](const Point& l, const Point& r) { return l.y < r.y; });
    const int32_t firstRow = std::max(clip.top, low->y);
    const int32_t endRow = std::min(clip.bottom, high->y);
    std::vector<Crossing> crossings;
    for (int32_t y = firstRow; y < endRow; ++y) {
        CollectCrossings(points, y + 0.5, crossings);
        int32_t winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += mode == FillMode::Winding ? crossings[i].direction : 1;
            const bool inside = mode == FillMode::Winding ? winding != 0 : (winding & 1) != 0;
            if (inside) {
                EmitSpan(y, crossings[i].x, crossings[i + 1].x, clip, span);
            }
        }
    }
}

} // namespace pb
