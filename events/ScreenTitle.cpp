/*
 * Draws a title straight onto the main window through a device context taken for each call, and
 * reports font or text failures to stderr, so a caller never learns whether the title appeared.
 */
#include "events/ScreenTitle.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "shell/ScreenState.h"

#include <iostream>
#include <optional>

namespace {

const pb::FontRequest TITLE_FONT{.height = 22,
                                 .width = 10,
                                 .weight = pb::FONT_WEIGHT_BOLD,
                                 .italic = false,
                                 .family = pb::FontFamily::Roman,
                                 .faceName = ""};

void ReportDrawingFailure(const pb::GraphicsError& error) {
    std::cerr << "pacebook: a screen title cannot be drawn: " << error.message << '\n';
}

} // namespace

void DrawScreenTitle(std::string_view text, int32_t centreX, int32_t top) {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    // Without a device context there is nothing to draw on, and this case is not reported.
    if (!window) {
        return;
    }
    pb::DeviceContext& dc = window->Dc();
    pb::DeviceContextSaver saver(dc);
    if (pb::GraphicsResult<pb::Font> font = pb::Font::Create(TITLE_FONT); font) {
        dc.SelectFont(font.Value());
    } else {
        // A missing font does not stop the title: the drawing below goes on with the font the
        // context already has.
        ReportDrawingFailure(font.Error());
    }
    dc.SetTextColor(pb::BLACK);
    dc.SetBackgroundColor(pb::WHITE);
    dc.SetBackgroundMode(pb::BackgroundMode::Opaque);
    dc.SetTextAlign({pb::HorizontalAlign::Centre, pb::VerticalAlign::Top});
    if (pb::GraphicsStatus drawn = dc.TextOut(centreX, top, text); !drawn) {
        ReportDrawingFailure(drawn.Error());
    }
}
