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
    EXPECT_TRUE(decodeUtf8Sequence(euro, 3, c));
    EXPECT_EQ(c, U'\u20ac');
}

} // namespace
} // namespace tq
