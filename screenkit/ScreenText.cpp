#include "screenkit/ScreenText.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/StockObjects.h"
#include "screenkit/ScreenState.h"

#include <iostream>
#include <string>

namespace {

// The title font's measures. Each title style makes its own request from them, so the styles
// screens build before main (the summary's, the report's) read nothing that is made at run time.
constexpr int32_t TITLE_FONT_HEIGHT = 22;
constexpr int32_t TITLE_FONT_WIDTH = 10;

void ReportDrawingFailure(std::string_view text, std::string_view reason) {
    std::cerr << "pacebook: \"" << text << "\" cannot be drawn: " << reason << '\n';
}

// Without the font the text falls back to the system font, which fails the same way when no
// font at all is installed: that failure is the one already reported.
// Answers why the font cannot be had; empty when it is selected.
std::optional<std::string> SelectStyleFont(pb::DeviceContext& dc, const TextStyle& style) {
    if (!style.font) {
        dc.SelectFont(pb::Font{});
        return std::nullopt;
    }
    auto font = pb::Font::Create(*style.font);
    if (!font) {
        dc.SelectFont(pb::Font{});
        return font.Error().message;
    }
    dc.SelectFont(font.Value());
    return std::nullopt;
}

} // namespace

bool DrawScreenText(pb::DeviceContext& dc, const TextStyle& style, pb::Point at,
                    std::string_view text) {
    pb::DeviceContextSaver saver(dc);
    const std::optional<std::string> fontFailure = SelectStyleFont(dc, style);
    dc.SetTextColor(style.textColor);
    dc.SetBackgroundColor(style.backgroundColor);
    dc.SetBackgroundMode(style.backgroundMode);
    dc.SetTextAlign(style.align);
    const auto drawn = dc.TextOut(at.x, at.y, text);
    if (fontFailure) {
        ReportDrawingFailure(text, *fontFailure);
        return false;
    }
    if (!drawn) {
        ReportDrawingFailure(text, drawn.Error().message);
        return false;
    }
    return true;
}

void DrawScreenBox(pb::DeviceContext& dc, const pb::Rect& box, pb::Rgb inside) {
    pb::DeviceContextSaver saver(dc);
    dc.SelectPen(pb::BLACK_PEN);
    dc.SelectBrush(pb::Brush::Solid(inside));
    dc.Rectangle(box.left, box.top, box.right, box.bottom);
}

TextStyle ScreenTitleStyle(pb::HorizontalAlign horizontal) {
    return {.font = RomanFont(TITLE_FONT_HEIGHT, TITLE_FONT_WIDTH, pb::FONT_WEIGHT_BOLD),
            .textColor = pb::BLACK,
            .backgroundColor = pb::WHITE,
            .backgroundMode = pb::BackgroundMode::Opaque,
            .align = {horizontal, pb::VerticalAlign::Top}};
}

void DrawScreenTitle(std::string_view text, int32_t centreX, int32_t top) {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    if (window) {
        DrawScreenText(window->Dc(), ScreenTitleStyle(pb::HorizontalAlign::Centre), {centreX, top},
                       text);
    }
}
