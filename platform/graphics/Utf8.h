#pragma once

#include "base/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 as the whole program reads and writes it. A byte that does not begin a well-formed
// sequence (a stray continuation, a lead byte cut short, an overlong form, a surrogate or a value
// beyond U+10FFFF) reads as U+FFFD on its own, and reading goes on with the next byte: no text
// can stop the drawing or hide bytes from the caret.

namespace pb {

inline constexpr char32_t UTF8_REPLACEMENT = U'\uFFFD';

struct Utf8Char {
    char32_t code = UTF8_REPLACEMENT;
    size_t length = 1; // bytes read
};

namespace utf8_detail {

struct LeadByte {
    size_t length = 0;    // 0: the byte begins no sequence
    char32_t bits = 0;    // the code point bits the lead carries
    char32_t minimum = 0; // smaller values are overlong
};

constexpr LeadByte ReadLead(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, char32_t{lead} & 0x1F, 0x80};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, char32_t{lead} & 0x0F, 0x800};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, char32_t{lead} & 0x07, 0x10000};
    }
    return {};
}

constexpr bool IsScalarValue(char32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

} // namespace utf8_detail

// The character that starts at position (which lies inside the text).
constexpr Utf8Char DecodeUtf8At(std::string_view text, size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const utf8_detail::LeadByte form = utf8_detail::ReadLead(lead);
    if (form.length == 0 || form.length > text.size() - position) {
        return {};
    }
    char32_t code = form.bits;
    for (size_t i = 1; i < form.length; ++i) {
        const char next = text[position + i];
        if (!IsUtf8Continuation(next)) {
            return {};
        }
        code = (code << 6) | (static_cast<unsigned char>(next) & 0x3Fu);
    }
    if (code < form.minimum || !utf8_detail::IsScalarValue(code)) {
        return {};
    }
    return {code, form.length};
}

// Walks UTF-8 text one code point at a time.
class Utf8Reader {
  public:
    explicit Utf8Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }

    char32_t Next() {
        const Utf8Char next = DecodeUtf8At(text_, position_);
        position_ += next.length;
        return next.code;
    }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

// The code point as UTF-8; empty for a surrogate or a value beyond U+10FFFF.
std::string EncodeUtf8(char32_t code);

} // namespace pb
