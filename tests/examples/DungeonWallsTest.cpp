/*
 * Draws small hand-written maps through WallJoins and compares the result with the expected
 * picture, without a dungeon, world or display. The letters of a map answer two questions for a
 * cell, whether it is floor and whether it was seen, and glyphAt works from those answers alone.
 * The drawn rows are gathered as UTF-8 and compared as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WallJoins.h"
#include "engine/types/Utf8.h"

namespace {

using dungeon::Spot;
using dungeon::WallJoins;

// A small drawn map: '#' rock and '.' floor the hero has seen, '%' rock and
// ',' floor it has not. `shown` is what each seen rock cell draws, one code
// point a cell; anything else shows as a space.
struct WallCase {
    const char* what;
    // One byte is one cell here, so a map can be indexed by x. The rows of `shown` cannot: a line
    // glyph takes three bytes in UTF-8, so five walls are 5 bytes in the map and 15 in the
    // picture.
    std::vector<std::string> map;
    std::vector<std::string> shown;
};

class DungeonWallsTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(DungeonWallsTest, WallsJoinAlongSeenFacesOnly) {
    const WallCase& c = GetParam();
    const auto cell = [&](Spot s) {
        // Cells outside the map count as unseen rock. glyphAt can then ask about neighbours past
        // the edge without an index out of range, and walls make no joins outward: the top left
        // cell of a room gets ┌, not ┼. The row is checked before its length is read.
        if (s.y < 0 || s.y >= static_cast<int>(c.map.size()) || s.x < 0 ||
            s.x >= static_cast<int>(c.map[static_cast<std::size_t>(s.y)].size())) {
            return '%';
        }
        return c.map[static_cast<std::size_t>(s.y)][static_cast<std::size_t>(s.x)];
    };
    // Together the two tests tell the four letters apart: '.' is floor and seen, ',' floor only,
    // '#' seen only, and '%' neither.
    const WallJoins::Test isFloor = [&](Spot s) { return cell(s) == '.' || cell(s) == ','; };
    const WallJoins::Test seen = [&](Spot s) { return cell(s) == '.' || cell(s) == '#'; };
    std::vector<std::string> drawn;
    for (int y = 0; y < static_cast<int>(c.map.size()); ++y) {
        std::string row;
        for (int x = 0; x < static_cast<int>(c.map[static_cast<std::size_t>(y)].size()); ++x) {
            // Only seen rock is asked for a glyph. The other cells add a space, so a drawn row
            // keeps one code point for each cell.
            tq::appendUtf8(cell({x, y}) == '#' ? WallJoins::glyphAt({x, y}, isFloor, seen) : U' ',
                           row);
        }
        drawn.push_back(row);
    }
    EXPECT_EQ(drawn, c.shown) << c.what;
}

// Two seen walls join where seen floor lies along the edge between them. In the wall two thick,
// the left cells of rows 2 and 3 have only rock beside that edge, so they end as └ and ┌ instead
// of running on as │. A wall with no join is ■, and one with a single join is drawn as a full
// line, as in the unseen walls case, where the top left cell joins only downward and shows │.
INSTANTIATE_TEST_SUITE_P(
    Maps, DungeonWallsTest,
    ::testing::Values(WallCase{"a room",
                               {"#####", //
                                "#...#", //
                                "#...#", //
                                "#####"},
                               {"┌───┐", //
                                "│   │", //
                                "│   │", //
                                "└───┘"}},
                      WallCase{"thick rock shows only its faces",
                               {"#######", //
                                "#######", //
                                "##...##", //
                                "#######", //
                                "#######"},
                               {"■■■■■■■", //
                                "■┌───┐■", //
                                "■│   │■", //
                                "■└───┘■", //
                                "■■■■■■■"}},
                      WallCase{"two rooms side by side: one wall between, tees where it meets",
                               {"#######", //
                                "#..#..#", //
                                "#######"},
                               {"┌──┬──┐", //
                                "│  │  │", //
                                "└──┴──┘"}},
                      WallCase{"a wall two thick is two faces",
                               {"#####", //
                                "#...#", //
                                "#####", //
                                "#####", //
                                "#...#", //
                                "#####"},
                               {"┌───┐", //
                                "│   │", //
                                "└───┘", //
                                "┌───┐", //
                                "│   │", //
                                "└───┘"}},
                      WallCase{"a corridor turning a corner",
                               {"#####", //
                                "#...#", //
                                "#.###", //
                                "#.#%%"},
                               {"┌───┐", //
                                "│   │", //
                                "│ ┌─┘", //
                                "│ │  "}},
                      WallCase{"four rooms meet at a cross",
                               {"#######", //
                                "#..#..#", //
                                "#######", //
                                "#..#..#", //
                                "#######"},
                               {"┌──┬──┐", //
                                "│  │  │", //
                                "├──┼──┤", //
                                "│  │  │", //
                                "└──┴──┘"}},
                      WallCase{"a pillar in a cave",
                               {"...", //
                                ".#.", //
                                "..."},
                               {"   ", //
                                " ■ ", //
                                "   "}},
                      WallCase{"unseen walls and floor make no joins",
                               {"#%%%#", //
                                "#...#", //
                                "%,,,%"},
                               {"│   │", //
                                "│   │", //
                                "     "}},
                      WallCase{"a wall seen only across unseen floor stands alone",
                               {"###", //
                                ",,,", //
                                "..."},
                               {"■■■", //
                                "   ", //
                                "   "}}),
    [](const ::testing::TestParamInfo<WallCase>& info) {
        // Test names must be unique and hold no spaces, so the titles cannot serve. The number is
        // the case's place in the list, from Case0, so a case added in the middle renumbers those
        // after it.
        return "Case" + std::to_string(info.index);
    });

} // namespace
