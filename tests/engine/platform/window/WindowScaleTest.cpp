/*
 * Checks the arithmetic that fits a grid of fixed proportions into a window of any size.
 * fitScale() and renderScale() pick whole scales, rounding down and up, scaled() applies such a
 * scale to the geometry, place() centres the picture in the window, and windowToGrid() uses that
 * placement to take a window position back to the grid. All are static and work on their arguments
 * alone, so the cases are independent.
 */
#include <gtest/gtest.h>

#include "engine/platform/window/WindowScale.h"

namespace tq::test {
namespace {

using platform::WindowScale;
using Placement = WindowScale::Placement;

// The smaller of the two ratios is rounded down and kept between 1 and MAX_SCALE: 7680 x 4320
// allows 7.5 across but only 5.6 down, so 5. An area too small for the grid, even an empty one,
// still gives 1.
TEST(WindowScaleTest, FitScaleIsTheLargestWholeScaleTheAreaHolds) {
    struct Case {
        int areaWidth;
        int areaHeight;
        int scale;
    };
    const Case cases[] = {
        {1024, 768, 1},  {800, 600, 1},   {2047, 1536, 1}, {2048, 1535, 1},
        {2048, 1536, 2}, {2560, 1440, 1}, {2560, 1600, 2}, {3840, 2160, 2},
        {3072, 2304, 3}, {7680, 4320, 5}, {0, 0, 1},       {100000, 100000, WindowScale::MAX_SCALE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.areaWidth << "x" << k.areaHeight);
        EXPECT_EQ(WindowScale::fitScale(1024, 768, k.areaWidth, k.areaHeight), k.scale);
    }
}

TEST(WindowScaleTest, PlacementKeepsTheAspectCentredInWholePixels) {
    struct Case {
        int gridWidth;
        int gridHeight;
        int windowWidth;
        int windowHeight;
        Placement placement;
    };
    // The tighter direction fills the window and the other follows: 2048 x 1536 in 2560 x 1600 is
    // 1600 high and 2133 wide, and half of the 427 left over, rounded down, is the left band of
    // 213. Sizes are held at 1 or more, so a later division by the placement's width or height
    // can't be by zero.
    const Case cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},      // the default: untouched
        {2048, 1536, 2048, 1536, {0, 0, 2048, 1536}},   // scale 2 window
        {1024, 768, 2048, 768, {512, 0, 1024, 768}},    // wide: bands left and right
        {1024, 768, 1024, 1536, {0, 384, 1024, 768}},   // tall: bands above and below
        {2048, 1536, 2560, 1600, {213, 0, 2133, 1600}}, // 16:10 fullscreen, 2133.33 rounds down
        {2048, 1536, 1920, 1080, {240, 0, 1440, 1080}}, // 16:9 fullscreen
        {1024, 768, 1025, 768, {0, 0, 1024, 768}},      // one spare column: odd band left out
        {1024, 768, 512, 384, {0, 0, 512, 384}},        // smaller than the grid: shrunk
        {1024, 768, 1, 1, {0, 0, 1, 1}},                // never empty
        {1024, 768, 0, 0, {0, 0, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.windowWidth << "x" << k.windowHeight);
        const Placement p =
            WindowScale::place(k.gridWidth, k.gridHeight, k.windowWidth, k.windowHeight);
        EXPECT_EQ(p.left, k.placement.left);
        EXPECT_EQ(p.top, k.placement.top);
        EXPECT_EQ(p.width, k.placement.width);
        EXPECT_EQ(p.height, k.placement.height);
    }
}

// Glyphs are drawn at least as large as they are shown, never enlarged.
TEST(WindowScaleTest, RenderScaleIsTheSmallestNotEnlargingThePicture) {
    struct Case {
        int windowWidth;
        int windowHeight;
        int scale;
    };
    // Here the smaller ratio is rounded up: 2560 x 1600 gives 2.08 and so 3, and a single pixel
    // more each way, 1025 x 769, already needs 2. Where only one direction grows, as in 2048 x
    // 768, the picture stays the same size and so does the scale.
    const Case cases[] = {
        {1024, 768, 1},
        {512, 384, 1},
        {2048, 768, 1},
        {1024, 1536, 1},
        {1025, 769, 2},
        {2048, 1536, 2},
        {2560, 1600, 3},
        {1920, 1080, 2},
        {3072, 2304, 3},
        {0, 0, 1},
        {100000, 100000, WindowScale::MAX_SCALE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.windowWidth << "x" << k.windowHeight);
        EXPECT_EQ(WindowScale::renderScale(1024, 768, k.windowWidth, k.windowHeight), k.scale);
    }
}

TEST(WindowScaleTest, WindowPixelsMapBackIntoTheGridAndBandsFallOutside) {
    struct Case {
        Placement placement;
        int gridWidth;
        int gridHeight;
        Vector window;
        Vector grid;
    };
    // The band is taken off first, then the rest is scaled: (960 - 240) * 2048 / 1440 = 1024.
    // Nothing is clamped, so a point in a band comes out negative or past the grid's size, which
    // is how a caller can tell it is off the picture.
    const Case cases[] = {
        // Unchanged pixels where the picture fills the window.
        {{0, 0, 1024, 768}, 1024, 768, Vector(100, 50), Vector(100, 50)},
        {{0, 0, 2048, 1536}, 2048, 1536, Vector(200, 100), Vector(200, 100)},
        // Shifted by the band.
        {{512, 0, 1024, 768}, 1024, 768, Vector(612, 50), Vector(100, 50)},
        {{512, 0, 1024, 768}, 1024, 768, Vector(100, 50), Vector(-412, 50)},
        {{512, 0, 1024, 768}, 1024, 768, Vector(2000, 50), Vector(1488, 50)},
        {{0, 384, 1024, 768}, 1024, 768, Vector(100, 10), Vector(100, -374)},
        // Shrunk: a 2048 grid shown 1440 wide.
        {{240, 0, 1440, 1080}, 2048, 1536, Vector(240, 0), Vector(0, 0)},
        {{240, 0, 1440, 1080}, 2048, 1536, Vector(960, 540), Vector(1024, 768)},
        {{240, 0, 1440, 1080}, 2048, 1536, Vector(1680, 1080), Vector(2048, 1536)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.window.x << "," << k.window.y);
        const Vector grid =
            WindowScale::windowToGrid(k.placement, k.gridWidth, k.gridHeight, k.window);
        EXPECT_FLOAT_EQ(grid.x, k.grid.x);
        EXPECT_FLOAT_EQ(grid.y, k.grid.y);
    }
}

// The number of cells must not depend on the scale, or the layout would change with the window. A
// width of 1024 holds 78 cells of 13 pixels with 10 left over, and three times that holds 78 cells
// of 39 with 30 left over.
TEST(WindowScaleTest, ScaledGeometryKeepsTheCellsAndMultipliesThePixels) {
    const platform::WindowGeometry base{1024, 768, 78, 24};
    for (int k = 1; k <= 3; ++k) {
        const platform::WindowGeometry g = WindowScale::scaled(base, k);
        EXPECT_EQ(g.widthInCells, 78);
        EXPECT_EQ(g.heightInCells, 24);
        EXPECT_EQ(g.cellWidth(), 13 * k);
        EXPECT_EQ(g.cellHeight(), 32 * k);
        // The size is unsigned, so the factor is cast to compare like with like.
        EXPECT_EQ(g.characterSize(), 26u * static_cast<unsigned>(k));
    }
}

} // namespace
} // namespace tq::test
