#include "engine/platform/CellGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tq::platform {
namespace {

using Cell = CellGrid::Cell;
using Indices = std::vector<std::size_t>;

const Rgb WHITE_RGB = toRgb(WHITE);
const Rgb BLACK_RGB = toRgb(BLACK);

TEST(CellGridTest, PresentListsWhatDiffersFromTheShownFrameAndCountsTheShare) {
    CellGrid grid(4, 2);
    grid.draw(Vector(1, 0), 'a', WHITE_RGB, BLACK_RGB);
    grid.draw(Vector(3, 1), 'b', toRgb(RED), toRgb(BLUE));
    EXPECT_EQ(grid.drawnAt(1, 0), (Cell{'a', WHITE_RGB, BLACK_RGB}));
    EXPECT_EQ(grid.shownAt(1, 0), Cell());
    // Indices run row by row: with 4 columns, (1, 0) is 0 * 4 + 1 = 1 and (3, 1) is 1 * 4 + 3 = 7.
    EXPECT_EQ(grid.present(), (Indices{1, 7}));
    EXPECT_EQ(grid.shownAt(3, 1), (Cell{'b', toRgb(RED), toRgb(BLUE)}));
    EXPECT_EQ(grid.drawnAt(3, 1), Cell()); // the next frame starts blank

    // The same frame again: nothing; a background one level apart: listed;
    // the cell left undrawn: blanked and listed.
    grid.draw(Vector(1, 0), 'a', WHITE_RGB, BLACK_RGB);
    grid.draw(Vector(3, 1), 'b', toRgb(RED), toRgb(BLUE));
    EXPECT_TRUE(grid.present().empty());
    grid.draw(Vector(1, 0), 'a', WHITE_RGB, Rgb{0, 0, 1});
    EXPECT_EQ(grid.present(), (Indices{1, 7}));
    // Nothing was drawn since the last call, so cell 1 goes from 'a' to blank and is listed. Cell
    // 7 was already blanked by that call and no longer differs.
    EXPECT_EQ(grid.present(), (Indices{1}));
    EXPECT_EQ(grid.shownAt(1, 0), Cell());

    // A whole frame lists every cell, changed or not.
    EXPECT_EQ(grid.present(true).size(), 8u);

    const FrameStats stats = grid.getFrameStats();
    EXPECT_EQ(stats.frames, 5);
    EXPECT_DOUBLE_EQ(stats.lastShare, 1.0);
    // One term for each present() above, as listed cells over the 8 in the grid: 2, 0, 2, 1 and 8.
    // Another call in between would change both this sum and the frame count.
    EXPECT_DOUBLE_EQ(stats.shareSum, 2.0 / 8 + 0 + 2.0 / 8 + 1.0 / 8 + 1.0);
}

// A display whose cells can look alike and be sent differently tells them
// apart by their style.
TEST(CellGridTest, TheSameLookWithAnotherStyleIsListed) {
    CellGrid grid(3, 1);
    grid.draw(Vector(2, 0), 'c', WHITE_RGB, BLACK_RGB, 0x100);
    EXPECT_EQ(grid.present(), (Indices{2}));
    grid.draw(Vector(2, 0), 'c', WHITE_RGB, BLACK_RGB, 0x100);
    EXPECT_TRUE(grid.present().empty());
    grid.draw(Vector(2, 0), 'c', WHITE_RGB, BLACK_RGB, 0x200);
    EXPECT_EQ(grid.present(), (Indices{2}));
    EXPECT_EQ(grid.shownAt(2, 0), (Cell{'c', WHITE_RGB, BLACK_RGB, 0x200}));
    // A styled blank is not the blank nothing was drawn in.
    grid.draw(Vector(2, 0), ' ', BLACK_RGB, BLACK_RGB, 0x100);
    EXPECT_EQ(grid.present(), (Indices{2}));
    // This second call is the one that proves it: the first replaced a 'c' and would list the cell
    // anyway, while here the styled blank gives way to an undrawn cell.
    EXPECT_EQ(grid.present(), (Indices{2}));
}

TEST(CellGridTest, PositionsRoundToTheNearestCellAndOutsideIsLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    // The grid is 4 by 3 and halves round up, so a column is inside from -0.5 up to, but not
    // including, 3.5. (3.49, 2.49) rounds to (3, 2), index 2 * 4 + 3 = 11. C++ defines no
    // conversion to int for NaN or for values beyond its range, so these must be sorted out before
    // one.
    const struct {
        Vector position;
        int index; // -1: outside
    } cases[] = {
        {Vector(0, 0), 0},     {Vector(2.49f, 0), 2},   {Vector(2.5f, 0), 3},
        {Vector(-0.5f, 0), 0}, {Vector(-0.51f, 0), -1}, {Vector(3.49f, 2.49f), 11},
        {Vector(3.5f, 0), -1}, {Vector(0, 2.5f), -1},   {Vector(nan, 0), -1},
        {Vector(0, nan), -1},  {Vector(huge, 0), -1},   {Vector(-huge, -huge), -1},
    };
    for (const auto& c : cases) {
        CellGrid grid(4, 3);
        EXPECT_EQ(grid.indexOf(c.position), c.index) << c.position.x << ", " << c.position.y;
        EXPECT_EQ(grid.draw(c.position, 'x', WHITE_RGB, BLACK_RGB), c.index >= 0);
        EXPECT_EQ(grid.present().size(), c.index >= 0 ? 1u : 0u);
    }
}

TEST(CellGridTest, ResizeAndClearBlankBothFramesAndKeepTheStatistics) {
    CellGrid grid(2, 2);
    grid.draw(Vector(1, 1), 'x', WHITE_RGB, BLACK_RGB);
    grid.present();
    grid.draw(Vector(0, 0), 'y', WHITE_RGB, BLACK_RGB);
    grid.clear();
    EXPECT_EQ(grid.shownAt(1, 1), Cell());
    EXPECT_EQ(grid.drawnAt(0, 0), Cell());
    // Had clear() blanked the drawn frame alone, the 'x' shown at (1, 1) would be listed here.
    EXPECT_TRUE(grid.present().empty());

    grid.resize(3, 1);
    EXPECT_EQ(grid.getColumns(), 3);
    EXPECT_EQ(grid.getRows(), 1);
    EXPECT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid.indexOf(Vector(2, 0)), 2);
    EXPECT_EQ(grid.indexOf(Vector(0, 1)), -1);
    EXPECT_EQ(grid.getFrameStats().frames, 2);

    // Outside reads as blank, and an empty grid presents nothing.
    EXPECT_EQ(grid.shownAt(-1, 0), Cell());
    EXPECT_EQ(grid.drawnAt(3, 0), Cell());
    // A negative width leaves no cells at all. The share must then be 0, not the result of
    // dividing 0 by 0.
    grid.resize(-4, 5);
    EXPECT_EQ(grid.size(), 0u);
    EXPECT_FALSE(grid.draw(Vector(0, 0), 'x', WHITE_RGB, BLACK_RGB));
    EXPECT_TRUE(grid.present(true).empty());
    EXPECT_DOUBLE_EQ(grid.getFrameStats().lastShare, 0.0);
}

// The draws that land are kept in order at their own positions, the frame
// being drawn apart from the one shown; one that draws its cells over too
// often keeps its cells only.
TEST(CellGridTest, DrawsAreKeptInOrderAtTheirOwnPositions) {
    CellGrid grid(4, 2);
    grid.draw(Vector(1.25f, 0.4f), 'a', WHITE_RGB, BLACK_RGB);
    grid.draw(Vector(9.0f, 0.0f), 'x', WHITE_RGB, BLACK_RGB); // outside: not kept
    grid.draw(Vector(1.0f, 0.0f), 'b', toRgb(RED), toRgb(BLUE));
    ASSERT_NE(grid.drawnDraws(), nullptr);
    ASSERT_EQ(grid.drawnDraws()->size(), 2u);
    const CellGrid::Draw first = (*grid.drawnDraws())[0];
    EXPECT_EQ(first.x, 1.25f);
    EXPECT_EQ(first.y, 0.4f);
    EXPECT_EQ(first.ch, U'a');
    EXPECT_EQ((*grid.drawnDraws())[1].background, toRgb(BLUE));
    EXPECT_EQ(grid.drawnAt(1, 0).ch, U'b'); // the cell keeps the last
    ASSERT_NE(grid.shownDraws(), nullptr);
    EXPECT_TRUE(grid.shownDraws()->empty());
    grid.present();
    EXPECT_EQ(grid.shownDraws()->size(), 2u);
    EXPECT_TRUE(grid.drawnDraws()->empty());

    for (std::size_t i = 0; i <= CellGrid::DRAWS_PER_CELL * grid.size(); ++i) {
        grid.draw(Vector(0, 0), '#', WHITE_RGB, BLACK_RGB);
    }
    EXPECT_EQ(grid.drawnDraws(), nullptr);
    grid.present();
    EXPECT_EQ(grid.shownDraws(), nullptr);
    EXPECT_EQ(grid.shownAt(0, 0).ch, U'#');
    grid.draw(Vector(2, 1), 'c', WHITE_RGB, BLACK_RGB);
    ASSERT_NE(grid.drawnDraws(), nullptr); // the next frame keeps them again
    EXPECT_EQ(grid.drawnDraws()->size(), 1u);
    grid.clear();
    EXPECT_TRUE(grid.drawnDraws()->empty());
    EXPECT_TRUE(grid.shownDraws()->empty());
}

} // namespace
} // namespace tq::platform
