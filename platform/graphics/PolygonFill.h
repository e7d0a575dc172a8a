#pragma once

#include "platform/Geometry.h"
#include "platform/graphics/DrawingTypes.h"

#include <cstdint>
#include <functional>
#include <span>

namespace pb {

// Calls span(y, left, right) for every run of pixels left..right-1 on row y, within clip,
// whose centres lie inside the closed polygon by the fill rule. Sampling at pixel centres
// leaves out the right and bottom edges, so polygons that share an edge never overlap.
void ForEachPolygonSpan(std::span<const Point> points, FillMode mode, const Rect& clip,
                        const std::function<void(int32_t, int32_t, int32_t)>& span);

} // namespace pb
