#include "log/TerminalText.h"

#include "base/ControlCharacters.h"
#include "base/Utf8Text.h"

#include <cstdio>
#include <utility>

namespace {

// The lead byte of U+0080 to U+00BF, among them the C1 controls.
constexpr unsigned char C2_LEAD = 0xC2;

// 0x80 to 0x9F: after 0xC2 the second byte of a C1 control, on its own read as the C1 control of
// that value.
bool IsC1Byte(unsigned char byte) {
    return byte >= 0x80 && pb::IsControlCharacter(byte);
}

int ContinuationsOf(unsigned char lead) {
    const size_t length = pb::Utf8SequenceLength(static_cast<char>(lead));
    return length > 1 ? static_cast<int>(length - 1) : 0;
}

} // namespace

bool EscapingBuffer::Put(std::string_view text) {
    return target_.sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
           static_cast<std::streamsize>(text.size());
}

bool EscapingBuffer::PutEscapedC1(unsigned char byte) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "\\x%02X", static_cast<unsigned>(byte));
    return Put(text.data());
}

// A CR held back that no line break followed.
bool EscapingBuffer::PutHeld() {
    const bool wasHeld = std::exchange(isAfterCr_, false);
    return !wasHeld || Put("^M");
}

EscapingBuffer::int_type EscapingBuffer::overflow(int_type character) {
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    const auto byte = static_cast<unsigned char>(traits_type::to_char_type(character));
    if (isAfterCr_ && byte == '\n') {
        isAfterCr_ = false;
        return Put("\r\n") ? character : traits_type::eof();
    }
    bool isPut = PutHeld();
    if (isAfterC2_) {
        isAfterC2_ = false;
        if (IsC1Byte(byte)) {
            return PutEscapedC1(byte) ? character : traits_type::eof();
        }
        isPut = isPut && Put("\xC2");
        continuations_ = 0;
    }
    if (continuations_ > 0 && byte >= 0x80 && byte <= 0xBF) {
        --continuations_;
        const char plain = static_cast<char>(byte);
        return isPut && Put({&plain, 1}) ? character : traits_type::eof();
    }
    continuations_ = 0;
    if (keepsLineEnds_ && byte == '\r') {
        isAfterCr_ = true;
        return isPut ? character : traits_type::eof();
    }
    if (byte == C2_LEAD) {
        isAfterC2_ = true;
        return isPut ? character : traits_type::eof();
    }
    continuations_ = ContinuationsOf(byte);
    if (byte < 0x80 && pb::IsControlCharacter(byte) && byte != '\n' && byte != '\t') {
        // ESC shows as ^[, DEL as ^?
        const std::array<char, 2> caret = {
            '^', static_cast<char>(byte == pb::DELETE_CHARACTER ? '?' : byte + 64)};
        isPut = isPut && Put({caret.data(), caret.size()});
    } else if (IsC1Byte(byte)) {
        isPut = isPut && PutEscapedC1(byte);
    } else {
        const char plain = static_cast<char>(byte);
        isPut = isPut && Put({&plain, 1});
    }
    return isPut ? character : traits_type::eof();
}

int EscapingBuffer::sync() {
    if (!PutHeld()) {
        return -1;
    }
    if (isAfterC2_) {
        isAfterC2_ = false;
        if (!Put("\xC2")) {
            return -1;
        }
    }
    return target_.pubsync();
}
