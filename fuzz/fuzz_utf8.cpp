// The UTF-8 decoder on any bytes: every step reads one to four bytes inside the text and gives a
// scalar value; a well-formed sequence encodes back to exactly the bytes read, anything else reads
// as U+FFFD one byte at a time; and the reader walks the text in the same steps to its end.

#include "fuzz/FuzzCheck.h"
#include "platform/graphics/Utf8.h"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view ENCODED_REPLACEMENT = "\xEF\xBF\xBD";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pb::Utf8Reader reader(text);
    std::string reencoded;
    size_t position = 0;
    while (position < text.size()) {
        const pb::Utf8Char next = pb::DecodeUtf8At(text, position);
        const std::string_view read = text.substr(position, next.length);
        fuzz::Require(next.length >= 1 && next.length <= 4 && read.size() == next.length,
                      "one to four bytes, all inside the text", read);
        fuzz::Require(next.code <= 0x10FFFF && (next.code < 0xD800 || next.code > 0xDFFF),
                      "a scalar value", read);
        const bool isReplacement = next.code == pb::UTF8_REPLACEMENT && read != ENCODED_REPLACEMENT;
        if (isReplacement) {
            fuzz::Require(next.length == 1 && static_cast<unsigned char>(read[0]) >= 0x80,
                          "a byte that begins no sequence reads alone as U+FFFD", read);
            reencoded += ENCODED_REPLACEMENT;
        } else {
            fuzz::Require(pb::EncodeUtf8(next.code) == read,
                          "a well-formed sequence encodes back to its bytes", read);
            reencoded += read;
        }
        fuzz::Require(!reader.AtEnd() && reader.Next() == next.code,
                      "the reader steps as the decoder does", read);
        position += next.length;
    }
    fuzz::Require(reader.AtEnd(), "the reader ends with the text");
    // Decoding the repaired text changes nothing more: it is all well-formed.
    for (size_t at = 0; at < reencoded.size();) {
        const pb::Utf8Char next = pb::DecodeUtf8At(reencoded, at);
        fuzz::Require(pb::EncodeUtf8(next.code) == reencoded.substr(at, next.length),
                      "replaced text is well-formed");
        at += next.length;
    }
    return 0;
}
