/*
 * Holds the image PagePixels keeps to the one a Compositor composes for the same cells. Two tests
 * draw a run of frames into one CellChanges grid, hand the grid and its changes to the page, and
 * compare the page's image with a frame composed whole, so an area the page forgot to redraw shows
 * as a difference. The page carries its image from one frame to the next, so the frames must be
 * presented in order. The last test offers glyph files the page must refuse, and checks the reason
 * given and that no areas come back.
 */
#include "engine/platform/web/PagePixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/pixels/BakedGlyphs.h"
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/GlyphAtlas.h"
#include "engine/platform/web/CellChanges.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::BakedGlyphs;
using platform::Compositor;
using platform::DisplaySettings;
using platform::GlyphAtlas;
using platform::PixelImage;
using platform::WindowGeometry;
using platform::web::CellChanges;
using platform::web::PagePixels;

class PagePixelsTest : public EngineTest {};

// The built-in font's glyphs at the geometry's size, as the bake tool
// takes them: every code point the font maps.
std::string baked(const WindowGeometry& geometry, const std::string& fontName = "") {
    GlyphAtlas atlas;
    atlas.useFont("");
    atlas.setCharacterSize(geometry.characterSize());
    BakedGlyphs set;
    // The name only labels the set: the glyphs come from the atlas's font whatever it says, so a
    // test can make a file that claims another font without having one.
    set.setFontName(fontName);
    for (char32_t c : atlas.codePoints(0xFFFF)) {
        set.add(geometry.characterSize(), c, atlas.glyph(c));
    }
    return set.encode();
}

struct Draw {
    int column, row;
    char32_t ch;
    Rgb fore, back;
};

const Rgb WHITE_RGB{255, 255, 255};
const Rgb BLACK_RGB{0, 0, 0};
const Rgb TEAL{0, 128, 128};
const Rgb GOLD{255, 200, 0};

// Frames whose glyphs spill into their neighbours, above and below (É, j,
// g), shapes, a code point no font has (U+3000), a tile, cells turned
// blank and one frame left unchanged.
const std::vector<std::vector<Draw>> FRAMES = {
    {{0, 0, U'\u2588', GOLD, BLACK_RGB},
     {1, 1, U'\u00C9', WHITE_RGB, TEAL},
     {2, 1, U'j', WHITE_RGB, BLACK_RGB},
     {3, 1, U'g', GOLD, BLACK_RGB},
     {4, 1, U'W', WHITE_RGB, BLACK_RGB},
     {5, 2, U'\u3000', WHITE_RGB, BLACK_RGB},
     {1, 2, U'\uE001', TEAL, GOLD},
     {2, 0, U'\u2592', WHITE_RGB, BLACK_RGB}},
    {{0, 0, U'\u2588', GOLD, BLACK_RGB},
     {1, 1, U'\u00C9', WHITE_RGB, TEAL},
     {3, 1, U'g', GOLD, BLACK_RGB},
     {4, 1, U'W', WHITE_RGB, BLACK_RGB},
     {1, 0, U'y', WHITE_RGB, BLACK_RGB},
     {2, 2, U'\u00C5', GOLD, BLACK_RGB}},
    {{0, 0, U'\u2588', GOLD, BLACK_RGB},
     {1, 1, U'\u00C9', WHITE_RGB, TEAL},
     {3, 1, U'g', GOLD, BLACK_RGB},
     {4, 1, U'W', WHITE_RGB, BLACK_RGB},
     {1, 0, U'y', WHITE_RGB, BLACK_RGB},
     {2, 2, U'\u00C5', GOLD, BLACK_RGB}},
    {{5, 0, U'Q', TEAL, BLACK_RGB}, {1, 2, U'\uE000', GOLD, TEAL}},
    {},
};

TEST_F(PagePixelsTest, EachFrameIsTheComposedFrameOfItsCells) {
    Tileset tileset;
    tileset.path = "tiles.png";
    tileset.columns = 2;
    tileset.rows = 1;
    tileset.tileWidth = 4;
    tileset.tileHeight = 4;
    // The sheet is two tiles of 4 x 4 pixels; U+E000 maps to the first and U+E001 to the second,
    // the two private code points that FRAMES draws.
    tileset.charmap = Charmap::sheetOrder(0xE000);
    PixelImage sheet(8, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Only the fourth byte is set: 0 on every third diagonal and in the top row, else 80,
            // 160 or 240 by row. Pixel (0, 2) gets 160 and (1, 2) gets 0; the highest, 240, still
            // fits the byte.
            sheet.at(x, y)[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 80 * y);
        }
    }
    // Cells of their own shape, and the window's classic 13 x 32.
    for (const WindowGeometry& geometry :
         {WindowGeometry{96, 96, 6, 3}, WindowGeometry{78, 96, 6, 3}}) {
        // Page, compositor and cells start anew for each geometry, here cells of 16 x 32 and then
        // 13 x 32, because a baked set serves the character size it was made for.
        PagePixels page(geometry);
        std::string reason;
        ASSERT_EQ(page.useBaked(baked(geometry), "", reason), 0) << reason;
        page.useSheet(tileset, sheet);
        DisplaySettings settings;
        settings.geometry = geometry;
        settings.tileset = tileset;
        Compositor window;
        window.useSheetPixels(tileset, sheet);
        CellChanges cells(geometry.widthInCells, geometry.heightInCells);
        for (std::size_t f = 0; f < FRAMES.size(); ++f) {
            // A cell that is not drawn again turns blank, so each list is the whole content of its
            // frame and not an addition to the last.
            for (const Draw& d : FRAMES[f]) {
                cells.draw(Vector(static_cast<float>(d.column), static_cast<float>(d.row)), d.ch,
                           d.fore, d.back);
            }
            const std::vector<std::int32_t> changes = cells.present(false);
            const std::vector<std::int32_t>& areas = page.present(cells.getGrid(), changes, false);
            // The first frame must report areas in any case, later ones exactly when cells
            // changed. Frame 2 repeats frame 1 and reports none; frame 4 draws nothing, yet blanks
            // what frame 3 drew and so reports some.
            EXPECT_EQ(areas.empty(), changes.empty() && f > 0) << "frame " << f;
            PixelImage want;
            ASSERT_EQ(window.compose(cells.getGrid(), true, geometry, 1, settings, want), 0);
            EXPECT_TRUE(page.getImage() == want) << "frame " << f << " of " << geometry.cellWidth()
                                                 << " x " << geometry.cellHeight() << " cells";
        }
    }
}

// Things moving between cells, within one cell too (no cell changes),
// over one another: the page draws again what moved and shows the frame
// the compositor composes whole.
TEST_F(PagePixelsTest, DrawsBetweenCellsMoveOnThePageAsComposed) {
    const WindowGeometry geometry{78, 96, 6, 3};
    PagePixels page(geometry);
    std::string reason;
    ASSERT_EQ(page.useBaked(baked(geometry), "", reason), 0) << reason;
    DisplaySettings settings;
    settings.geometry = geometry;
    Compositor window;
    CellChanges cells(geometry.widthInCells, geometry.heightInCells);
    // Small steps first, then a jump from 1.6 to 3.3 that uncovers the old place, then no move at
    // all.
    const float xs[] = {1.0f, 1.2f, 1.45f, 1.6f, 3.3f, 3.3f};
    for (std::size_t f = 0; f < sizeof xs / sizeof xs[0]; ++f) {
        // The '~' stays at column 2 while '>' starts over it at 2.0 and ends at 4.3, so the page
        // has to bring it back once it is uncovered.
        cells.draw(Vector(2, 1), U'~', TEAL, BLACK_RGB);
        cells.draw(Vector(xs[f], 1), U'W', GOLD, BLACK_RGB);
        cells.draw(Vector(xs[f] + 1.0f, 1.25f), U'>', WHITE_RGB, TEAL);
        const std::vector<std::int32_t> changes = cells.present(false);
        const std::vector<std::int32_t>& areas = page.present(cells.getGrid(), changes, false);
        // Judged by position and not by changes.empty(): a move within one cell changes no cell
        // but must still report areas.
        EXPECT_EQ(areas.empty(), f > 0 && xs[f] == xs[f - 1]) << "frame " << f;
        PixelImage want;
        ASSERT_EQ(window.compose(cells.getGrid(), true, geometry, 1, settings, want), 0);
        EXPECT_TRUE(page.getImage() == want) << "frame " << f;
    }
}

TEST_F(PagePixelsTest, GlyphsThatCannotBeUsedLeaveThePageDrawing) {
    const WindowGeometry geometry{96, 96, 6, 3};
    const std::string good = baked(geometry);
    struct Case {
        std::string bytes;
        std::string fontFile;
        std::string reason;
    };
    // The third file is whole but baked for 13 x 32 cells, whose character size differs although
    // the cells are equally high. The last reason names the font file without its directory.
    const Case cases[] = {
        {"", "", "it is no baked glyph file"},
        {good.substr(0, good.size() / 2), "", "it is cut short"},
        {baked(WindowGeometry{78, 96, 6, 3}), "", "it holds no glyphs of 32 pixels"},
        {baked(geometry, "other.ttf"), "", "they are of 'other.ttf', not of the built-in font"},
        {good, "fonts/game.ttf", "they are of the built-in font, not of 'game.ttf'"},
    };
    for (const Case& c : cases) {
        PagePixels page(geometry);
        std::string reason;
        EXPECT_EQ(page.useBaked(c.bytes, c.fontFile, reason), -1);
        EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(page.isReady());
        CellChanges cells(6, 3);
        cells.draw(Vector(1, 1), 'A', WHITE_RGB, BLACK_RGB);
        // Nothing is reported even for a first frame with a drawn cell, where a page that is ready
        // would report areas.
        EXPECT_TRUE(page.present(cells.getGrid(), cells.present(false), true).empty());
    }
}

} // namespace
} // namespace tq::test
