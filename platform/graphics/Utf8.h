#pragma once

#include "base/Utf8Text.h"

#include <string>

// UTF-8 as the whole program reads and writes it: the reading (DecodeUtf8At, Utf8Reader) is every
// layer's, in base/Utf8Text.h; the window system alone writes characters out, from the keys and
// the clipboard.

namespace pb {

// The code point as UTF-8; empty for a surrogate or a value beyond U+10FFFF.
std::string EncodeUtf8(char32_t code);

} // namespace pb
