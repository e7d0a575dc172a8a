/*
 * Works out where the parts of a scroll bar lie, maps points and thumb drags to parts and
 * positions, and paints the bar. Lengths are offsets along the bar from its top or left edge, and
 * Span turns them back into rectangles for either orientation. HitTest and the drawing of arrows
 * and thumb share PartRect, so clickable areas match the painted ones. Nothing here moves the bar:
 * StepPosition and PositionForThumbAt only return a position, which the caller must apply.
 */
#include "platform/controls/ScrollBar.h"

#include "platform/graphics/StylePainter.h"

#include <algorithm>
#include <array>

namespace pb {

ScrollBar::ScrollBar(ScrollOrientation orientation, const Rect& bounds, int32_t position,
                     int32_t maximum)
    : orientation_(orientation), bounds_(bounds), position_(std::clamp(position, 0, maximum)),
      maximum_(std::max(maximum, 0)) {}

int32_t ScrollBar::Length() const {
    return orientation_ == ScrollOrientation::Vertical ? bounds_.Height() : bounds_.Width();
}

// Arrow buttons are square; a bar too short for two squares shares its length between them.
int32_t ScrollBar::TrackStart() const {
    const int32_t thickness =
        orientation_ == ScrollOrientation::Vertical ? bounds_.Width() : bounds_.Height();
    return std::min(thickness, Length() / 2);
}

int32_t ScrollBar::TrackLength() const {
    // Takes up any odd pixel: a bar 21 long and 16 thick has two arrows of 10 and a track of 1.
    return Length() - 2 * TrackStart();
}

bool ScrollBar::HasThumb() const {
    // The thumb has a fixed length, whatever the range. The test of maximum_ also keeps ThumbStart
    // from dividing by zero.
    return maximum_ > 0 && TrackLength() >= SCROLL_BAR_SIZE;
}

// Call only when HasThumb() is true. With a track start of 16, a range of 100 and position 5 of
// 20, the thumb starts at 16 + 25 = 41. The product is 64-bit because range times position can
// exceed 32 bits.
int32_t ScrollBar::ThumbStart() const {
    const int32_t range = TrackLength() - SCROLL_BAR_SIZE;
    return TrackStart() + static_cast<int32_t>(int64_t{range} * position_ / maximum_);
}

Rect ScrollBar::Span(int32_t from, int32_t to) const {
    if (orientation_ == ScrollOrientation::Vertical) {
        return {bounds_.left, bounds_.top + from, bounds_.right, bounds_.top + to};
    }
    return {bounds_.left + from, bounds_.top, bounds_.left + to, bounds_.bottom};
}

Rect ScrollBar::PartRect(ScrollPart part) const {
    const int32_t trackEnd = TrackStart() + TrackLength();
    switch (part) {
    case ScrollPart::LineBack:
        return Span(0, TrackStart());
    case ScrollPart::LineForward:
        return Span(trackEnd, Length());
    case ScrollPart::Thumb:
        return HasThumb() ? Span(ThumbStart(), ThumbStart() + SCROLL_BAR_SIZE) : Rect{};
    case ScrollPart::PageBack:
        return HasThumb() ? Span(TrackStart(), ThumbStart()) : Rect{};
    case ScrollPart::PageForward:
        return HasThumb() ? Span(ThumbStart() + SCROLL_BAR_SIZE, trackEnd) : Rect{};
    case ScrollPart::None:
        break;
    }
    return {};
}

// Not clamped: a point outside the bar gives a negative offset or one beyond Length().
int32_t ScrollBar::AlongBar(Point point) const {
    return orientation_ == ScrollOrientation::Vertical ? point.y - bounds_.top
                                                       : point.x - bounds_.left;
}

ScrollPart ScrollBar::HitTest(Point point) const {
    if (!bounds_.Contains(point)) {
        return ScrollPart::None;
    }
    for (ScrollPart part : {ScrollPart::LineBack, ScrollPart::LineForward, ScrollPart::Thumb,
                            ScrollPart::PageBack, ScrollPart::PageForward}) {
        if (PartRect(part).Contains(point)) {
            return part;
        }
    }
    return ScrollPart::None;
}

// Inverse of ThumbStart. leadingEdge counts from the start of the bar, arrow included, and means
// the thumb's edge rather than the pointer.
int32_t ScrollBar::PositionForThumbAt(int32_t leadingEdge) const {
    const int32_t range = TrackLength() - SCROLL_BAR_SIZE;
    // A track exactly as long as the thumb has a thumb but no room to move it, so range is 0 and
    // must not reach the division.
    if (!HasThumb() || range <= 0) {
        return position_;
    }
    // Dragging past either end gives 0 or maximum_. With track start 16, range 100 and maximum 20,
    // an edge at 44 gives offset 28 and (560 + 50) / 100 = 6.
    const int64_t offset = std::clamp(leadingEdge - TrackStart(), 0, range);
    // Rounded, so the thumb lands on the position nearest to where it was let go.
    return static_cast<int32_t>((offset * maximum_ + range / 2) / range);
}

int32_t ScrollBar::StepPosition(ScrollPart part, int32_t lineStep, int32_t pageStep) const {
    int32_t step = 0;
    switch (part) {
    case ScrollPart::LineBack:
        step = -lineStep;
        break;
    case ScrollPart::LineForward:
        step = lineStep;
        break;
    case ScrollPart::PageBack:
        step = -pageStep;
        break;
    case ScrollPart::PageForward:
        step = pageStep;
        break;
    case ScrollPart::Thumb:
    case ScrollPart::None:
        break;
    }
    // A step past the end stops there: position 18 of 20 with a page of 5 gives 20. Thumb and None
    // leave the position as it is.
    return std::clamp(position_ + step, 0, maximum_);
}

void ScrollBar::DrawArrow(DeviceContext& dc, ScrollPart part, bool isEnabled) const {
    const Rect button = PartRect(part);
    StylePainter::DrawButtonFace(dc, button, ButtonLook{});
    const int32_t cx = button.left + button.Width() / 2;
    const int32_t cy = button.top + button.Height() / 2;
    const bool isBack = part == ScrollPart::LineBack;
    // The sign alone turns the arrow round: the tip lies 2 pixels from the centre towards the
    // bar's end, the base 2 pixels the other way.
    const int32_t tip = isBack ? -2 : 2;
    std::array<Point, 3> triangle;
    if (orientation_ == ScrollOrientation::Vertical) {
        triangle = {Point{cx, cy + tip}, Point{cx - 4, cy - tip}, Point{cx + 4, cy - tip}};
    } else {
        triangle = {Point{cx + tip, cy}, Point{cx - tip, cy - 4}, Point{cx - tip, cy + 4}};
    }
    DeviceContextSaver saver(dc);
    const Rgb color = StylePainter::TextColor(isEnabled);
    dc.SelectPen(Pen::Solid(color));
    dc.SelectBrush(Brush::Solid(color));
    dc.Polygon(triangle, FillMode::Winding);
}

void ScrollBar::Draw(DeviceContext& dc, bool isEnabled) const {
    const Rect track = Span(TrackStart(), TrackStart() + TrackLength());
    dc.FillRect(track, LIGHT_GREY_BRUSH);
    dc.FrameRect(track, BLACK_BRUSH);
    DrawArrow(dc, ScrollPart::LineBack, isEnabled);
    DrawArrow(dc, ScrollPart::LineForward, isEnabled);
    // Drawn last, since the track fill would cover it.
    if (HasThumb()) {
        StylePainter::DrawButtonFace(dc, PartRect(ScrollPart::Thumb), ButtonLook{});
    }
}

} // namespace pb
