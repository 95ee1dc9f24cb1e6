/*
 * Draws frames into a small CellChanges grid and checks the flat list of integers that present()
 * returns for them. A cell takes four entries: its index counted row by row, its character, its
 * foreground and its background. A frame starts out blank, so whatever should stay on show has to
 * be drawn again before the next present(). The comparison is with the frame presented before,
 * which for a new grid is all black blanks, and lastShare() tells what part of the cells the
 * latest list held.
 */
#include "engine/platform/web/CellChanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace tq::platform::web {
namespace {

using Changes = std::vector<std::int32_t>;

// A cell's change in a named colour on black.
Changes named(int index, char ch, Color color) {
    // The cast through unsigned char keeps a character above 127 from turning negative where char
    // is signed.
    return {index, static_cast<unsigned char>(ch), CellChanges::packed(toRgb(color)), 0};
}

Changes joined(std::initializer_list<Changes> parts) {
    Changes all;
    for (const Changes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(CellChangesTest, OnlyCellsThatDifferFromTheShownFrameAreListed) {
    CellChanges grid(4, 3);
    grid.draw(Vector(1, 0), 'a', RED);
    grid.draw(Vector(2, 2), 'b', WHITE);
    // The index is row times width plus column: (2, 2) on a grid 4 wide gives 2 * 4 + 2 = 10.
    EXPECT_EQ(grid.present(false), joined({named(1, 'a', RED), named(10, 'b', WHITE)}));
    EXPECT_DOUBLE_EQ(grid.lastShare(), 2.0 / 12.0);

    // The same frame again changes nothing.
    grid.draw(Vector(1, 0), 'a', RED);
    grid.draw(Vector(2, 2), 'b', WHITE);
    EXPECT_TRUE(grid.present(false).empty());
    EXPECT_DOUBLE_EQ(grid.lastShare(), 0.0);

    // A new colour, a moved cell, and the one left behind blanked.
    grid.draw(Vector(1, 0), 'a', GREEN);
    // Cell 10 is not drawn this time, so it has to be listed as a black blank or the old 'b' would
    // stay on show.
    grid.draw(Vector(3, 2), 'b', WHITE);
    EXPECT_EQ(grid.present(false),
              joined({named(1, 'a', GREEN), named(10, ' ', BLACK), named(11, 'b', WHITE)}));
}

TEST(CellChangesTest, AWholeFrameListsEveryCell) {
    CellChanges grid(2, 2);
    grid.draw(Vector(0, 1), 'x', BLUE);
    grid.present(false);
    grid.draw(Vector(0, 1), 'x', BLUE);
    EXPECT_EQ(grid.present(true), joined({named(0, ' ', BLACK), named(1, ' ', BLACK),
                                          named(2, 'x', BLUE), named(3, ' ', BLACK)}));
    EXPECT_DOUBLE_EQ(grid.lastShare(), 1.0);
}

TEST(CellChangesTest, ColoursAndBackgroundsAreCarriedAndCompared) {
    CellChanges grid(3, 1);
    const Rgb orange{255, 128, 0};
    const Rgb navy{0, 0, 64};
    grid.draw(Vector(0, 0), '@', orange, navy);
    grid.draw(Vector(1, 0), '@', RED);
    // Colours are packed as 0xRRGGBB, so 255, 128, 0 becomes 0xff8000 and a blue of 64 becomes
    // 0x40.
    EXPECT_EQ(grid.present(false), (Changes{0, '@', 0xff8000, 0x000040, 1, '@', 0xff0000, 0}));

    // Only the background of the first cell and the foreground of the
    // second change; each is listed again.
    grid.draw(Vector(0, 0), '@', orange, Rgb{0, 0, 65});
    grid.draw(Vector(1, 0), '@', Rgb{255, 0, 1}, Rgb{});
    EXPECT_EQ(grid.present(false), (Changes{0, '@', 0xff8000, 0x000041, 1, '@', 0xff0001, 0}));

    grid.draw(Vector(0, 0), '@', orange, Rgb{0, 0, 65});
    grid.draw(Vector(1, 0), '@', Rgb{255, 0, 1}, Rgb{});
    EXPECT_TRUE(grid.present(false).empty());
}

// Halves round up, also below zero: 0.5 goes to cell 1 and -0.5 to cell 0. NaN and 1e30 have no
// int value, so they must be refused before any conversion.
TEST(CellChangesTest, PositionsRoundToTheNearestCellAndOutsideIsLeftOut) {
    const struct {
        Vector position;
        int index; // -1: not drawn
    } cases[] = {
        {Vector(0.49f, 0.0f), 0},
        {Vector(0.5f, 0.0f), 1},
        {Vector(1.6f, 1.4f), 5},
        {Vector(-0.5f, 0.0f), 0},
        {Vector(-0.6f, 0.0f), -1},
        {Vector(3.5f, 0.0f), -1},
        {Vector(0.0f, 2.5f), -1},
        {Vector(1e30f, 1.0f), -1},
        {Vector(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1},
    };
    for (const auto& c : cases) {
        // A grid of its own for each case, or the cell drawn by the case before would be listed as
        // blanked.
        CellChanges grid(3, 2);
        grid.draw(c.position, '#', YELLOW);
        const Changes expected = c.index < 0 ? Changes{} : named(c.index, '#', YELLOW);
        EXPECT_EQ(grid.present(false), expected) << c.position.x << "," << c.position.y;
    }
}

} // namespace
} // namespace tq::platform::web
