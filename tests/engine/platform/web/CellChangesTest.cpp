#include "engine/platform/web/CellChanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace tq::platform::web {
namespace {

using Changes = std::vector<std::int32_t>;

TEST(CellChangesTest, OnlyCellsThatDifferFromTheShownFrameAreListed) {
    CellChanges grid(4, 3);
    grid.draw(Vector(1, 0), 'a', RED);
    grid.draw(Vector(2, 2), 'b', WHITE);
    EXPECT_EQ(grid.present(false), (Changes{1, 'a', RED, 10, 'b', WHITE}));
    EXPECT_DOUBLE_EQ(grid.lastShare(), 2.0 / 12.0);

    // The same frame again changes nothing.
    grid.draw(Vector(1, 0), 'a', RED);
    grid.draw(Vector(2, 2), 'b', WHITE);
    EXPECT_TRUE(grid.present(false).empty());
    EXPECT_DOUBLE_EQ(grid.lastShare(), 0.0);

    // A new colour, a moved cell, and the one left behind blanked.
    grid.draw(Vector(1, 0), 'a', GREEN);
    grid.draw(Vector(3, 2), 'b', WHITE);
    EXPECT_EQ(grid.present(false), (Changes{1, 'a', GREEN, 10, ' ', BLACK, 11, 'b', WHITE}));
}

TEST(CellChangesTest, AWholeFrameListsEveryCell) {
    CellChanges grid(2, 2);
    grid.draw(Vector(0, 1), 'x', BLUE);
    grid.present(false);
    grid.draw(Vector(0, 1), 'x', BLUE);
    EXPECT_EQ(grid.present(true),
              (Changes{0, ' ', BLACK, 1, ' ', BLACK, 2, 'x', BLUE, 3, ' ', BLACK}));
    EXPECT_DOUBLE_EQ(grid.lastShare(), 1.0);
}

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
        CellChanges grid(3, 2);
        grid.draw(c.position, '#', YELLOW);
        const Changes expected = c.index < 0 ? Changes{} : Changes{c.index, '#', YELLOW};
        EXPECT_EQ(grid.present(false), expected) << c.position.x << "," << c.position.y;
    }
}

} // namespace
} // namespace tq::platform::web
