#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Surface.h"
#include "platform/graphics/FontRequest.h"
#include "platform/graphics/GraphicsResult.h"

#include <cstdint>
#include <memory>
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

// Finds faces through fontconfig (Liberation by name first, then the generic family, then
// anything installed; platform/graphics/FaceMatching.h), loads them with FreeType and keeps every
// face and glyph it made, so a font asked for again costs a table lookup. fontconfig is opened and
// read once, on first need.
namespace FontEngine {

GraphicsResult<std::shared_ptr<const FontFace>> Resolve(const FontRequest& request);

// Starts matching the screens' faces (reading the fontconfig set-up is about 10 ms) in another
// process, so that it overlaps other start-up work such as connecting to the display; Resolve
// waits for its answers. That process is the face helper (FACE_HELPER_NAME, beside the program's
// executable) when there is one, else a short-lived copy of the process, made only while the
// process has one thread. Where neither starts, Resolve matches each face on first need. Once a
// process; later calls do nothing.
void PrepareInBackground();

// The face helper's file name: a small program that only matches faces, so that starting it costs
// the program less than a copy of itself would.
inline constexpr std::string_view FACE_HELPER_NAME = "pacebook-faces";

} // namespace FontEngine

} // namespace pb
