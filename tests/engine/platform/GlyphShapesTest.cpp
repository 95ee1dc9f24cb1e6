/*
 * Turns the rectangles that glyphShapes returns into a per-pixel count and checks line and block
 * glyphs on that raster. The helper draw builds the raster, from which edge reads one border as
 * text and pieces counts the connected strokes. The ARMS table drives the two tests on how lines
 * meet at the border and at the centre. Other tests read the rectangles directly for bounds,
 * refusals and coverage, or add up rasters to find gaps and overlaps.
 */
#include "engine/platform/GlyphShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tq::platform {
namespace {

struct Size {
    int width;
    int height;
};
// Odd and even widths, square and tall cells, so that halves and centres which do not divide
// evenly are exercised too.
const Size SIZES[] = {{13, 32}, {8, 8}, {9, 16}, {24, 24}, {7, 15}};

// How many rectangles cover each pixel, row by row.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<int> count;
    int at(int x, int y) const { return count[static_cast<std::size_t>(y * width + x)]; }
};

// Coverage is ignored here: a pixel of a shade counts the same as a solid one. EXPECT_TRUE records
// a refused glyph but still returns a raster.
Raster draw(char32_t c, Size size) {
    Raster r{size.width, size.height, std::vector<int>(size.width * size.height, 0)};
    std::vector<ShapeRect> rects;
    EXPECT_TRUE(glyphShapes(c, size.width, size.height, rects));
    for (const ShapeRect& s : rects) {
        for (int y = s.top; y < s.top + s.height; ++y) {
            for (int x = s.left; x < s.left + s.width; ++x) {
                // Adding instead of setting keeps overlaps visible: two rectangles on one pixel
                // give 2, which the tiling test rejects, while edge and pieces ask only for
                // non-zero.
                ++r.count[static_cast<std::size_t>(y * size.width + x)];
            }
        }
    }
    return r;
}

// The pixels lit along one edge of the cell: which rows at the left or right
// edge, which columns at the top or bottom.
std::string edge(const Raster& r, char side) {
    // Side edges read from top to bottom, the others from left to right. In a 13 x 32 cell the
    // left edge of ─ is 32 characters long with two '#'.
    std::string lit;
    const bool rows = side == 'l' || side == 'r';
    const int n = rows ? r.height : r.width;
    for (int i = 0; i < n; ++i) {
        const int x = side == 'l' ? 0 : side == 'r' ? r.width - 1 : i;
        const int y = side == 'u' ? 0 : side == 'd' ? r.height - 1 : i;
        lit += r.at(rows ? x : i, rows ? i : y) ? '#' : '.';
    }
    return lit;
}

// Arms (left, up, right, down: 0 none, 1 light, 2 heavy, 3 double) of
// glyphs of every kind, read off their Unicode names.
const std::pair<char32_t, const char*> ARMS[] = {
    {U'─', "1010"}, {U'━', "2020"}, {U'│', "0101"}, {U'┃', "0202"}, {U'┌', "0011"}, {U'┐', "1001"},
    {U'└', "0110"}, {U'┘', "1100"}, {U'├', "0111"}, {U'┤', "1101"}, {U'┬', "1011"}, {U'┴', "1110"},
    {U'┼', "1111"}, {U'┍', "0021"}, {U'┎', "0012"}, {U'┏', "0022"}, {U'┛', "2200"}, {U'┞', "0211"},
    {U'┩', "2201"}, {U'┭', "2011"}, {U'┿', "2121"}, {U'╂', "1212"}, {U'╃', "2211"}, {U'╆', "1122"},
    {U'╋', "2222"}, {U'═', "3030"}, {U'║', "0303"}, {U'╒', "0031"}, {U'╓', "0013"}, {U'╔', "0033"},
    {U'╛', "3100"}, {U'╜', "1300"}, {U'╝', "3300"}, {U'╞', "0131"}, {U'╟', "0313"}, {U'╠', "0333"},
    {U'╤', "3031"}, {U'╥', "1013"}, {U'╦', "3033"}, {U'╩', "3330"}, {U'╪', "3131"}, {U'╫', "1313"},
    {U'╬', "3333"}, {U'╭', "0011"}, {U'╯', "1100"}, {U'╴', "1000"}, {U'╵', "0100"}, {U'╶', "0010"},
    {U'╷', "0001"}, {U'╸', "2000"}, {U'╻', "0002"}, {U'╼', "1020"}, {U'╽', "0102"}, {U'╾', "2010"},
    {U'╿', "0201"},
};

TEST(GlyphShapesTest, EveryArmMeetsTheStraightLineOfItsWeightAtTheCellEdge) {
    const char32_t horizontal[] = {0, U'─', U'━', U'═'};
    const char32_t vertical[] = {0, U'│', U'┃', U'║'};
    for (Size size : SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        for (const auto& [c, arms] : ARMS) {
            SCOPED_TRACE(static_cast<int>(c));
            const Raster glyph = draw(c, size);
            const char sides[] = {'l', 'u', 'r', 'd'};
            for (int a = 0; a < 4; ++a) {
                const int weight = arms[a] - '0';
                const bool across = a == 0 || a == 2;
                // Weight indexes the straight lines; entry 0 is a filler that the conditional
                // keeps from being drawn. For ┞, "0211", the left edge must be blank, the upper
                // one must match ┃, the right one ─ and the lower one │.
                const std::string expected =
                    weight ? edge(draw((across ? horizontal : vertical)[weight], size), sides[a])
                           : std::string(across ? size.height : size.width, '.');
                EXPECT_EQ(edge(glyph, sides[a]), expected) << "side " << sides[a];
            }
        }
        // The straight lines themselves leave a cell where they enter the next.
        for (char32_t c : {U'─', U'━', U'═', U'┼', U'╋', U'╬'}) {
            // Equal opposite edges let a row of the same glyph join without a step.
            EXPECT_EQ(edge(draw(c, size), 'l'), edge(draw(c, size), 'r'));
        }
        for (char32_t c : {U'│', U'┃', U'║', U'┼', U'╋', U'╬'}) {
            EXPECT_EQ(edge(draw(c, size), 'u'), edge(draw(c, size), 'd'));
        }
    }
}

// Pieces of lit pixels, joined side to side.
int pieces(const Raster& r, bool* floating) {
    // A flood fill over the four direct neighbours, so pixels touching only at a corner are
    // separate pieces. A piece that reaches no border of the cell sets floating. A blank raster
    // gives 0 pieces and nothing floating.
    std::vector<int> seen(r.count.size(), 0);
    int found = 0;
    *floating = false;
    for (int start = 0; start < static_cast<int>(seen.size()); ++start) {
        if (!r.count[start] || seen[start]) {
            continue;
        }
        ++found;
        bool touchesEdge = false;
        std::vector<int> todo{start};
        seen[start] = 1;
        while (!todo.empty()) {
            const int p = todo.back();
            todo.pop_back();
            const int x = p % r.width, y = p / r.width;
            touchesEdge |= x == 0 || y == 0 || x == r.width - 1 || y == r.height - 1;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= r.width || n[1] >= r.height) {
                    continue;
                }
                const int q = n[1] * r.width + n[0];
                if (r.count[q] && !seen[q]) {
                    // Marked when queued, not when taken out, so that a pixel with several lit
                    // neighbours is queued once.
                    seen[q] = 1;
                    todo.push_back(q);
                }
            }
        }
        *floating |= !touchesEdge;
    }
    return found;
}

TEST(GlyphShapesTest, ArmsJoinAtTheCentreWithNothingLeftFloating) {
    for (Size size : SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        for (const auto& [c, arms] : ARMS) {
            SCOPED_TRACE(static_cast<int>(c));
            bool floating = false;
            const int found = pieces(draw(c, size), &floating);
            EXPECT_FALSE(floating);
            // Glyphs with a double arm are left out because their parallel lines may stay apart;
            // some of them get their exact counts below.
            if (std::string(arms).find('3') == std::string::npos) {
                EXPECT_EQ(found, 1); // light and heavy lines are one stroke
            }
        }
        // Double lines: each corner of ╬ is its own piece, ╔ two nested
        // corners, ╠ a straight line and a corner on each side of it.
        bool floating = false;
        EXPECT_EQ(pieces(draw(U'╬', size), &floating), 4);
        EXPECT_EQ(pieces(draw(U'╔', size), &floating), 2);
        EXPECT_EQ(pieces(draw(U'╠', size), &floating), 3);
        // The light bar of ╫ crosses both upright lines and ties them into one piece.
        EXPECT_EQ(pieces(draw(U'╫', size), &floating), 1);
    }
}

TEST(GlyphShapesTest, EveryShapeStaysInsideItsCellAndOthersAreLeftToTheFont) {
    std::vector<ShapeRect> rects;
    // The tiny and the flat cells test rounding at its extremes, where a rectangle could easily
    // end up empty or outside.
    for (Size size : {Size{13, 32}, Size{7, 15}, Size{1, 1}, Size{2, 3}, Size{64, 5}}) {
        for (char32_t c = 0x2500; c <= 0x259F; ++c) {
            if (!isShapeGlyph(c)) {
                continue;
            }
            ASSERT_TRUE(glyphShapes(c, size.width, size.height, rects));
            // In the cells 1 and 2 pixels wide a glyph may come out with no rectangles; there only
            // the bounds of those returned are checked.
            if (size.width >= 7) {
                EXPECT_FALSE(rects.empty()) << static_cast<int>(c);
            }
            for (const ShapeRect& s : rects) {
                EXPECT_TRUE(s.left >= 0 && s.top >= 0 && s.width > 0 && s.height > 0 &&
                            s.left + s.width <= size.width && s.top + s.height <= size.height)
                    << static_cast<int>(c) << " in " << size.width << "x" << size.height;
            }
        }
    }
    // Filled beforehand, so the first refusal shows that glyphShapes empties the vector rather
    // than leaving old rectangles in it.
    rects.assign(1, ShapeRect{0, 0, 1, 1, 255});
    // 0x24FF and ■ lie directly before and after the range looped over above, and the three
    // diagonals lie inside it.
    for (char32_t c : {U'A', U' ', U'é', U'╱', U'╲', U'╳', char32_t(0x24FF), U'■', char32_t(0)}) {
        EXPECT_FALSE(isShapeGlyph(c));
        EXPECT_FALSE(glyphShapes(c, 13, 32, rects));
        EXPECT_TRUE(rects.empty());
    }
    // A cell without width is no refusal: the glyph is still known, there is just nothing to draw.
    EXPECT_TRUE(glyphShapes(U'─', 0, 32, rects));
    EXPECT_TRUE(rects.empty());
}

TEST(GlyphShapesTest, HalvesQuadrantsAndEighthsTileTheCellExactly) {
    // Sets of glyphs that together cover every pixel exactly once.
    const std::u32string TILINGS[] = {
        U"▀▄", U"▌▐", U"▘▝▖▗", U"▙▝", U"▛▗", U"▜▖", U"▟▘", U"▚▞", U"▔▇", U"█", U"▉▕",
    };
    for (Size size : SIZES) {
        for (const std::u32string& set : TILINGS) {
            // Sums the set pixel by pixel: 0 would be a gap, 2 an overlap. A width of 13 cannot be
            // halved evenly, so ▌ and ▐ must round their shared border the same way.
            std::vector<int> total(size.width * size.height, 0);
            for (char32_t c : set) {
                const Raster r = draw(c, size);
                for (std::size_t i = 0; i < total.size(); ++i) {
                    total[i] += r.count[i];
                }
            }
            for (std::size_t i = 0; i < total.size(); ++i) {
                ASSERT_EQ(total[i], 1) << "set " << static_cast<int>(set[0]) << " in " << size.width
                                       << "x" << size.height << " at " << i;
            }
        }
        // The lower eighths grow a row band at a time from the bottom.
        for (int n = 1; n <= 8; ++n) {
            const Raster r = draw(static_cast<char32_t>(0x2580 + n), size);
            // Rounds to the nearest row: three eighths of 15 rows are (45 + 4) / 8 = 6, where
            // plain division would give 5.
            const int rows = (n * size.height + 4) / 8;
            EXPECT_EQ(r.at(0, size.height - 1), 1);
            EXPECT_EQ(r.at(size.width - 1, size.height - rows), 1);
            // At n = 8 the band fills the cell and there is no row above it to read.
            if (rows < size.height) {
                EXPECT_EQ(r.at(0, size.height - rows - 1), 0);
            }
        }
    }
    // The shades cover the whole cell at a quarter, a half and three quarters.
    std::vector<ShapeRect> rects;
    const std::pair<char32_t, int> SHADES[] = {{U'░', 64}, {U'▒', 128}, {U'▓', 192}, {U'█', 255}};
    for (const auto& [c, coverage] : SHADES) {
        ASSERT_TRUE(glyphShapes(c, 9, 16, rects));
        // A shade is one rectangle over the whole cell with its strength in coverage, not a
        // pattern of dots.
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].coverage, coverage);
        EXPECT_EQ(rects[0].width * rects[0].height, 9 * 16);
    }
}

TEST(GlyphShapesTest, LinesHaveTheirThicknessAndDashesBreak) {
    // Light is an eighth of the width, heavy twice that, double two light
    // lines a light line apart.
    const struct {
        // The widths pin the rounding: 13 / 8 = 1.625 gives 2, and 3 / 8 still gives 1, so a line
        // does not vanish in a narrow cell.
        Size size;
        int light;
    } CASES[] = {{{13, 32}, 2}, {{8, 8}, 1}, {{24, 24}, 3}, {{7, 15}, 1}, {{3, 6}, 1}};
    for (const auto& k : CASES) {
        const auto lit = [&](char32_t c, char side) {
            const std::string e = edge(draw(c, k.size), side);
            return static_cast<int>(std::count(e.begin(), e.end(), '#'));
        };
        EXPECT_EQ(lit(U'─', 'l'), k.light);
        EXPECT_EQ(lit(U'│', 'u'), k.light);
        EXPECT_EQ(lit(U'━', 'l'), 2 * k.light);
        EXPECT_EQ(lit(U'═', 'l'), 2 * k.light);
        const std::string dbl = edge(draw(U'═', k.size), 'l');
        // The count above cannot tell a double line from a heavy one, as both light 2 * light
        // pixels; the gap can. At 13 x 32 the edge must contain "##..##".
        EXPECT_NE(dbl.find(std::string(k.light, '#') + std::string(k.light, '.') +
                           std::string(k.light, '#')),
                  std::string::npos)
            << dbl;
    }
    for (char32_t c : {U'┄', U'┅', U'┈', U'┉', U'╌', U'╍'}) {
        const Raster r = draw(c, {24, 24});
        const std::string row = edge(draw(U'─', {24, 24}), 'l');
        // The dashes are expected on the row where the solid light line starts; on any other row
        // no breaks would be found.
        const int y = static_cast<int>(row.find('#'));
        int breaks = 0;
        for (int x = 1; x < 24; ++x) {
            // Counts steps from lit to dark, so a dash running into the right border adds none. A
            // solid line gives 0, and a glyph of two dashes reaches 2 only if both end inside the
            // cell.
            breaks += r.at(x - 1, y) && !r.at(x, y);
        }
        EXPECT_GE(breaks, 2) << static_cast<int>(c);
    }
}

} // namespace
} // namespace tq::platform
