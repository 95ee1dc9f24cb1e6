/*
 * Runs the UTF-8 functions over tables of byte strings and code points. Strict decoding refuses a
 * whole text for one fault, while lenient reading puts U+FFFD where it cannot read, and encoding
 * does the same for values that are no code point. The lenient test also holds the readers against
 * each other, and the last test sends every code point but the surrogates through the encoder and
 * both decoders.
 */
#include "engine/types/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

using Points = std::vector<char32_t>;

TEST(Utf8Test, DecodesWellFormedTextAndRefusesMalformedOrCutOffSequences) {
    const struct {
        const char* name;
        // Text holding a NUL is built with its length, as a std::string made from the bare literal
        // would stop at the NUL. Some literals are split in two because a hex escape takes in
        // every hex digit after it, so an 'a' or 'b' would become part of the byte.
        std::string text;
        bool valid;
        Points points;
    } cases[] = {
        {"empty", "", true, {}},
        {"ascii with NUL", std::string("a\0~", 3), true, {'a', 0, '~'}},
        {"two bytes", "\xc3\xa9", true, {0xe9}},
        {"three bytes", "\xe2\x82\xac", true, {0x20ac}},
        {"four bytes", "\xf0\x9f\x90\x9f", true, {0x1f41f}},
        {"lowest of each", "\xc2\x80\xe0\xa0\x80\xf0\x90\x80\x80", true, {0x80, 0x800, 0x10000}},
        {"highest", "\xf4\x8f\xbf\xbf", true, {0x10ffff}},
        {"mixed", "x\xc3\xa9y", true, {'x', 0xe9, 'y'}},
        {"stray continuation", "\x80", false, {}},
        {"overlong two", "\xc0\xaf", false, {}},
        {"overlong two C1", "\xc1\xbf", false, {}},
        {"overlong three", "\xe0\x80\xaf", false, {}},
        {"overlong four", "\xf0\x8f\xbf\xbf", false, {}},
        {"surrogate", "\xed\xa0\x80", false, {}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false, {}},
        {"lead F5", "\xf5\x80\x80\x80", false, {}},
        {"lead FF", "\xff", false, {}},
        {"bad continuation", "\xe2\x28\xa1", false, {}},
        {"ascii instead of continuation",
         "\xc3"
         "a",
         false,
         {}},
        {"cut off two", "\xc3", false, {}},
        {"cut off three", "ab\xe2\x82", false, {}},
        {"cut off four", "\xf0\x9f\x90", false, {}},
    };
    for (const auto& c : cases) {
        // The '!' shows whether the call clears the vector or leaves points read before the fault:
        // for "ab" followed by a cut-off sequence, '!' must remain alone, without the 'a' and 'b'.
        Points out{'!'};
        EXPECT_EQ(decodeUtf8(c.text, out), c.valid) << c.name;
        Points expected{'!'};
        if (c.valid) {
            expected.insert(expected.end(), c.points.begin(), c.points.end());
        }
        // Appended to what was there; nothing at all when malformed.
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(Utf8Test, LeadBytesGiveTheirSequenceLength) {
    const struct {
        unsigned char lead;
        // Length 0 marks a byte that cannot begin a sequence: 0x80 to 0xbf are continuations, 0xc0
        // and 0xc1 could only begin overlong forms, and from 0xf5 on the value would pass
        // U+10FFFF.
        std::size_t length;
    } cases[] = {{0x00, 1}, {0x7f, 1}, {0x80, 0}, {0xbf, 0}, {0xc0, 0}, {0xc1, 0}, {0xc2, 2},
                 {0xdf, 2}, {0xe0, 3}, {0xef, 3}, {0xf0, 4}, {0xf4, 4}, {0xf5, 0}, {0xff, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Length(c.lead), c.length) << static_cast<int>(c.lead);
    }
    // A sequence is decoded only at the length its lead byte says.
    const unsigned char euro[] = {0xe2, 0x82, 0xac};
    char32_t c = 0;
    EXPECT_FALSE(decodeUtf8Sequence(euro, 2, c));
    // The payload bits are 0x2, 0x02 and 0x2c, and (0x2 << 12) + (0x02 << 6) + 0x2c is 0x20ac.
    EXPECT_TRUE(decodeUtf8Sequence(euro, 3, c));
    EXPECT_EQ(c, U'\u20ac');
}

TEST(Utf8Test, LenientReadingReplacesEachMaximalBadStartOnce) {
    const char32_t R = REPLACEMENT_CHARACTER;
    const struct {
        const char* name;
        std::string text;
        // A bad start reaches as far as it could still have become a valid sequence. So e2 82
        // before 'b' gives one U+FFFD, but e0 80 af gives three: 0xe0 needs 0xa0 to 0xbf next, so
        // it stands alone, and so does each continuation after it.
        std::u32string points;
    } cases[] = {
        {"empty", "", U""},
        {"ascii with NUL", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"one to four bytes", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x9f", U"a\u00e9\u20ac\U0001f41f"},
        {"highest", "\xf4\x8f\xbf\xbf", U"\U0010ffff"},
        {"a real U+FFFD", "\xef\xbf\xbd", {R}},
        {"lone continuations", "\x80\xbf", {R, R}},
        {"overlong two", "\xc0\xaf", {R, R}},
        {"overlong three", "\xe0\x80\xaf", {R, R, R}},
        {"overlong four", "\xf0\x8f\xbf\xbf", {R, R, R, R}},
        {"surrogate", "\xed\xa0\x80", {R, R, R}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {R, R, R, R}},
        {"lead F5", "\xf5\x80", {R, R}},
        {"cut off in the middle",
         "a\xe2\x82"
         "b",
         {U'a', R, U'b'}},
        {"cut off four then ascii",
         "\xf0\x9f\x90"
         "a",
         {R, U'a'}},
        {"cut off at the end", "ab\xe2\x82", {U'a', U'b', R}},
        {"cut off four at the end", "\xf0\x9f\x90", {R}},
        {"bad continuation", "\xe2\x28\xa1", {R, U'(', R}},
        {"cut off before a whole one", "\xe2\x82\xe2\x82\xac", {R, U'\u20ac'}},
        {"two-byte lead then a lead", "\xc3\xc3\xa9", {R, U'\u00e9'}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8Lenient(c.text), c.points) << c.name;
        // Replacements count too: "ab" and a cut-off sequence make 3.
        EXPECT_EQ(countCodePoints(c.text), c.points.size()) << c.name;
        std::u32string stepped;
        for (std::size_t at = 0; at < c.text.size();) {
            const std::size_t from = at;
            stepped.push_back(nextCodePoint(c.text, at));
            // Each call must move the position on, even over a bad byte, or this loop would not
            // end.
            ASSERT_GT(at, from) << c.name;
        }
        EXPECT_EQ(stepped, c.points) << c.name;
        // What is valid reads the same strictly; what is not re-encodes to
        // different, valid bytes.
        Points strict;
        const bool valid = decodeUtf8(c.text, strict);
        // A real U+FFFD in the text stays valid here, because ef bf bd encodes back to itself; a
        // lone 0x80 reads as the same code point but comes back as three other bytes.
        EXPECT_EQ(valid, encodeUtf8(c.points) == c.text) << c.name;
        if (valid) {
            EXPECT_EQ(std::u32string(strict.begin(), strict.end()), c.points) << c.name;
        }
    }
}

TEST(Utf8Test, EncodesEachLengthAndReplacesWhatIsNoCodePoint) {
    const struct {
        char32_t point;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7f, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7ff, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xffff, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10ffff, "\xf4\x8f\xbf\xbf"},
        {0xd800, "\xef\xbf\xbd"},
        {0xdfff, "\xef\xbf\xbd"},
        {0x110000, "\xef\xbf\xbd"},
        {0xffffffff, "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that the bytes are appended and the old text is kept.
        std::string out = "x";
        appendUtf8(c.point, out);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned long>(c.point);
    }
}

TEST(Utf8Test, EveryCodePointRoundTrips) {
    std::u32string all;
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        // Surrogates are left out because the encoder turns them into U+FFFD, so they would not
        // come back as themselves.
        if (c < 0xd800 || c > 0xdfff) {
            all.push_back(c);
        }
    }
    const std::string bytes = encodeUtf8(all);
    Points strict;
    ASSERT_TRUE(decodeUtf8(bytes, strict));
    EXPECT_TRUE(std::u32string(strict.begin(), strict.end()) == all);
    EXPECT_TRUE(decodeUtf8Lenient(bytes) == all);
    EXPECT_EQ(countCodePoints(bytes), all.size());
}

} // namespace
} // namespace tq
