#pragma once

// Which characters are controls: the C0 controls (U+0000 to U+001F), DEL (U+007F) and the C1
// controls (U+0080 to U+009F). No screen can show or edit them, and on a terminal they act
// instead of being shown.

namespace pb {

inline constexpr char32_t DELETE_CHARACTER = 0x7F;

constexpr bool IsControlCharacter(char32_t code) {
    return code < 0x20 || code == DELETE_CHARACTER || (code >= 0x80 && code <= 0x9F);
}

} // namespace pb
