#include <gtest/gtest.h>

#include "engine/toolkit/Grid.h"

namespace tq::test {
namespace {

using toolkit::Grid;

// Positions name the cell they fall in, negatives included; off-grid cells are
// out of bounds; rows are stored one after the other.
TEST(Grid, CellsBoundsAndLayout) {
    Grid<int> grid(4, 3, 7);
    grid.at(3, 1) = 5;
    grid[Vector(1.9f, 2.5f)] = 9;
    EXPECT_EQ(grid.data()[1 * 4 + 3], 5);
    EXPECT_EQ(grid.at(1, 2), 9);
    struct Case {
        Vector where;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true},      {{3.9f, 2.9f}, true}, {{-0.5f, 0}, false},
                          {{0, -0.1f}, false}, {{4, 0}, false},      {{0, 3}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid.inBounds(c.where), c.inside) << c.where;
    }
}

// Resizing to the same or a smaller size keeps the storage; every cell takes
// the new value; negative extents give an empty grid.
TEST(Grid, ResizeReusesStorage) {
    Grid<float> grid(10, 10, 1.0f);
    const float* storage = grid.data().data();
    grid.resize(10, 10, 2.0f);
    EXPECT_EQ(grid.data().data(), storage);
    grid.resize(5, 4, 3.0f);
    EXPECT_EQ(grid.data().data(), storage);
    EXPECT_EQ(grid, Grid<float>(5, 4, 3.0f));
    grid.fill(4.0f);
    EXPECT_EQ(grid, Grid<float>(5, 4, 4.0f));
    grid.resize(-2, 3);
    EXPECT_EQ(grid.width(), 0);
    EXPECT_TRUE(grid.data().empty());
}

} // namespace
} // namespace tq::test
