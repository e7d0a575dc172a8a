#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace pb {

// A picture in memory: 32-bit pixels 0x00RRGGBB, row by row, top to bottom. Every window keeps
// one; the backends show or save them. Callers clip: SetPixel and the row access check nothing.
class Surface {
  public:
    Surface() = default;
    Surface(int32_t width, int32_t height, Rgb fill = WHITE)
        : width_(width), height_(height),
          pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), Pack(fill)) {}

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Keeps what is drawn where the sizes overlap; new area is filled.
    void Resize(int32_t width, int32_t height, Rgb fill = WHITE) {
        std::vector<uint32_t> grown(static_cast<size_t>(width) * static_cast<size_t>(height),
                                    Pack(fill));
        for (int32_t y = 0; y < std::min(height, height_); ++y) {
            for (int32_t x = 0; x < std::min(width, width_); ++x) {
                grown[static_cast<size_t>(y) * width + x] = pixels_[Index(x, y)];
            }
        }
        pixels_ = std::move(grown);
        width_ = width;
        height_ = height;
    }

    // Becomes a copy of `from`. When the sizes match only `changed` is copied: the caller knows
    // the rest to be the same already.
    void CopyFrom(const Surface& from, const Rect& changed) {
        if (width_ != from.width_ || height_ != from.height_) {
            *this = from;
            return;
        }
        const Rect area = changed.Intersect(Bounds());
        for (int32_t y = area.top; y < area.bottom; ++y) {
            std::copy_n(from.pixels_.data() + Index(area.left, y),
                        static_cast<size_t>(area.Width()), pixels_.data() + Index(area.left, y));
        }
    }

    Rgb GetPixel(int32_t x, int32_t y) const { return Unpack(pixels_[Index(x, y)]); }
    void SetPixel(int32_t x, int32_t y, Rgb c) { pixels_[Index(x, y)] = Pack(c); }
    std::span<uint32_t> Row(int32_t y) {
        return {pixels_.data() + Index(0, y), static_cast<size_t>(width_)};
    }
    std::span<const uint32_t> Row(int32_t y) const {
        return {pixels_.data() + Index(0, y), static_cast<size_t>(width_)};
    }
    std::span<const uint32_t> Pixels() const { return pixels_; }

    static constexpr uint32_t Pack(Rgb c) {
        return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
    }
    static constexpr Rgb Unpack(uint32_t p) {
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                static_cast<uint8_t>(p)};
    }

  private:
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

} // namespace pb
