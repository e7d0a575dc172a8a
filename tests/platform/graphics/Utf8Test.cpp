/*
 * Checks UTF-8 decoding and encoding against bytes written out by hand, and then against each
 * other. Decoded drains a Utf8Reader into a vector, so one comparison covers both the code points
 * and the number of steps the reader took to reach the end. The table fixes the rule that a bad
 * byte costs one replacement and moves the reader on by one byte.
 */
#include "platform/graphics/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb {
namespace {

std::vector<char32_t> Decoded(std::string_view text) {
    std::vector<char32_t> codes;
    for (Utf8Reader reader(text); !reader.AtEnd();) {
        codes.push_back(reader.Next());
    }
    return codes;
}

constexpr char32_t BAD = UTF8_REPLACEMENT;

struct DecodeCase {
    const char* what;
    std::string text;
    std::vector<char32_t> codes;
};

TEST(Utf8Reader, ReadsWellFormedTextAndReplacesEachBadByteOnItsOwn) {
    // In "\xE2\x82z" the lead byte fails for want of a third byte, 82 is then read as a stray
    // continuation, and the z is kept: two replacements and a letter.
    const std::vector<DecodeCase> cases{
        {"each length", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x83", {U'A', 0xE9, 0x20AC, 0x1F3C3}},
        {"the largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"stray continuations", "a\x80\xBFz", {U'a', BAD, BAD, U'z'}},
        {"a lead byte cut short", "\xE2\x82z", {BAD, BAD, U'z'}},
        {"cut short at the end", "a\xF0\x9F\x8F", {U'a', BAD, BAD, BAD}},
        {"overlong slash", "\xC0\xAF", {BAD, BAD}},
        {"overlong in three bytes", "\xE0\x80\xAF", {BAD, BAD, BAD}},
        {"overlong in four bytes", "\xF0\x80\x80\xAF", {BAD, BAD, BAD, BAD}},
        {"a surrogate", "\xED\xA0\x80", {BAD, BAD, BAD}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {BAD, BAD, BAD, BAD}},
        {"bytes that never begin a sequence", "\xF8\xFF\xFE", {BAD, BAD, BAD}},
        {"a lead byte followed by a new one", "\xC3\xC3\xA9", {BAD, 0xE9}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Decoded(c.text), c.codes) << c.what;
    }
}

TEST(EncodeUtf8, EncodesEachLengthAndRefusesSurrogates) {
    EXPECT_EQ(EncodeUtf8(U'A'), "A");
    EXPECT_EQ(EncodeUtf8(U'\u00E9'), "\xC3\xA9");
    EXPECT_EQ(EncodeUtf8(U'\u20AC'), "\xE2\x82\xAC");
    EXPECT_EQ(EncodeUtf8(U'\U0001F3C3'), "\xF0\x9F\x8F\x83");
    // A refused code point gives an empty string, not an encoded replacement character.
    EXPECT_EQ(EncodeUtf8(0xD800), "");
    EXPECT_EQ(EncodeUtf8(0x110000), "");
}

TEST(EncodeUtf8, WhatItWritesReadsBack) {
    // The values sit on both sides of each change of length: 0x7F takes one byte and 0x80 two,
    // 0x7FF two and 0x800 three, 0x10000 four.
    for (const char32_t code : {char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                                char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        EXPECT_EQ(Decoded(EncodeUtf8(code)), std::vector<char32_t>{code})
            << std::hex << static_cast<uint32_t>(code);
    }
}

} // namespace
} // namespace pb
