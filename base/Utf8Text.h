#pragma once

// Counting and cutting UTF-8 text by characters rather than bytes, for every layer: a field's
// limit, a stored text's length and a shown route count a character of several bytes once.
// Decoding stays with the window system (platform/graphics/Utf8.h).

#include <cstddef>
#include <string_view>

namespace pb {

// A byte that can only follow a lead byte.
constexpr bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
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
