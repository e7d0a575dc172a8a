#pragma once

#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"

namespace pb {

inline constexpr Brush WHITE_BRUSH = Brush::Solid(WHITE);
inline constexpr Brush LIGHT_GREY_BRUSH = Brush::Solid(LIGHT_GREY);
inline constexpr Brush GREY_BRUSH = Brush::Solid(DARK_GREY);
inline constexpr Brush DARK_GREY_BRUSH = Brush::Solid(Rgb{64, 64, 64});
inline constexpr Brush BLACK_BRUSH = Brush::Solid(BLACK);
inline constexpr Brush NULL_BRUSH = Brush::Hollow();

inline constexpr Pen BLACK_PEN = Pen::Solid(BLACK);
inline constexpr Pen WHITE_PEN = Pen::Solid(WHITE);
inline constexpr Pen NULL_PEN = Pen::Null();

// The system font: a bold sans face whose average width and height, 8 x 16, are the dialog
// base units of the main window. A device context starts with it.
FontRequest SystemFontRequest();
GraphicsResult<Font> GetSystemFont();

} // namespace pb
