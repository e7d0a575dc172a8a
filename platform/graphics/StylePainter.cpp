#include "platform/graphics/StylePainter.h"

#include <array>
#include <string_view>

namespace pb {

namespace {

void FillSolid(DeviceContext& dc, const Rect& rect, Rgb color) {
    dc.FillRect(rect, Brush::Solid(color));
}

// A one-pixel frame without its four corner pixels: the rounded look of the old buttons.
void FrameWithCutCorners(DeviceContext& dc, const Rect& r) {
    FillSolid(dc, {r.left + 1, r.top, r.right - 1, r.top + 1}, BLACK);
    FillSolid(dc, {r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, BLACK);
    FillSolid(dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, BLACK);
    FillSolid(dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, BLACK);
}

Rect Inset(const Rect& r, int32_t by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

Rect WidenedBy(const Rect& r, int32_t sideGap) {
    return {r.left - sideGap, r.top, r.right + sideGap, r.bottom};
}

int32_t FrameWidth(const ButtonLook& look) {
    return look.isDefault ? 2 : 1;
}

} // namespace

Rect StylePainter::ButtonContentRect(const Rect& rect, const ButtonLook& look) {
    const Rect inside = Inset(rect, FrameWidth(look) + 2);
    return look.pressed ? inside.Offset(1, 1) : inside;
}

void StylePainter::DrawButtonFace(DeviceContext& dc, const Rect& rect, const ButtonLook& look) {
    if (rect.Width() < 4 || rect.Height() < 4) {
        return;
    }
    FrameWithCutCorners(dc, rect);
    if (look.isDefault) {
        dc.FrameRect(Inset(rect, 1), Brush::Solid(BLACK));
    }
    const Rect face = Inset(rect, FrameWidth(look));
    FillSolid(dc, face, BUTTON_FACE_COLOR);
    if (look.pressed) {
        FillSolid(dc, {face.left, face.top, face.right, face.top + 1}, BUTTON_SHADOW_COLOR);
        FillSolid(dc, {face.left, face.top, face.left + 1, face.bottom}, BUTTON_SHADOW_COLOR);
        return;
    }
    // Light from the top left: white edge there, a two-pixel shadow bottom and right.
    FillSolid(dc, {face.left, face.top, face.right - 1, face.top + 1}, WHITE);
    FillSolid(dc, {face.left, face.top, face.left + 1, face.bottom - 1}, WHITE);
    FillSolid(dc, {face.left, face.bottom - 2, face.right, face.bottom}, BUTTON_SHADOW_COLOR);
    FillSolid(dc, {face.right - 2, face.top + 1, face.right, face.bottom}, BUTTON_SHADOW_COLOR);
}

GraphicsStatus StylePainter::DrawButtonCaption(DeviceContext& dc, const Rect& rect,
                                               std::string_view caption, const ButtonLook& look) {
    DeviceContextSaver saver(dc);
    const Rect content = ButtonContentRect(rect, look);
    dc.IntersectClipRect(content);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetTextColor(TextColor(look.isEnabled));
    dc.SetTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
    const Size extent = dc.GetTextExtent(caption);
    const int32_t x = content.left + (content.Width() - extent.width) / 2;
    const int32_t y = content.top + (content.Height() - extent.height) / 2;
    GraphicsStatus status = dc.TextOut(x, y, caption);
    if (look.hasFocus && !caption.empty()) {
        DrawTextFocus(dc, Rect::FromSize(x, y, extent.width, extent.height), 2, content);
    }
    return status;
}

Rect StylePainter::DrawSunkenEdge(DeviceContext& dc, const Rect& rect) {
    const Rect& r = rect;
    if (r.Width() < 4 || r.Height() < 4) {
        return {};
    }
    FillSolid(dc, {r.left, r.top, r.right - 1, r.top + 1}, BUTTON_SHADOW_COLOR);
    FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, BUTTON_SHADOW_COLOR);
    FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, WHITE);
    FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, WHITE);
    const Rect inner = Inset(r, 1);
    FillSolid(dc, {inner.left, inner.top, inner.right - 1, inner.top + 1}, BLACK);
    FillSolid(dc, {inner.left, inner.top, inner.left + 1, inner.bottom - 1}, BLACK);
    FillSolid(dc, {inner.left, inner.bottom - 1, inner.right, inner.bottom}, BUTTON_FACE_COLOR);
    FillSolid(dc, {inner.right - 1, inner.top, inner.right, inner.bottom}, BUTTON_FACE_COLOR);
    const Rect inside = InsideSunkenEdge(r);
    FillSolid(dc, inside, WHITE);
    return inside;
}

Rect StylePainter::InsideSunkenEdge(const Rect& rect) {
    return Inset(rect, SUNKEN_EDGE_WIDTH);
}

Rect StylePainter::DrawField(DeviceContext& dc, const Rect& rect, EdgeChoice edge) {
    if (edge == EdgeChoice::Sunken) {
        return DrawSunkenEdge(dc, rect);
    }
    FillSolid(dc, rect, WHITE);
    return rect;
}

void StylePainter::DrawTextFocus(DeviceContext& dc, const Rect& textBox, int32_t sideGap) {
    dc.DrawFocusRect(WidenedBy(textBox, sideGap));
}

void StylePainter::DrawTextFocus(DeviceContext& dc, const Rect& textBox, int32_t sideGap,
                                 const Rect& bounds) {
    dc.DrawFocusRect(WidenedBy(textBox, sideGap).Intersect(bounds));
}

GraphicsStatus StylePainter::DrawGroupBox(DeviceContext& dc, const Rect& rect,
                                          std::string_view caption) {
    DeviceContextSaver saver(dc);
    const int32_t lineY = rect.top + dc.GetTextMetrics().height / 2;
    dc.FrameRect({rect.left, lineY, rect.right, rect.bottom}, Brush::Solid(BLACK));
    if (caption.empty()) {
        return GraphicsStatus::Ok();
    }
    dc.SetBackgroundMode(BackgroundMode::Opaque);
    dc.SetTextColor(BLACK);
    dc.SetTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
    return dc.TextOut(rect.left + 8, rect.top, caption);
}

namespace {

// 'X' ring, 'o' inside, ' ' outside (left as it is).
constexpr std::array<std::string_view, RADIO_BUTTON_SIZE> RADIO_PICTURE{
    "    XXXX    ", "  XXooooXX  ", " XooooooooX ", " XooooooooX ", "XooooooooooX", "XooooooooooX",
    "XooooooooooX", "XooooooooooX", " XooooooooX ", " XooooooooX ", "  XXooooXX  ", "    XXXX    ",
};
constexpr std::array<std::string_view, 4> RADIO_DOT{" XX ", "XXXX", "XXXX", " XX "};

// Drawn as runs of one colour per row, so the recording holds a few fills, not every pixel.
template <size_t Rows>
void DrawPicture(DeviceContext& dc, Point topLeft, const std::array<std::string_view, Rows>& rows) {
    for (size_t y = 0; y < Rows; ++y) {
        const std::string_view row = rows[y];
        for (size_t x = 0; x < row.size();) {
            size_t end = x;
            while (end < row.size() && row[end] == row[x]) {
                ++end;
            }
            if (row[x] != ' ') {
                const auto top = topLeft.y + static_cast<int32_t>(y);
                FillSolid(dc,
                          {topLeft.x + static_cast<int32_t>(x), top,
                           topLeft.x + static_cast<int32_t>(end), top + 1},
                          row[x] == 'X' ? BLACK : WHITE);
            }
            x = end;
        }
    }
}

} // namespace

void StylePainter::DrawRadioButton(DeviceContext& dc, Point topLeft, bool isChecked) {
    DrawPicture(dc, topLeft, RADIO_PICTURE);
    if (isChecked) {
        DrawPicture(dc, {topLeft.x + 4, topLeft.y + 4}, RADIO_DOT);
    }
}

} // namespace pb
