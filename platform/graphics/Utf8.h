#pragma once

#include <cstddef>
#include <string_view>

namespace pb {

// Walks UTF-8 text one code point at a time; a malformed sequence reads as U+FFFD and the
// walk goes on with the next byte, so no text can stop the drawing.
class Utf8Reader {
  public:
    static constexpr char32_t REPLACEMENT = U'\uFFFD';

    explicit Utf8Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }

    char32_t Next() {
        const auto lead = static_cast<unsigned char>(text_[position_++]);
        if (lead < 0x80) {
            return lead;
        }
        size_t extra = 0;
        char32_t code = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return REPLACEMENT;
        }
        if (position_ + extra > text_.size()) {
            position_ = text_.size();
            return REPLACEMENT;
        }
        for (size_t i = 0; i < extra; ++i) {
            const auto next = static_cast<unsigned char>(text_[position_ + i]);
            if ((next & 0xC0) != 0x80) {
                return REPLACEMENT;
            }
            code = (code << 6) | (next & 0x3F);
        }
        position_ += extra;
        return code;
    }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

} // namespace pb
