/*
 * Checks the conversion between CP437 bytes and Unicode in both directions, first as a round trip
 * over the byte range, then with known pairs and with code points that have no byte.
 */
#include "engine/types/Cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tq {
namespace {

TEST(Cp437Test, EveryByteButNulMapsToADistinctCodePointThatMapsBack) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it reads as a space, which maps back to 0x20. The counter is an
    // int: an unsigned char would wrap from 0xff to 0 and the loop would not end.
    for (int byte = 1; byte <= 0xff; ++byte) {
        const char32_t c = cp437ToUnicode(static_cast<unsigned char>(byte));
        EXPECT_EQ(unicodeToCp437(c), byte) << std::hex << byte;
        EXPECT_TRUE(seen.insert(c).second) << std::hex << byte;
    }
    // NUL is kept blank, and a space is 0x20 both ways.
    EXPECT_EQ(cp437ToUnicode(0x00), U' ');
    EXPECT_EQ(unicodeToCp437(U' '), 0x20);
}

TEST(Cp437Test, KnownBytesAndCodePointsItLacks) {
    const struct {
        unsigned char byte;
        char32_t point;
    } known[] = {{0x01, 0x263a}, {0x03, 0x2665}, {0x41, U'A'},   {0x7e, U'~'},   {0x7f, 0x2302},
                 {0x82, 0x00e9}, {0xb0, 0x2591}, {0xb3, 0x2502}, {0xc4, 0x2500}, {0xc9, 0x2554},
                 {0xdb, 0x2588}, {0xe1, 0x00df}, {0xfe, 0x25a0}, {0xff, 0x00a0}};
    for (const auto& k : known) {
        EXPECT_EQ(cp437ToUnicode(k.byte), k.point) << std::hex << static_cast<int>(k.byte);
    }
    for (const char32_t lacking : {char32_t(0x00), char32_t(0x7f), char32_t(0x20ac),
                                   char32_t(0xfffd), char32_t(0x1f41f), char32_t(0x110000)}) {
        // U+007F is refused although byte 0x7f exists, since that byte stands for U+2302.
        EXPECT_EQ(unicodeToCp437(lacking), -1) << std::hex << static_cast<unsigned long>(lacking);
    }
}

} // namespace
} // namespace tq
