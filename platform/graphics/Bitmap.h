#pragma once

#include "platform/graphics/GraphicsResult.h"

#include <array>
#include <cstdint>

namespace pb {

// The system's size-box picture: the grip at the corner of a sizable window.
inline constexpr int32_t SIZE_BOX_BITMAP = 32761;

// A monochrome 8 x 8 picture, the size a pattern brush repeats. Row 0 is the top; in each row
// bit 7 is the leftmost pixel. As in the old GDI, a 0 bit is drawn in the text colour and a 1
// bit in the background colour, so with the default colours (black on white) the picture
// shows as it is stored: 0 black, 1 white.
class Bitmap {
  public:
    static constexpr int32_t SIZE = 8;

    constexpr Bitmap() = default;
    constexpr explicit Bitmap(std::array<uint8_t, SIZE> rows) : rows_(rows) {}

    constexpr bool IsSet(int32_t x, int32_t y) const {
        return (rows_[static_cast<size_t>(y & (SIZE - 1))] >> (7 - (x & (SIZE - 1)))) & 1;
    }
    constexpr const std::array<uint8_t, SIZE>& Rows() const { return rows_; }
    friend constexpr bool operator==(const Bitmap&, const Bitmap&) = default;

  private:
    std::array<uint8_t, SIZE> rows_{};
};

// The predefined pictures of the window system; an unknown number is an error.
GraphicsResult<Bitmap> LoadSystemBitmap(int32_t id);

} // namespace pb
