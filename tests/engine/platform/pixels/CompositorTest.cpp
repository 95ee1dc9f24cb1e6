#include "engine/platform/pixels/Compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "engine/platform/pixels/PngFile.h"
#include "engine/platform/system/AssetPath.h"
#include "engine/types/Charmap.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::CellGrid;
using platform::Compositor;
using platform::DisplaySettings;
using platform::PixelImage;
using platform::WindowGeometry;

class CompositorTest : public EngineTest {};

Rgb pixel(const PixelImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return Rgb{p[0], p[1], p[2]};
}

const Rgb RED_RGB{255, 0, 0};
const Rgb BLUE_RGB{0, 0, 255};
const Rgb GREEN_RGB{0, 255, 0};
const Rgb BLACK_RGB{0, 0, 0};

TEST_F(CompositorTest, ClassicCellsLayBackgroundsAndBlocksOnKnownPixels) {
    // Two of three 13 x 32 cells drawn, and a 1 px band: a full block, then
    // a blank cell. Backgrounds start 1/10 cell left of and 1/5 cell below
    // the corner, and a pixel is covered where its centre is.
    const WindowGeometry geometry{40, 32, 3, 1};
    CellGrid grid(2, 1);
    grid.draw(Vector(0, 0), U'\u2588', RED_RGB, BLUE_RGB);
    grid.draw(Vector(1, 0), ' ', BLACK_RGB, GREEN_RGB);
    grid.present();
    struct Expect {
        int scale, x, y;
        Rgb colour;
    };
    const Expect expected[] = {
        {1, 0, 5, BLACK_RGB},   {1, 0, 6, RED_RGB},     {1, 11, 31, RED_RGB},
        {1, 12, 6, GREEN_RGB},  {1, 24, 31, GREEN_RGB}, {1, 25, 20, BLACK_RGB},
        {1, 39, 31, BLACK_RGB}, {2, 0, 12, BLACK_RGB},  {2, 0, 13, RED_RGB},
        {2, 22, 63, RED_RGB},   {2, 23, 13, GREEN_RGB}, {2, 48, 63, GREEN_RGB},
        {2, 49, 40, BLACK_RGB}, {2, 79, 63, BLACK_RGB},
    };
    Compositor compositor;
    for (int k : {1, 2}) {
        PixelImage image;
        ASSERT_EQ(compositor.compose(grid, true, geometry, k, DisplaySettings(), image), 0);
        ASSERT_EQ(image.getWidth(), 40 * k);
        ASSERT_EQ(image.getHeight(), 32 * k);
        for (const Expect& e : expected) {
            if (e.scale == k) {
                EXPECT_EQ(pixel(image, e.x, e.y), e.colour)
                    << "scale " << k << " at " << e.x << "," << e.y;
            }
        }
    }
}

// Draws land where the game put them, between cells too, in its order: a
// block half a cell on covers half of each cell; a cell drawn over keeps
// what the first draw put beyond the second. A frame that kept no draws is
// composed from its cells.
TEST_F(CompositorTest, DrawsBetweenCellsAndOverEachOtherLieWhereTheWindowPutsThem) {
    const WindowGeometry geometry{40, 32, 3, 1};
    Compositor compositor;
    CellGrid grid(3, 1);
    grid.draw(Vector(0.5f, 0), U'\u2588', RED_RGB, BLUE_RGB);
    grid.draw(Vector(2, 0), U'\u2588', GREEN_RGB, GREEN_RGB);
    grid.draw(Vector(2.25f, 0), ' ', BLACK_RGB, BLUE_RGB);
    grid.present();
    PixelImage image;
    ASSERT_EQ(compositor.compose(grid, true, geometry, 1, DisplaySettings(), image), 0);
    // Half a cell on, the block covers 5.5 to 18.5: pixels 5 to 17 by their
    // centres, where a whole cell covers 0 to 11.
    EXPECT_EQ(pixel(image, 4, 20), BLACK_RGB);
    EXPECT_EQ(pixel(image, 5, 20), RED_RGB);
    EXPECT_EQ(pixel(image, 17, 20), RED_RGB);
    EXPECT_EQ(pixel(image, 18, 20), BLACK_RGB);
    // Cell 2 green from 25, the blue space a quarter cell on over it from 28.
    EXPECT_EQ(pixel(image, 27, 20), GREEN_RGB);
    EXPECT_EQ(pixel(image, 30, 20), BLUE_RGB);

    CellGrid many(3, 1);
    CellGrid last(3, 1);
    for (std::size_t i = 0; i <= CellGrid::DRAWS_PER_CELL * many.size(); ++i) {
        many.draw(Vector(0.4f, 0), U'\u2588', RED_RGB, BLUE_RGB);
    }
    last.draw(Vector(0, 0), U'\u2588', RED_RGB, BLUE_RGB);
    many.present();
    last.present();
    PixelImage fromCells;
    PixelImage fromOne;
    ASSERT_EQ(compositor.compose(many, true, geometry, 1, DisplaySettings(), fromCells), 0);
    ASSERT_EQ(compositor.compose(last, true, geometry, 1, DisplaySettings(), fromOne), 0);
    EXPECT_TRUE(fromCells == fromOne);
}

TEST_F(CompositorTest, ShadesBlendAndGlyphsDrawEvenWithAMissingFont) {
    const WindowGeometry geometry{26, 32, 2, 1};
    CellGrid grid(2, 1);
    grid.draw(Vector(0, 0), U'\u2592', Rgb{255, 255, 255}, BLACK_RGB);
    grid.draw(Vector(1, 0), 'A', Rgb{255, 255, 255}, BLACK_RGB);
    Compositor compositor;
    PixelImage builtIn;
    ASSERT_EQ(compositor.compose(grid, false, geometry, 1, DisplaySettings(), builtIn), 0);
    int grey = 0;
    int lit = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 26; ++x) {
            const Rgb c = pixel(builtIn, x, y);
            if (x < 12 && c.r > 0 && c.r < 255) {
                ++grey;
            }
            if (x >= 13 && c.r > 0) {
                ++lit;
            }
        }
    }
    EXPECT_GT(grey, 0);
    EXPECT_GT(lit, 20);

    // A chosen font that is missing is named once; the default one, which
    // a game need not ship, goes unsaid. The built-in font draws either way.
    for (bool chosen : {true, false}) {
        DisplaySettings missing;
        missing.fontFile = (workDir / "no-such-font.ttf").string();
        missing.fontChosen = chosen;
        Compositor other;
        PixelImage fallback;
        const std::size_t from = messagesSince(0).size();
        ASSERT_EQ(other.compose(grid, false, geometry, 1, missing, fallback), 0);
        ASSERT_EQ(other.compose(grid, false, geometry, 1, missing, fallback), 0);
        const std::vector<std::string> lines = messagesSince(from);
        ASSERT_EQ(lines.size(), chosen ? 1u : 0u);
        if (chosen) {
            EXPECT_NE(lines[0].find("no-such-font.ttf"), std::string::npos) << lines[0];
        }
        EXPECT_EQ(fallback, builtIn);
    }
}

// A picture kept between frames is brought up to date a rectangle at a
// time: each cell drawn into it within the rectangle, from black, gives the
// whole frame's pixels there and touches nothing else; what a cell may touch
// covers what it draws.
TEST_F(CompositorTest, CellsDrawnWithinRectanglesGiveTheWholeFramesPixels) {
    const WindowGeometry geometry{1024, 768, 78, 24};
    CellGrid grid(78, 24);
    const char32_t glyphs[] = {U'W', U'g', U'%', U'\u2592', U'\u2500', U'\u00C9', U'\uE000', U'j'};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 9; ++column) {
            grid.draw(Vector(column, row), glyphs[(column + 3 * row) % 8],
                      Rgb{255, static_cast<std::uint8_t>(column * 20), 40},
                      (column + row) % 3 == 0 ? BLACK_RGB
                                              : Rgb{0, 30, static_cast<std::uint8_t>(row * 40)});
        }
    }
    grid.present();
    Compositor compositor;
    PixelImage whole;
    ASSERT_EQ(compositor.compose(grid, true, geometry, 1, DisplaySettings(), whole), 0);
    const Compositor::Box boxes[] = {{0, 0, 1024, 768},
                                     {13, 30, 40, 70},
                                     {100, 0, 101, 200},
                                     {-5, -5, 30, 30},
                                     {50, 100, 2000, 2000}};
    for (const Compositor::Box& clip : boxes) {
        PixelImage part(1024, 768);
        // A pixel no cell reaches, lit: drawing blends over what is there.
        part.at(1023, 767)[0] = 7;
        compositor.prepare(geometry, DisplaySettings());
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 9; ++column) {
                const float x = static_cast<float>(column * geometry.cellWidth());
                const float y =
                    static_cast<float>(row * geometry.cellHeight()) + geometry.glyphTop();
                const CellGrid::Cell cell = grid.shownAt(column, row);
                compositor.drawCellInto(part, geometry, x, y, cell, clip);
                const Compositor::Box reach = compositor.reach(geometry, x, y, cell.ch);
                // Alone in a picture, the cell lights nothing beyond its reach.
                PixelImage alone(1024, 768);
                compositor.drawCellInto(alone, geometry, x, y, cell,
                                        Compositor::Box{0, 0, 1024, 768});
                for (int py = 0; py < 200; ++py) {
                    for (int px = 0; px < 160; ++px) {
                        const bool inside = px >= reach.left && px < reach.right &&
                                            py >= reach.top && py < reach.bottom;
                        if (!inside && pixel(alone, px, py) != BLACK_RGB) {
                            ADD_FAILURE() << "cell " << column << "," << row << " reaches " << px
                                          << "," << py;
                            return;
                        }
                    }
                }
            }
        }
        int wrong = 0;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                const bool inside =
                    x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                // No cell reaches the lit corner.
                const Rgb expected = x == 1023 && y == 767 ? Rgb{7, 0, 0}
                                     : inside              ? pixel(whole, x, y)
                                                           : BLACK_RGB;
                if (pixel(part, x, y) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "clip " << clip.left << "," << clip.top << " at " << x << ","
                                  << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(CompositorTest, RefusesScalesAndGeometriesItCannotDraw) {
    CellGrid grid(1, 1);
    Compositor compositor;
    PixelImage image(2, 2);
    const PixelImage before = image;
    EXPECT_EQ(
        compositor.compose(grid, true, WindowGeometry{13, 32, 1, 1}, 0, DisplaySettings(), image),
        -1);
    EXPECT_EQ(
        compositor.compose(grid, true, WindowGeometry{13, 32, 0, 1}, 1, DisplaySettings(), image),
        -1);
    EXPECT_EQ(image, before);
}

// A file next to the test program, removed when done with.
struct BesideTheProgram {
    explicit BesideTheProgram(const std::string& name)
        : path(std::filesystem::path(platform::executableDirectory()) / name) {}
    ~BesideTheProgram() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::filesystem::path path;
};

// A game's font and tile sheet staged beside the program are found from
// another working folder, as the window finds them.
TEST_F(CompositorTest, FindsFontAndSheetBesideTheProgram) {
    ASSERT_FALSE(platform::executableDirectory().empty());
    std::random_device seed;
    const std::string stem = "tq-beside-" + std::to_string(seed());
    const BesideTheProgram font(stem + ".ttf");
    const BesideTheProgram sheet(stem + ".png");
    std::filesystem::copy_file(TQ_FONT_FILE, font.path);
    PixelImage white(16, 16);
    std::fill(white.bytes().begin(), white.bytes().end(), 255);
    ASSERT_EQ(platform::PngFile::write(sheet.path.string(), white), 0);
    ASSERT_FALSE(std::filesystem::exists(font.path.filename()));
    ASSERT_FALSE(std::filesystem::exists(sheet.path.filename()));

    // A space, which only a tile draws: solid, as the sheet is white.
    CellGrid grid(1, 1);
    grid.draw(Vector(0, 0), ' ', RED_RGB, BLACK_RGB);
    grid.present();
    DisplaySettings settings;
    settings.fontFile = font.path.filename().string();
    settings.fontChosen = true;
    settings.tileset = Tileset{sheet.path.filename().string(), 16, 16, Charmap::cp437(),
                               TileColouring::TINTED,          1,  1};
    Compositor compositor;
    PixelImage image;
    const std::size_t from = messagesSince(0).size();
    ASSERT_EQ(compositor.compose(grid, true, WindowGeometry{13, 32, 1, 1}, 1, settings, image), 0);
    for (const std::string& line : messagesSince(from)) {
        ADD_FAILURE() << line;
    }
    EXPECT_EQ(pixel(image, 6, 16), RED_RGB) << "the sheet's tile";
}

} // namespace
} // namespace tq::test
