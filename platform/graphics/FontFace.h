#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Surface.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pb {

// Pixel metrics of a resolved font; height = ascent + descent, the cell of one line.
struct TextMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t averageWidth = 0;
    int32_t maxWidth = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// One face at one size: everything the drawing layer needs of a font, nothing of FreeType.
// A face belongs to the thread that draws (its glyph cache fills as text is drawn).
class FontFace {
  public:
    virtual ~FontFace() = default;

    virtual const TextMetrics& Metrics() const = 0;
    // Sum of the advances of the UTF-8 text, in whole pixels, as TextOut places it.
    virtual int32_t TextWidth(std::string_view text) const = 0;
    // Draws the text with its cell's top-left at origin (surface coordinates), blending each
    // glyph's coverage in colour onto the surface, touching only pixels inside clip. Answers a
    // rectangle holding every pixel touched.
    virtual Rect DrawText(Surface& target, Rect clip, Point origin, std::string_view text,
                          Rgb color) const = 0;

    // What the request resolved to, for tests and diagnostics.
    virtual const std::string& FamilyName() const = 0;
    virtual const std::string& StyleName() const = 0;
    virtual const std::string& FilePath() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
};

} // namespace pb
