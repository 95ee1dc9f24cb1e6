/*
 * Builds a small set of baked glyphs, encodes it to bytes and decodes it again, expecting the same
 * glyphs and the same bytes. The other tests hand decode shortened or malformed bytes and expect
 * -1, with the receiving set left unchanged. The sample set serves as the good input from which
 * the bad ones are cut or altered.
 */
#include "engine/platform/pixels/BakedGlyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/pixels/GlyphAtlas.h"

namespace tq::platform {
namespace {

// Since 37 is odd, the coverage bytes do not repeat within 256 pixels even though they wrap (i = 7
// gives 264, stored as 8), so a lost or shifted byte shows up in same.
GlyphAtlas::Glyph glyphOf(int left, int top, int width, int height) {
    GlyphAtlas::Glyph g;
    g.left = left;
    g.top = top;
    g.width = width;
    g.height = height;
    for (int i = 0; i < width * height; ++i) {
        g.coverage.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    }
    return g;
}

bool same(const GlyphAtlas::Glyph& a, const GlyphAtlas::Glyph& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.coverage == b.coverage && a.found == b.found;
}

// Covers the awkward values: negative offsets, a glyph the font lacks, one without pixels, and the
// same character at two sizes.
BakedGlyphs sample() {
    BakedGlyphs baked;
    baked.setFontName("game-font.ttf");
    baked.add(26, U'A', glyphOf(-1, 4, 3, 5));
    baked.add(26, U'\u00E9', glyphOf(2, -3, 4, 2));
    GlyphAtlas::Glyph none;
    none.found = false;
    baked.add(26, U'\uFFFD', none);
    baked.add(52, U'A', glyphOf(0, 0, 0, 0));
    return baked;
}

TEST(BakedGlyphsTest, GlyphsComeBackAsTheyWereBaked) {
    const BakedGlyphs baked = sample();
    BakedGlyphs read;
    std::string reason;
    ASSERT_EQ(BakedGlyphs::decode(baked.encode(), read, reason), 0) << reason;
    EXPECT_EQ(read.sizes(), (std::vector<unsigned>{26, 52}));
    for (unsigned size : {26u, 52u}) {
        for (char32_t c : {U'A', U'\u00E9', U'\uFFFD', U'B'}) {
            const GlyphAtlas::Glyph* want = baked.find(size, c);
            const GlyphAtlas::Glyph* got = read.find(size, c);
            // Both sides must agree on absence before either is dereferenced. 'B' was baked at
            // neither size, and 52 holds only 'A'.
            ASSERT_EQ(want == nullptr, got == nullptr) << size << " " << static_cast<int>(c);
            if (want != nullptr) {
                EXPECT_TRUE(same(*want, *got)) << size << " " << static_cast<int>(c);
            }
        }
    }
    // A glyph recorded as not found still comes back as an entry, unlike one never baked, for
    // which find returns null.
    EXPECT_FALSE(read.find(26, U'\uFFFD')->found);
    EXPECT_EQ(read.find(13, U'A'), nullptr);
    EXPECT_EQ(read.getFontName(), "game-font.ttf");
    EXPECT_EQ(read.encode(), baked.encode());
    EXPECT_EQ(BakedGlyphs::fontNameOf("fonts/dir/game-font.ttf"), "game-font.ttf");
    EXPECT_EQ(BakedGlyphs::fontNameOf("game-font.ttf"), "game-font.ttf");
    EXPECT_EQ(BakedGlyphs::fontNameOf(""), "");
}

TEST(BakedGlyphsTest, ACutFileIsRefusedAtEveryLengthAndLeavesTheSetAsItWas) {
    const std::string bytes = sample().encode();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Starts from a filled set, so that a decode which cleared or partly replaced it before
        // failing would change its encoding.
        BakedGlyphs read = sample();
        std::string reason;
        EXPECT_EQ(BakedGlyphs::decode(bytes.substr(0, length), read, reason), -1) << length;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(read.encode(), bytes) << length;
    }
}

TEST(BakedGlyphsTest, MalformedFilesAreRefused) {
    const std::string good = sample().encode();
    // Lowest byte first: 300 becomes 2C 01 00 00.
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    // The length is given because the literal holds zero bytes. The last two are the length of the
    // font name, here 0; the long-name case below puts 256 there, also lowest byte first.
    const std::string head = std::string("TQGLYPH1\0\0", 10); // the built-in font
    const std::string glyph26 = u32(26) + u32(1) + u32('A');
    const std::string cases[] = {
        "TQGLYPH2" + good.substr(8),                         // another format
        head + u32(BakedGlyphs::MAX_SIZES + 1),              // too many sizes
        head + u32(1) + u32(0) + u32(0),                     // a size of 0 pixels
        head + u32(1) + u32(26) + u32(0xFFFFFFFFu),          // too many glyphs
        head + u32(2) + u32(26) + u32(0) + u32(26) + u32(0), // a size twice
        head + u32(1) + glyph26 + std::string(4, '\0') + std::string("\x01\x04\x01\x00", 4),
        good + "x", // bytes after the glyphs
        std::string("TQGLYPH1\x00\x01", 10) + std::string(256, 'f') + u32(0), // a long name
    };
    for (const std::string& bytes : cases) {
        BakedGlyphs read;
        std::string reason;
        EXPECT_EQ(BakedGlyphs::decode(bytes, read, reason), -1) << reason;
        // With an extra byte at the end, the glyphs before it are all valid, so decode may fill
        // the set only after checking the whole input.
        EXPECT_TRUE(read.sizes().empty());
    }
}

} // namespace
} // namespace tq::platform
