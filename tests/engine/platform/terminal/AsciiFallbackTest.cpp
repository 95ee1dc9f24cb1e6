#include <gtest/gtest.h>

#include <string>

#include "engine/platform/terminal/AsciiFallback.h"

namespace tq::platform {
namespace {

TEST(AsciiFallbackTest, PrintableAsciiIsItself) {
    for (char32_t ch = 0x20; ch < 0x7f; ++ch) {
        EXPECT_EQ(asciiFallback(ch), static_cast<char>(ch)) << static_cast<unsigned>(ch);
    }
}

TEST(AsciiFallbackTest, EachFamilyLooksLikeItsShape) {
    const struct {
        char32_t ch;
        char ascii;
    } cases[] = {
        // Lines: light, heavy, dashed, double, half.
        {U'─', '-'},
        {U'━', '-'},
        {U'┄', '-'},
        {U'┉', '-'},
        {U'╌', '-'},
        {U'═', '-'},
        {U'╴', '-'},
        {U'╾', '-'},
        {U'│', '|'},
        {U'┃', '|'},
        {U'┆', '|'},
        {U'┋', '|'},
        {U'╎', '|'},
        {U'║', '|'},
        {U'╵', '|'},
        {U'╿', '|'},
        // Corners, tees and crosses of every weight, rounded corners.
        {U'┌', '+'},
        {U'┛', '+'},
        {U'├', '+'},
        {U'┬', '+'},
        {U'┼', '+'},
        {U'╋', '+'},
        {U'╔', '+'},
        {U'╝', '+'},
        {U'╬', '+'},
        {U'╭', '+'},
        {U'╰', '+'},
        {U'╱', '/'},
        {U'╲', '\\'},
        {U'╳', 'X'},
        // Blocks and shades, both ends of the block.
        {U'▀', '#'},
        {U'█', '#'},
        {U'▌', '#'},
        {U'░', '#'},
        {U'▓', '#'},
        {U'▟', '#'},
        // Symbols.
        {U'·', '.'},
        {U'•', '*'},
        {U'→', '>'},
        {U'←', '<'},
        {U'↑', '^'},
        {U'↓', 'v'},
        {U'♥', 'v'},
        {U'☺', '@'},
        // Latin-1 letters, both ends of the table.
        {U'À', 'A'},
        {U'é', 'e'},
        {U'Ñ', 'N'},
        {U'ß', 's'},
        {U'ÿ', 'y'},
        {U'×', 'x'},
        // The rest: controls, wide, combining, out of range.
        {U'\0', '?'},
        {U'\t', '?'},
        {U'\x7f', '?'},
        {U'\x85', '?'},
        {U'魚', '?'},
        {U'\u0301', '?'},
        {U'\U0001F41F', '?'},
        {static_cast<char32_t>(0x110000), '?'},
        {static_cast<char32_t>(0xffffffe9), '?'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asciiFallback(c.ch), c.ascii) << "U+" << std::hex << static_cast<unsigned>(c.ch);
    }
}

TEST(AsciiFallbackTest, EveryBoxDrawingAndBlockIsOfTheLineFamily) {
    // Nothing in the two blocks falls through to '?'.
    for (char32_t ch = 0x2500; ch <= 0x259f; ++ch) {
        const char ascii = asciiFallback(ch);
        EXPECT_NE(std::string("-|+/\\X#").find(ascii), std::string::npos)
            << "U+" << std::hex << static_cast<unsigned>(ch);
    }
}

} // namespace
} // namespace tq::platform
