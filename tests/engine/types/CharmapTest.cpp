/*
 * Looks code points up in character maps of three kinds, the CP437 layout, tiles in sheet order
 * and hand-made mappings, and checks for a tile number or -1. One table of cases runs them all
 * through tileOf, and a second test pins down what makes two maps equal.
 */
#include "engine/types/Charmap.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(CharmapTest, ReadyLayoutsAndOverridesGiveTheirTilesWithinTheSheet) {
    const Charmap cp437 = Charmap::cp437();
    const Charmap fromSpace = Charmap::sheetOrder(U' ');
    const Charmap custom = Charmap().map(U'@', 3).map(U'#', 0);
    // Moves '@' from its CP437 tile 64 to 1, takes '#' away with -1, and adds a code point the
    // code page lacks.
    const Charmap overridden = Charmap::cp437().map(U'@', 1).map(U'#', -1).map(0x1F41F, 200);
    const struct {
        const char* name;
        // Some rows build their Charmap in place. Brace initialisation binds that temporary to the
        // reference and keeps it alive as long as the array.
        const Charmap& charmap;
        char32_t codePoint;
        // Tiles count from 0, so a tile must be below this: 179 is found on a sheet of 256 but
        // gives -1 on one of 128.
        int tileCount;
        int tile;
    } cases[] = {
        {"cp437 vertical line", cp437, 0x2502, 256, 179},
        {"cp437 full block", cp437, 0x2588, 256, 219},
        {"cp437 smiling face", cp437, 0x263A, 256, 1},
        {"cp437 house", cp437, 0x2302, 256, 127},
        {"cp437 last", cp437, 0x00A0, 256, 255},
        {"cp437 letter", cp437, U'A', 256, 65},
        {"cp437 space", cp437, U' ', 256, 32},
        {"cp437 not in the code page", cp437, 0x1F600, 256, -1},
        {"cp437 tile past a short sheet", cp437, 0x2502, 128, -1},
        {"sheet order first", fromSpace, U' ', 96, 0},
        {"sheet order last", fromSpace, U' ' + 95, 96, 95},
        {"sheet order past the sheet", fromSpace, U' ' + 96, 96, -1},
        {"sheet order before first", fromSpace, U'\n', 96, -1},
        {"sheet order from zero", Charmap::sheetOrder(), U'A', 256, 65},
        {"sheet order near the top", Charmap::sheetOrder(), 0x10FFFF, 256, -1},
        {"custom", custom, U'@', 4, 3},
        {"custom tile zero", custom, U'#', 4, 0},
        {"custom tile past the sheet", custom, U'@', 3, -1},
        {"custom unmapped", custom, U'A', 256, -1},
        {"override", overridden, U'@', 256, 1},
        {"override to the font", overridden, U'#', 256, -1},
        {"override outside the code page", overridden, 0x1F41F, 256, 200},
        {"override leaves the rest", overridden, 0x2502, 256, 179},
        {"empty", Charmap(), U'A', 256, -1},
        {"no tiles at all", cp437, U'A', 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.charmap.tileOf(c.codePoint, c.tileCount), c.tile) << c.name;
    }
}

TEST(CharmapTest, ComparesByLayoutFirstCodePointAndOverrides) {
    EXPECT_EQ(Charmap::cp437(), Charmap::cp437());
    EXPECT_NE(Charmap::cp437(), Charmap::sheetOrder());
    EXPECT_NE(Charmap::sheetOrder(0), Charmap::sheetOrder(32));
    EXPECT_NE(Charmap::cp437(), Charmap::cp437().map(U'@', 1));
    // The order of the map calls must not matter, only the pairs they leave.
    EXPECT_EQ(Charmap().map(U'a', 1).map(U'b', 2), Charmap().map(U'b', 2).map(U'a', 1));
}

} // namespace
} // namespace tq
