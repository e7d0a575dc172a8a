#pragma once

#include "platform/Geometry.h"
#include "platform/graphics/DeviceContext.h"

#include <cstdint>

// A scroll bar drawn and hit inside a control: two arrow buttons, the track between them and a
// square thumb, as the old desktop drew them. The control keeps the position; this holds the
// geometry for one message and turns pointer positions into positions.

namespace pb {

inline constexpr int32_t SCROLL_BAR_SIZE = 16;

enum class ScrollOrientation { Vertical, Horizontal };
enum class ScrollPart { None, LineBack, PageBack, Thumb, PageForward, LineForward };

class ScrollBar {
  public:
    // position runs from 0 to maximum; maximum 0 leaves nothing to scroll (no thumb).
    ScrollBar(ScrollOrientation orientation, const Rect& bounds, int32_t position, int32_t maximum);

    const Rect& Bounds() const { return bounds_; }
    ScrollOrientation Orientation() const { return orientation_; }
    ScrollPart HitTest(Point point) const;
    // Empty for the thumb when there is nothing to scroll or no room for it.
    Rect PartRect(ScrollPart part) const;
    // Where along the bar the point lies (y for a vertical bar, x for a horizontal one).
    int32_t AlongBar(Point point) const;
    // The position that puts the thumb's leading edge at the given place along the bar.
    int32_t PositionForThumbAt(int32_t leadingEdge) const;
    // The position a press on part leads to, moving by line or page and staying in range.
    int32_t StepPosition(ScrollPart part, int32_t lineStep, int32_t pageStep) const;
    void Draw(DeviceContext& dc, bool isEnabled) const;

  private:
    int32_t Length() const;
    int32_t TrackStart() const;
    int32_t TrackLength() const;
    bool HasThumb() const;
    int32_t ThumbStart() const;
    Rect Span(int32_t from, int32_t to) const;
    void DrawArrow(DeviceContext& dc, ScrollPart part, bool isEnabled) const;

    ScrollOrientation orientation_;
    Rect bounds_;
    int32_t position_;
    int32_t maximum_;
};

// What a control remembers while the thumb is dragged: the bar and how far from the thumb's
// leading edge the pointer took hold of it.
struct ThumbDrag {
    ScrollOrientation orientation = ScrollOrientation::Vertical;
    int32_t grabOffset = 0;
};

} // namespace pb
