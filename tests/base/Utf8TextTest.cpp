/*
 * Checks UTF-8 sequence lengths, well-formedness and the control character ranges, mostly with
 * values on either side of each boundary.
 */
#include "base/Utf8Text.h"

#include "base/ControlCharacters.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, ALeadByteSaysHowLongItsSequenceIs) {
    // Length 0 marks a byte that cannot lead: 0x80 to 0xBF only continue, 0xC0 and 0xC1 could only
    // begin overlong forms, and 0xF5 upwards would pass U+10FFFF.
    const std::pair<unsigned char, size_t> cases[] = {
        {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
        {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
    };
    for (const auto& [lead, length] : cases) {
        EXPECT_EQ(pb::Utf8SequenceLength(static_cast<char>(lead)), length) << int{lead};
    }
}

TEST(Utf8Text, OnlyWellFormedSequencesAreUtf8) {
    EXPECT_TRUE(pb::IsWellFormedUtf8(""));
    EXPECT_TRUE(pb::IsWellFormedUtf8("Caf\xC3\xA9 \xEF\xBF\xBD \xF4\x8F\xBF\xBF"));
    // In order: cut short, stray continuation, two overlong forms, the surrogate U+DFFF, U+110000,
    // cut short.
    for (const char* malformed : {"\xC3", "\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xBF\xBF",
                                  "\xF4\x90\x80\x80", "\xE2\x82"}) {
        EXPECT_FALSE(pb::IsWellFormedUtf8(malformed)) << malformed;
    }
}

TEST(ControlCharacters, AreC0DeleteAndC1) {
    for (const char32_t control :
         {U'\0', U'\t', U'\x1B', U'\x1F', U'\x7F', U'\x80', U'\x85', U'\x9F'}) {
        EXPECT_TRUE(pb::IsControlCharacter(control)) << static_cast<uint32_t>(control);
    }
    for (const char32_t shown : {U' ', U'~', U'\xA0', U'\xE9', U'\uFFFD'}) {
        EXPECT_FALSE(pb::IsControlCharacter(shown)) << static_cast<uint32_t>(shown);
    }
}

} // namespace
