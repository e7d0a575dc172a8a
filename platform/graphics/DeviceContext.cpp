/*
 * Draws text, fills, lines and pixels onto a surface and, when a recording is given, notes each
 * operation there as well. Callers use coordinates relative to origin_, while the clip and the
 * pixel rows use surface coordinates, so each drawing call shifts its input once on the way down.
 * Drawing calls record before they test the clip, so the recording also holds what ends up
 * invisible. Rectangles, wide pens and straight thin lines go through FillSurfaceRect, which clips
 * and hands rows to FillSpan; polygon fills reach FillSpan directly with spans made for the clip.
 * The selected pen, brush, font, colours and position persist between calls.
 */
#include "platform/graphics/DeviceContext.h"

#include "platform/graphics/PolygonFill.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pb {

DeviceContext::DeviceContext(Surface& target, Point origin, Rect clip, DrawRecording* recording)
    : target_(target), origin_(origin), recording_(recording) {
    // The clip is given in surface coordinates and cut to the target here. Later code indexes
    // pixel rows after testing only the clip, so the clip must never reach outside the surface.
    state_.clip = clip.Intersect(target.Bounds());
}

DeviceContext::DeviceContext(Surface& target, DrawRecording* recording)
    : DeviceContext(target, {0, 0}, target.Bounds(), recording) {}

// ---- state ----------------------------------------------------------------------------------

DrawOperation DeviceContext::Record(DrawOp op) const {
    // Takes a snapshot of the current state; the caller then fills in what is particular to its
    // operation.
    DrawOperation operation;
    operation.op = op;
    operation.origin = origin_;
    // An empty font is noted as the system font, since that is what SelectedFace draws with.
    operation.font = state_.font.IsEmpty() ? SystemFontRequest() : state_.font.Request();
    operation.pen = state_.pen;
    operation.brush = state_.brush;
    operation.textColor = state_.textColor;
    operation.backgroundColor = state_.backgroundColor;
    operation.backgroundMode = state_.backgroundMode;
    operation.textAlign = state_.textAlign;
    return operation;
}

void DeviceContext::Append(DrawOperation operation) {
    if (recording_ != nullptr) {
        recording_->Append(std::move(operation));
    }
}

// The new pen is stored before recording, so the snapshot shows the state after the change. The
// old pen is returned so that a caller can select it again. The other setters follow the same
// order.
Pen DeviceContext::SelectPen(const Pen& pen) {
    Pen previous = std::exchange(state_.pen, pen);
    if (recording_ != nullptr) {
        Append(Record(DrawOp::SelectPen));
    }
    return previous;
}

Brush DeviceContext::SelectBrush(const Brush& brush) {
    Brush previous = std::exchange(state_.brush, brush);
    if (recording_ != nullptr) {
        Append(Record(DrawOp::SelectBrush));
    }
    return previous;
}

Font DeviceContext::SelectFont(const Font& font) {
    Font previous = std::exchange(state_.font, font);
    if (recording_ != nullptr) {
        Append(Record(DrawOp::SelectFont));
    }
    return previous;
}

Rgb DeviceContext::SetTextColor(Rgb color) {
    Rgb previous = std::exchange(state_.textColor, color);
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::SetTextColor);
        operation.color = color;
        Append(std::move(operation));
    }
    return previous;
}

Rgb DeviceContext::SetBackgroundColor(Rgb color) {
    Rgb previous = std::exchange(state_.backgroundColor, color);
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::SetBackgroundColor);
        operation.color = color;
        Append(std::move(operation));
    }
    return previous;
}

BackgroundMode DeviceContext::SetBackgroundMode(BackgroundMode mode) {
    BackgroundMode previous = std::exchange(state_.backgroundMode, mode);
    if (recording_ != nullptr) {
        Append(Record(DrawOp::SetBackgroundMode));
    }
    return previous;
}

TextAlign DeviceContext::SetTextAlign(TextAlign align) {
    TextAlign previous = std::exchange(state_.textAlign, align);
    if (recording_ != nullptr) {
        Append(Record(DrawOp::SetTextAlign));
    }
    return previous;
}

void DeviceContext::IntersectClipRect(const Rect& rect) {
    // The rectangle is relative to the origin and the clip is not, hence the shift. The clip can
    // only shrink here, and the change is not recorded.
    state_.clip = state_.clip.Intersect(ToSurface(rect));
}

// ---- text -----------------------------------------------------------------------------------

const FontFace* DeviceContext::SelectedFace() const {
    if (!state_.font.IsEmpty()) {
        return state_.font.Face();
    }
    GraphicsResult<Font> system = GetSystemFont();
    // The engine keeps every face it made, so the pointer outlives this Font.
    return system.IsOk() ? system.Value().Face() : nullptr;
}

Size DeviceContext::GetTextExtent(std::string_view text) const {
    const FontFace* face = SelectedFace();
    if (face == nullptr) {
        return {};
    }
    // The height is that of the font, so it does not depend on the text.
    return {face->TextWidth(text), face->Metrics().height};
}

TextMetrics DeviceContext::GetTextMetrics() const {
    const FontFace* face = SelectedFace();
    return face != nullptr ? face->Metrics() : TextMetrics{};
}

namespace {

// Turns the reference point into the top-left corner of the text box. With x 100 and width 51,
// centring gives 75 because the half is rounded down, and right alignment gives 49. Baseline
// alignment moves up by the ascent, so the reference lies on the baseline.
Point AlignedTopLeft(Point reference, TextAlign align, int32_t width, const TextMetrics& metrics) {
    Point topLeft = reference;
    switch (align.horizontal) {
    case HorizontalAlign::Left:
        break;
    case HorizontalAlign::Centre:
        topLeft.x -= width / 2;
        break;
    case HorizontalAlign::Right:
        topLeft.x -= width;
        break;
    }
    switch (align.vertical) {
    case VerticalAlign::Top:
        break;
    case VerticalAlign::Baseline:
        topLeft.y -= metrics.ascent;
        break;
    case VerticalAlign::Bottom:
        topLeft.y -= metrics.height;
        break;
    }
    return topLeft;
}

GraphicsError NoFaceError() {
    return {GraphicsErrorCode::NoFontInstalled, "TextOut: no font could be loaded"};
}

} // namespace

GraphicsStatus DeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
    const FontFace* face = SelectedFace();
    Rect box;
    if (face != nullptr) {
        const int32_t width = face->TextWidth(text);
        const Point topLeft = AlignedTopLeft({x, y}, state_.textAlign, width, face->Metrics());
        box = Rect::FromSize(topLeft.x, topLeft.y, width, face->Metrics().height);
    }
    // Recorded even without a face, before the error is returned; the box then keeps its default
    // value. Both the point and the box are relative to the origin.
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::TextOut);
        operation.points = {{x, y}};
        operation.text = std::string(text);
        operation.rect = box;
        Append(std::move(operation));
    }
    if (face == nullptr) {
        return NoFaceError();
    }
    const Rect onSurface = ToSurface(box);
    // Text wholly outside the clip counts as success.
    if (onSurface.Intersect(state_.clip).IsEmpty()) {
        return GraphicsStatus::Ok();
    }
    // The background must come before the glyphs, or it would cover them.
    if (state_.backgroundMode == BackgroundMode::Opaque) {
        FillSurfaceRect(onSurface, Brush::Solid(state_.backgroundColor));
    }
    Touch(face->DrawText(target_, state_.clip, {onSurface.left, onSurface.top}, text,
                         state_.textColor));
    return GraphicsStatus::Ok();
}

// ---- fills ----------------------------------------------------------------------------------

// Pattern bits are looked up by device coordinates, so a pattern lines up across fills made
// through the same context, wherever its origin lies on the surface.
void DeviceContext::FillSpan(int32_t y, int32_t left, int32_t right, const Brush& brush) {
    // The caller must have clipped the span and ruled out a hollow brush: there is no check here,
    // and any style but Solid is painted as a pattern.
    Touch({left, y, right, y + 1});
    std::span<uint32_t> row = target_.Row(y);
    if (brush.Style() == BrushStyle::Solid) {
        std::fill(row.begin() + left, row.begin() + right, Surface::Pack(brush.Color()));
        return;
    }
    const uint32_t ink = Surface::Pack(state_.textColor);
    const uint32_t paper = Surface::Pack(state_.backgroundColor);
    const Bitmap& pattern = brush.PatternBitmap();
    const int32_t deviceY = y - origin_.y;
    for (int32_t x = left; x < right; ++x) {
        // IsSet masks the coordinates to 0..7, so the pattern also runs on without a seam left of
        // or above the origin: column -1 uses column 7.
        row[x] = pattern.IsSet(x - origin_.x, deviceY) ? paper : ink;
    }
}

// Expects surface coordinates, already shifted by the origin. Clipping and the hollow test happen
// here, so callers can pass strips that lie partly or wholly outside.
void DeviceContext::FillSurfaceRect(const Rect& surfaceRect, const Brush& brush) {
    const Rect area = surfaceRect.Intersect(state_.clip);
    if (area.IsEmpty() || brush.IsHollow()) {
        return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        FillSpan(y, area.left, area.right, brush);
    }
}

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::FillRect);
        operation.rect = rect;
        // Replaces the selected brush that Record noted, because this call paints with its
        // argument and leaves the selection alone.
        operation.brush = brush;
        Append(std::move(operation));
    }
    FillSurfaceRect(ToSurface(rect), brush);
}

void DeviceContext::FrameRect(const Rect& rect, const Brush& brush) {
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::FrameRect);
        operation.rect = rect;
        operation.brush = brush;
        Append(std::move(operation));
    }
    // Without this test an empty rectangle would still show, since the strips below are one pixel
    // thick whatever its height or width.
    if (rect.IsEmpty()) {
        return;
    }
    const Rect r = ToSurface(rect);
    // The top and bottom strips take the corners and the sides leave them out. At a height of 1
    // the sides run from top + 1 to bottom - 1 and so cover nothing.
    FillSurfaceRect({r.left, r.top, r.right, r.top + 1}, brush);
    FillSurfaceRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillSurfaceRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
    FillSurfaceRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
}

namespace {

Rect Normalised(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

} // namespace

// A pen wider than one pixel lies inside the rectangle, so the outline never grows it.
void DeviceContext::FrameWithPen(const Rect& r) {
    const Brush ink = Brush::Solid(state_.pen.color);
    const int32_t w = std::min(state_.pen.PixelWidth(), std::max(r.Width(), r.Height()));
    // For a 10 x 10 rectangle and a pen of 3, the strips cover rows 0 to 2 and 7 to 9 in full,
    // then columns 0 to 2 and 7 to 9 of rows 3 to 6.
    FillSurfaceRect({r.left, r.top, r.right, r.top + w}, ink);
    FillSurfaceRect({r.left, r.bottom - w, r.right, r.bottom}, ink);
    FillSurfaceRect({r.left, r.top + w, r.left + w, r.bottom - w}, ink);
    FillSurfaceRect({r.right - w, r.top + w, r.right, r.bottom - w}, ink);
}

void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The corners may come in any order; the recording gets them sorted.
    const Rect rect = Normalised(left, top, right, bottom);
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::Rectangle);
        operation.rect = rect;
        Append(std::move(operation));
    }
    const Rect r = ToSurface(rect);
    if (r.IsEmpty() || r.Intersect(state_.clip).IsEmpty()) {
        return;
    }
    if (state_.pen.IsNull()) {
        // Without an outline the old GDI fills one pixel less on the right and at the bottom.
        FillSurfaceRect({r.left, r.top, r.right - 1, r.bottom - 1}, state_.brush);
        return;
    }
    const int32_t w = state_.pen.PixelWidth();
    // The brush fills only what the outline leaves free: a 10 x 10 rectangle with a pen of 3 has a
    // 4 x 4 inside. A hollow brush fills nothing, so just the frame appears.
    FillSurfaceRect({r.left + w, r.top + w, r.right - w, r.bottom - w}, state_.brush);
    FrameWithPen(r);
}

// ---- lines ----------------------------------------------------------------------------------

void DeviceContext::PlotPen(int32_t surfaceX, int32_t surfaceY) {
    const int32_t w = state_.pen.PixelWidth();
    if (w == 1) {
        if (state_.clip.Contains({surfaceX, surfaceY})) {
            Touch(Rect::FromSize(surfaceX, surfaceY, 1, 1));
            target_.Row(surfaceY)[surfaceX] = Surface::Pack(state_.pen.color);
        }
        return;
    }
    // A wide pen stamps a square around the point. An even width reaches one pixel further to the
    // left and top: 4 covers x - 2 to x + 1.
    const int32_t half = w / 2;
    FillSurfaceRect(Rect::FromSize(surfaceX - half, surfaceY - half, w, w),
                    Brush::Solid(state_.pen.color));
}

namespace {

// The pixels of a horizontal or vertical line from one point up to, not including, the other.
Rect StraightRun(Point from, Point to) {
    // The start is included and the end left out in either direction, although Rect leaves out its
    // right and bottom edges. From x 5 to x 2 the pixels are 5, 4 and 3, so the run is 3 to 6.
    if (from.y == to.y) {
        return from.x < to.x ? Rect{from.x, from.y, to.x, from.y + 1}
                             : Rect{to.x + 1, from.y, from.x + 1, from.y + 1};
    }
    return from.y < to.y ? Rect{from.x, from.y, from.x + 1, to.y}
                         : Rect{from.x, to.y + 1, from.x + 1, from.y + 1};
}

} // namespace

// Bresenham from one device point towards another, leaving out the end point.
void DeviceContext::DrawPenLine(Point from, Point to) {
    if (state_.pen.IsNull() || from == to) {
        return;
    }
    // The pen's full width is added on each side, which is more than its square reaches, so a
    // visible line is not rejected. The extra 1 is for the excluded right and bottom edges.
    const int32_t reach = state_.pen.PixelWidth();
    const Rect span = Rect{std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                           std::max(from.x, to.x) + reach + 1, std::max(from.y, to.y) + reach + 1};
    if (ToSurface(span).Intersect(state_.clip).IsEmpty()) {
        return;
    }
    if (reach == 1 && (from.x == to.x || from.y == to.y)) {
        FillSurfaceRect(ToSurface(StraightRun(from, to)), Brush::Solid(state_.pen.color));
        return;
    }
    // dy is kept negative, so error weighs both directions in one number. From (0,0) to (3,1), dx
    // is 3, dy is -1 and error starts at 2; the loop plots (0,0), (1,0) and (2,1), then stops on
    // reaching (3,1).
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = -std::abs(to.y - from.y);
    const int32_t stepX = from.x < to.x ? 1 : -1;
    const int32_t stepY = from.y < to.y ? 1 : -1;
    int32_t error = dx + dy;
    Point p = from;
    while (p != to) {
        PlotPen(p.x + origin_.x, p.y + origin_.y);
        // Both tests must use the error from before this step, so it is saved before either
        // changes it. When both hold, the step is diagonal.
        const int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            p.y += stepY;
        }
    }
}

Point DeviceContext::MoveTo(int32_t x, int32_t y) {
    Point previous = std::exchange(state_.position, Point{x, y});
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::MoveTo);
        operation.points = {{x, y}};
        Append(std::move(operation));
    }
    return previous;
}

void DeviceContext::LineTo(int32_t x, int32_t y) {
    // The position moves on even if the pen is null or the line is clipped away. The end pixel is
    // left out, but a following LineTo begins with it, so joined lines do not plot the joint
    // twice.
    const Point from = std::exchange(state_.position, Point{x, y});
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::LineTo);
        operation.points = {from, {x, y}};
        Append(std::move(operation));
    }
    DrawPenLine(from, {x, y});
}

namespace {

// Every pixel the polygon and an outline of the given pen width can touch.
Rect PolygonBounds(std::span<const Point> points, int32_t penWidth) {
    // Needs at least one point; Polygon tests the count first.
    Rect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        bounds = {std::min(bounds.left, p.x), std::min(bounds.top, p.y),
                  std::max(bounds.right, p.x), std::max(bounds.bottom, p.y)};
    }
    return {bounds.left - penWidth, bounds.top - penWidth, bounds.right + penWidth + 1,
            bounds.bottom + penWidth + 1};
}

} // namespace

void DeviceContext::Polygon(std::span<const Point> points, FillMode mode) {
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::Polygon);
        operation.points.assign(points.begin(), points.end());
        operation.fillMode = mode;
        Append(std::move(operation));
    }
    if (points.size() < 2 || ToSurface(PolygonBounds(points, state_.pen.PixelWidth()))
                                 .Intersect(state_.clip)
                                 .IsEmpty()) {
        return;
    }
    if (!state_.brush.IsHollow()) {
        // The span filler works against the clip, so the points are shifted to surface coordinates
        // first. The outline below uses the unshifted points, as DrawPenLine adds the origin
        // itself.
        std::vector<Point> onSurface(points.begin(), points.end());
        for (Point& p : onSurface) {
            p = {p.x + origin_.x, p.y + origin_.y};
        }
        const Brush brush = state_.brush;
        ForEachPolygonSpan(
            onSurface, mode, state_.clip,
            [&](int32_t y, int32_t left, int32_t right) { FillSpan(y, left, right, brush); });
    }
    // Drawn after the fill so that the outline lies on top. The modulo closes the shape: with
    // three points the last edge runs from 2 to 0. Each edge leaves out its end, which the next
    // one starts with. Two points give a line there and back.
    for (size_t i = 0; i < points.size(); ++i) {
        DrawPenLine(points[i], points[(i + 1) % points.size()]);
    }
}

// ---- pixels ---------------------------------------------------------------------------------

void DeviceContext::SetPixel(int32_t x, int32_t y, Rgb color) {
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::SetPixel);
        operation.points = {{x, y}};
        operation.color = color;
        Append(std::move(operation));
    }
    const Point p{x + origin_.x, y + origin_.y};
    if (state_.clip.Contains(p)) {
        Touch(Rect::FromSize(p.x, p.y, 1, 1));
        target_.SetPixel(p.x, p.y, color);
    }
}

std::optional<Rgb> DeviceContext::GetPixel(int32_t x, int32_t y) const {
    const Point p{x + origin_.x, y + origin_.y};
    // A pixel outside the clip cannot be read, even if it lies on the surface.
    if (!state_.clip.Contains(p)) {
        return std::nullopt;
    }
    return target_.GetPixel(p.x, p.y);
}

void DeviceContext::DrawFocusRect(const Rect& rect) {
    if (recording_ != nullptr) {
        DrawOperation operation = Record(DrawOp::DrawFocusRect);
        operation.rect = rect;
        Append(std::move(operation));
    }
    if (rect.IsEmpty()) {
        return;
    }
    Touch(ToSurface(rect).Intersect(state_.clip));
    const auto invertDot = [this](int32_t x, int32_t y) {
        const Point p{x + origin_.x, y + origin_.y};
        // Every second pixel is chosen by its coordinates relative to the origin, so the same
        // rectangle hits the same dots again. As the dots are inverted, a second call with an
        // unchanged clip restores the picture.
        if (((x + y) & 1) == 0 && state_.clip.Contains(p)) {
            uint32_t& pixel = target_.Row(p.y)[p.x];
            pixel ^= 0x00FFFFFFu;
        }
    };
    for (int32_t x = rect.left; x < rect.right; ++x) {
        invertDot(x, rect.top);
        // No pixel may be inverted twice, or its dot would vanish. A rectangle one pixel high
        // therefore skips its bottom row, and the columns below leave out the corners and skip the
        // right side at a width of 1.
        if (rect.bottom - 1 > rect.top) {
            invertDot(x, rect.bottom - 1);
        }
    }
    for (int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
        invertDot(rect.left, y);
        if (rect.right - 1 > rect.left) {
            invertDot(rect.right - 1, y);
        }
    }
}

} // namespace pb
