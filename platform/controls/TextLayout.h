#pragma once

#include "platform/Geometry.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the edit and the list box: character boundaries in UTF-8, widths in a
// control's font, tab stops and word wrapping. Positions are byte offsets into the text.

namespace pb {

// The boundary after the character at position (a CR LF pair is one character); the text's
// size at the end.
size_t NextCharBoundary(std::string_view text, size_t position);
// The boundary before position; 0 at the start.
size_t PreviousCharBoundary(std::string_view text, size_t position);
// Position, moved back onto a character boundary and into the text.
size_t SnapToCharBoundary(std::string_view text, size_t position);
constexpr bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}
// Blanks, tabs and line breaks separate words.
constexpr bool IsWordSeparator(char c) {
    return c == ' ' || c == '\t' || IsLineBreak(c);
}

// Widths and heights in one font, without a device context. An empty font measures the system
// font; when no font at all can be loaded every width is 0 and a line is one pixel high.
class TextMeasure {
  public:
    explicit TextMeasure(const Font& font);

    const Font& UsedFont() const { return font_; }
    int32_t LineHeight() const;
    int32_t AverageWidth() const;
    int32_t Width(std::string_view text) const;
    // The character boundary nearest to x pixels from the start of text.
    size_t PositionAt(std::string_view text, int32_t x) const;

  private:
    Font font_;
    const FontFace* face_ = nullptr;
};

// Tab stops of a line, in pixels from the line's start. Beyond the last given stop (or with none
// given) the stops repeat every DEFAULT_TAB_INTERVAL dialog units; a single stop repeats itself.
class TabStops {
  public:
    static constexpr int32_t DEFAULT_TAB_INTERVAL = 32;

    TabStops();
    // Dialog units of the dialog font: x pixels = du * DIALOG_BASE_UNIT_X / 4. Stops that do not
    // lie beyond the one before are left out.
    static TabStops FromDialogUnits(std::span<const int32_t> stops);

    // The first stop after x.
    int32_t NextStop(int32_t x) const;
    const std::vector<int32_t>& Stops() const { return stops_; }

  private:
    std::vector<int32_t> stops_;
    int32_t interval_;
};

// Width of a line whose tabs move on to the next stop.
int32_t TabbedTextWidth(const TextMeasure& measure, std::string_view text, const TabStops& stops);
// Draws the runs between tabs, each at its stop, with the context's font, colours and mode;
// (x, y) is the line's top-left.
void DrawTabbedText(DeviceContext& dc, const TextMeasure& measure, Point topLeft,
                    std::string_view text, const TabStops& stops);

// One line of wrapped text: its characters are start..end; the next line begins at next (after
// the line break, or at end when the line was wrapped).
struct TextLine {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// Breaks the text into lines no wider than width: at line breaks, after the last blank that
// fits, or inside a word that is wider than a line by itself. Blanks at a break stay on the
// line they end. Always at least one line.
std::vector<TextLine> WrapText(std::string_view text, int32_t width, const TextMeasure& measure);
// The line that shows position: at a wrap, the position begins the following line.
size_t LineOfPosition(std::span<const TextLine> lines, size_t position);

} // namespace pb
