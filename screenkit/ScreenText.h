#pragma once

// How a screen draws its texts. A screen describes each kind of text it draws once, as a
// TextStyle, and draws every text of that kind with DrawScreenText:
//
//   const TextStyle LABEL_STYLE{.font = LABEL_FONT,
//                               .align = {pb::HorizontalAlign::Right, pb::VerticalAlign::Bottom}};
//   DrawScreenText(dc, LABEL_STYLE, {LABEL_RIGHT, bottom}, "Today:");
//
// The style is complete: font, colours, background mode and alignment are all set for the one
// text and the device context's own state is back afterwards, so no text depends on what the
// text before it left selected. A text that cannot be drawn is reported on standard error once
// (a missing font and the failed drawing it causes are one report) and the screen goes on.

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/DrawingTypes.h"
#include "platform/graphics/FontRequest.h"

#include <optional>
#include <string_view>

struct TextStyle {
    std::optional<pb::FontRequest> font; // empty: the system font
    pb::Rgb textColor = pb::BLACK;
    pb::Rgb backgroundColor = pb::WHITE;
    pb::BackgroundMode backgroundMode = pb::BackgroundMode::Opaque;
    // Where `at` sits on the text: left, centre or right; top, baseline or bottom.
    pb::TextAlign align{};
};

// White on red in the system font, the point at the text's top left: how a screen says what is
// wrong with what the user typed or asked for.
inline const TextStyle MESSAGE_STYLE{.font = std::nullopt,
                                     .textColor = pb::WHITE,
                                     .backgroundColor = pb::RED,
                                     .backgroundMode = pb::BackgroundMode::Opaque,
                                     .align = {}};

// A font of the Roman family in the given cell height, average width and weight, upright, any
// roman face: the font mapper picks one.
constexpr pb::FontRequest RomanFont(int32_t height, int32_t width, int32_t weight) {
    return {.height = height,
            .width = width,
            .weight = weight,
            .italic = false,
            .family = pb::FontFamily::Roman,
            .faceName = ""};
}

// Draws the text at `at` (device coordinates of dc) in the style. False when it could not be
// drawn in full; the reason has been reported.
bool DrawScreenText(pb::DeviceContext& dc, const TextStyle& style, pb::Point at,
                    std::string_view text);

// A box as the screens draw their tables: a black one-pixel frame on the rectangle's edge and its
// inside filled with the colour. The context's pen and brush are back afterwards.
void DrawScreenBox(pb::DeviceContext& dc, const pb::Rect& box, pb::Rgb inside);

// The screens' titles: the title font, black on opaque white, the point at the top of the text
// and, horizontally, as asked.
TextStyle ScreenTitleStyle(pb::HorizontalAlign horizontal);

// Draws a title on the whole main window, centred on centreX with its top at `top`.
void DrawScreenTitle(std::string_view text, int32_t centreX, int32_t top);
