#pragma once

// UTF-8 as every layer reads it: decoding, counting and cutting by characters rather than bytes
// (a field's limit, a stored text's length and a shown route count a character of several bytes
// once), and whether a text is UTF-8 at all. A byte that does not begin a well-formed sequence (a
// stray continuation, a lead byte cut short, an overlong form, a surrogate or a value beyond
// U+10FFFF) reads as U+FFFD on its own, and reading goes on with the next byte: no text can stop
// the drawing or hide bytes from the caret.

#include <cstddef>
#include <string>
#include <string_view>

namespace pb {

inline constexpr char32_t UTF8_REPLACEMENT = U'\uFFFD';

// A byte that can only follow a lead byte.
constexpr bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the sequence a byte begins: 1 for ASCII, 2 to 4 for a lead byte, 0 for a byte
// that begins none (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF).
constexpr size_t Utf8SequenceLength(char byte) {
    const auto lead = static_cast<unsigned char>(byte);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

struct Utf8Char {
    char32_t code = UTF8_REPLACEMENT;
    size_t length = 1; // bytes read

    // False for a byte read as U+FFFD because it begins no well-formed sequence; a U+FFFD
    // written in the text takes three bytes.
    constexpr bool IsWellFormed() const { return code != UTF8_REPLACEMENT || length > 1; }
};

namespace utf8_detail {

constexpr bool IsScalarValue(char32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

} // namespace utf8_detail

// The character that starts at position (which lies inside the text).
constexpr Utf8Char DecodeUtf8At(std::string_view text, size_t position) {
    const size_t length = Utf8SequenceLength(text[position]);
    const auto lead = static_cast<unsigned char>(text[position]);
    if (length == 1) {
        return {lead, 1};
    }
    if (length == 0 || length > text.size() - position) {
        return {};
    }
    // The lead carries 5, 4 or 3 bits; a value below the smallest of its length is overlong.
    constexpr char32_t LEAD_BITS[] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t code = lead & LEAD_BITS[length];
    for (size_t i = 1; i < length; ++i) {
        const char next = text[position + i];
        if (!IsUtf8Continuation(next)) {
            return {};
        }
        code = (code << 6) | (static_cast<unsigned char>(next) & 0x3Fu);
    }
    if (code < SMALLEST[length] || !utf8_detail::IsScalarValue(code)) {
        return {};
    }
    return {code, length};
}

// Walks UTF-8 text one code point at a time.
class Utf8Reader {
  public:
    explicit constexpr Utf8Reader(std::string_view text) : text_(text) {}

    constexpr bool AtEnd() const { return position_ >= text_.size(); }

    constexpr char32_t Next() {
        const Utf8Char next = DecodeUtf8At(text_, position_);
        position_ += next.length;
        return next.code;
    }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

// Whether every byte of the text belongs to a well-formed sequence.
constexpr bool IsWellFormedUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Utf8Char next = DecodeUtf8At(text, at);
        if (!next.IsWellFormed()) {
            return false;
        }
        at += next.length;
    }
    return true;
}

// The text with each byte that begins no well-formed sequence replaced by U+FFFD, and how many
// bytes were: what a reader that must hand on valid UTF-8 (an export, JSON) writes.
struct ValidUtf8 {
    std::string text;
    size_t replaced = 0;
};
inline ValidUtf8 WithValidUtf8(std::string_view text) {
    constexpr std::string_view REPLACEMENT_BYTES = "\xEF\xBF\xBD";
    ValidUtf8 valid;
    valid.text.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Char next = DecodeUtf8At(text, at);
        if (next.IsWellFormed()) {
            valid.text += text.substr(at, next.length);
        } else {
            valid.text += REPLACEMENT_BYTES;
            ++valid.replaced;
        }
        at += next.length;
    }
    return valid;
}

// The characters of the text: every byte but the continuation bytes starts one.
constexpr size_t Utf8CharacterCount(std::string_view text) {
    size_t count = 0;
    for (const char byte : text) {
        count += IsUtf8Continuation(byte) ? 0 : 1;
    }
    return count;
}

// The text's first `characters` characters, whole.
constexpr std::string_view Utf8Prefix(std::string_view text, size_t characters) {
    size_t started = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!IsUtf8Continuation(text[at]) && ++started > characters) {
            return text.substr(0, at);
        }
    }
    return text;
}

} // namespace pb
