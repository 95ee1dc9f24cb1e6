/*
 * Builds small layered arts of character cells and checks what reaches the screen. For each place,
 * drawing looks for the highest layer whose cell is not transparent and copies that cell's glyph
 * and both colours together. The art draws through DisplayManager, and the tests read the result
 * back through screen(). The remaining tests count log lines around a call, so a refused size or
 * place must give a failure result or an empty art and exactly one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/CellArt.h"
#include "engine/display/DisplayManager.h"
#include "engine/testing/GameTest.h"

namespace tq {
namespace {

using Cell = CellArt::Cell;
using Shown = platform::NullBackend::Cell;

const Rgb RED_RGB{200, 0, 0};
const Rgb GREEN_RGB{0, 150, 0};
const Rgb BLUE_RGB{0, 0, 180};
const Rgb GREY_RGB{90, 90, 90};

class CellArtTest : public GameTest {};

TEST_F(CellArtTest, DrawsTheTopmostOpaqueCellOfEachPlaceWhole) {
    // Four columns, three layers, from (10, 5):
    //   x = 0: only the bottom layer        -> '─' red on blue
    //   x = 1: the middle over the bottom   -> '♥' green on grey, whole
    //   x = 2: all three                    -> 'é' blue on red
    //   x = 3: transparent everywhere       -> what was there ('z')
    CellArt art(4, 1, 3);
    // The arguments are layer, x, y, local to the art: drawn at (10, 5), x = 3 lands in column 13.
    art.setCell(0, 0, 0, Cell{U'─', RED_RGB, BLUE_RGB, false});
    art.setCell(0, 1, 0, Cell{U'#', RED_RGB, BLUE_RGB, false});
    art.setCell(1, 1, 0, Cell{U'♥', GREEN_RGB, GREY_RGB, false});
    art.setCell(0, 2, 0, Cell{U'#', RED_RGB, BLUE_RGB, false});
    art.setCell(1, 2, 0, Cell{U'#', GREEN_RGB, GREY_RGB, false});
    art.setCell(2, 2, 0, Cell{U'é', BLUE_RGB, RED_RGB, false});
    art.setCell(0, 3, 0, Cell{U'#', RED_RGB, BLUE_RGB, true});
    // A transparent cell's own glyph and colours never show.
    art.setCell(2, 0, 0, Cell{U'!', GREEN_RGB, GREEN_RGB, true});

    const DisplayManager& display = DisplayManager::getInstance();
    // Drawn before the art, because the transparent place has to leave an earlier glyph standing.
    ASSERT_EQ(display.drawCh(Vector(13, 5), U'z', GREEN_RGB, GREY_RGB), 0);
    ASSERT_EQ(art.draw(Vector(10, 5)), 0);
    const Shown expected[] = {
        {U'─', RED_RGB, BLUE_RGB},
        {U'♥', GREEN_RGB, GREY_RGB},
        {U'é', BLUE_RGB, RED_RGB},
        {U'z', GREEN_RGB, GREY_RGB},
    };
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(screen().getDrawnCell(10 + x, 5), expected[x]) << "x = " << x;
    }
    // Nothing left of the art or on another row.
    EXPECT_EQ(screen().getDrawnCell(9, 5), Shown());
    EXPECT_EQ(screen().getDrawnCell(10, 6), Shown());
}

TEST_F(CellArtTest, ANewArtIsOpaqueSpacesUnderTransparentLayers) {
    CellArt art(3, 2, 2);
    // The far corner of a 3 x 2 art, so the fill has to cover the whole layer.
    EXPECT_EQ(art.at(0, 2, 1), (Cell{U' ', Rgb{255, 255, 255}, Rgb{0, 0, 0}, false}));
    EXPECT_TRUE(art.at(1, 2, 1).transparent);
    ASSERT_EQ(art.addLayer(), 0);
    EXPECT_EQ(art.getLayerCount(), 3);
    EXPECT_TRUE(art.at(2, 0, 0).transparent);
}

TEST_F(CellArtTest, SizesOutsideTheLimitsGiveAnEmptyArtAndOneLine) {
    struct Case {
        int width, height, layers;
    };
    // One value is wrong in each case. A side may be 1 to 1000 and the layer count 1 to 9; the
    // last check below takes all three maximums.
    for (const Case& c : {Case{0, 5, 1}, Case{5, 0, 1}, Case{1001, 1, 1}, Case{1, 1001, 1},
                          Case{-4, 2, 1}, Case{2, 2, 0}, Case{2, 2, 10}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.layers));
        const std::size_t logged = logMessages().size();
        CellArt art(c.width, c.height, c.layers);
        EXPECT_TRUE(art.isEmpty());
        EXPECT_EQ(art.getWidth(), 0);
        EXPECT_EQ(art.getHeight(), 0);
        // Counted before draw(), so the line belongs to the constructor.
        EXPECT_EQ(logMessages().size(), logged + 1);
        EXPECT_EQ(art.draw(Vector(0, 0)), 0);
    }
    EXPECT_FALSE(CellArt(1000, 1000, 9).isEmpty());
}

TEST_F(CellArtTest, CellsOutsideTheArtAreRefusedWithOneLine) {
    CellArt art(3, 2, 2);
    Cell cell{U'q', RED_RGB, GREEN_RGB, false};
    struct Place {
        int layer, x, y;
    };
    // Each place is one step outside a single bound, such as layer 2 where the layers are 0 and 1.
    for (const Place& p : {Place{2, 0, 0}, Place{-1, 0, 0}, Place{0, 3, 0}, Place{0, 0, 2},
                           Place{1, -1, 1}, Place{1, 1, -1}}) {
        SCOPED_TRACE(std::to_string(p.layer) + ": " + std::to_string(p.x) + ", " +
                     std::to_string(p.y));
        const std::size_t logged = logMessages().size();
        EXPECT_EQ(art.setCell(p.layer, p.x, p.y, cell), -1);
        EXPECT_EQ(art.getCell(p.layer, p.x, p.y, cell), -1);
        // A failed getCell leaves the caller's cell as it was.
        EXPECT_EQ(cell.ch, U'q');
        // One line from setCell and one from getCell.
        EXPECT_EQ(logMessages().size(), logged + 2);
    }
    EXPECT_EQ(countLog("CellArt: no cell (3, 0) in layer 0 of a 3 x 2 art of 2 layers."), 2);
    // The art starts with two layers, so this fills it exactly to LAYERS_MAX and the next addLayer
    // must fail.
    for (int i = 2; i < CellArt::LAYERS_MAX; ++i) {
        ASSERT_EQ(art.addLayer(), 0);
    }
    EXPECT_EQ(art.addLayer(), -1);
    // An empty art has no size to give a layer, so it refuses one too.
    EXPECT_EQ(CellArt().addLayer(), -1);
    EXPECT_EQ(art.getLayerCount(), CellArt::LAYERS_MAX);
}

} // namespace
} // namespace tq
