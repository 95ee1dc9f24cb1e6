#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "engine/types/Cp437.h"
#include "tests/window/ForcedBufferAge.h"
#include "tests/window/WindowTest.h"

namespace tq::test {
namespace {

constexpr int TILE = 8;
constexpr int SHEET_SIDE = 16; // tiles each way

// Each tile's own pattern: its index in binary along the top row, and a
// pattern of its own below.
bool tileLit(int tile, int x, int y) {
    return y == 0 ? ((tile >> x) & 1) != 0 : (x * 3 + y * 5 + tile) % 4 == 0;
}

// A full-colour tile's pixel where it is lit.
Rgb ownColour(int tile, int x, int y) { return Rgb{tile, 40 + 20 * x, 40 + 20 * y}; }

enum class SheetKind { WHITE_ON_CLEAR, WHITE_ON_BLACK, FULL_COLOUR };

// A 16 x 16 sheet of 8 x 8 tiles written as a PNG.
void writeSheet(const std::string& path, SheetKind kind) {
    const unsigned side = SHEET_SIDE * TILE;
    std::vector<std::uint8_t> rgba(side * side * 4, 0);
    for (unsigned py = 0; py < side; ++py) {
        for (unsigned px = 0; px < side; ++px) {
            const int tile = static_cast<int>((py / TILE) * SHEET_SIDE + px / TILE);
            const int x = static_cast<int>(px % TILE);
            const int y = static_cast<int>(py % TILE);
            const bool lit = tileLit(tile, x, y);
            std::uint8_t* p = &rgba[(py * side + px) * 4];
            Rgb c = lit ? Rgb{255, 255, 255} : Rgb{};
            if (kind == SheetKind::FULL_COLOUR && lit) {
                c = ownColour(tile, x, y);
            }
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = kind == SheetKind::WHITE_ON_BLACK || lit ? 255 : 0;
        }
    }
    sf::Image image;
    platform::imageFromPixels(image, side, side, rgba.data());
    ASSERT_TRUE(image.saveToFile(path));
}

Rgb rgbOf(tq::Rgb c) { return Rgb{c.r, c.g, c.b}; }

// A window drawing from a test sheet, opened by each test with its own
// choice; everything chosen is put back afterwards.
class TileSheetWindowTest : public WindowTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplayManager::getInstance().setComposited(composited);
        std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    }
    void TearDown() override {
        DisplayManager& display = DisplayManager::getInstance();
        display.shutDown();
        display.setBatching(true);
        display.setDamageTracking(true);
        EXPECT_EQ(display.setScale(1), 0);
        EXPECT_EQ(display.setTileset("", 0, 0), 0);
        EXPECT_EQ(display.setFont(""), 0);
        EXPECT_EQ(display.setCellSize(13, 32), 0);
        WindowTest::TearDown();
    }

    void open(SheetKind kind, const Charmap& charmap = Charmap::cp437(),
              TileColouring colouring = TileColouring::TINTED) {
        writeSheet("sheet.png", kind);
        DisplayManager& display = DisplayManager::getInstance();
        ASSERT_EQ(display.setTileset("sheet.png", SHEET_SIDE, SHEET_SIDE, charmap, colouring), 0);
        ASSERT_EQ(display.startUp(), 0);
        ASSERT_NE(window(), nullptr);
    }

    // The pixels of the cell that differ from the tile drawn in the
    // colours (a full-colour tile's own where it is lit); each cell pixel
    // covers `stretch` x `stretch` window pixels.
    static int wrongTilePixels(const Capture& c, int column, int row, int tile, tq::Rgb fg,
                               tq::Rgb bg, bool own = false, int stretch = 1) {
        int wrong = 0;
        const int side = TILE * stretch;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int tx = x / stretch;
                const int ty = y / stretch;
                const bool lit = tileLit(tile, tx, ty);
                const Rgb expected = lit ? (own ? ownColour(tile, tx, ty) : rgbOf(fg)) : rgbOf(bg);
                const Rgb got = c.at(column * side + x, row * side + y);
                if (got != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "cell (" << column << "," << row << ") pixel (" << x << ","
                                  << y << ") is " << got << ", not " << expected;
                }
            }
        }
        return wrong;
    }
};

TEST_F(TileSheetWindowTest, CodePointsDrawTheirTilesInTheForegroundOverTheBackground) {
    const Charmap custom = Charmap().map(U'a', 5).map(0x20AC, 200).map(U'@', 255);
    const struct {
        const char* name;
        SheetKind kind;
        Charmap charmap;
        std::vector<std::pair<char32_t, int>> cells; // code point, tile
    } cases[] = {
        {"cp437, transparent",
         SheetKind::WHITE_ON_CLEAR,
         Charmap::cp437(),
         {{0x2502, 179}, {U'@', 64}, {0x263A, 1}, {0x00A0, 255}, {U'A', 65}, {0x2588, 219}}},
        {"cp437, white on black",
         SheetKind::WHITE_ON_BLACK,
         Charmap::cp437(),
         {{0x2502, 179}, {0x2593, 178}, {U'~', 126}}},
        {"custom", SheetKind::WHITE_ON_CLEAR, custom, {{U'a', 5}, {0x20AC, 200}, {U'@', 255}}},
        {"cp437 with an override",
         SheetKind::WHITE_ON_CLEAR,
         Charmap::cp437().map(U'@', 2),
         {{U'@', 2}, {U'A', 65}}},
    };
    const tq::Rgb fg{200, 100, 50};
    const tq::Rgb bg{10, 20, 30};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        open(k.kind, k.charmap);
        DisplayManager& display = DisplayManager::getInstance();
        EXPECT_EQ(display.cellWidth(), TILE);
        EXPECT_EQ(display.cellHeight(), TILE);
        for (const bool batched : {false, true}) {
            SCOPED_TRACE(batched ? "batched" : "per character");
            display.setBatching(batched);
            for (std::size_t i = 0; i < k.cells.size(); ++i) {
                display.drawCh(Vector(static_cast<float>(3 * i), 2.0f), k.cells[i].first, fg, bg);
            }
            const Capture c = capture();
            for (std::size_t i = 0; i < k.cells.size(); ++i) {
                EXPECT_EQ(wrongTilePixels(c, static_cast<int>(3 * i), 2, k.cells[i].second, fg, bg),
                          0)
                    << "U+" << std::hex << static_cast<unsigned>(k.cells[i].first);
            }
            display.swapBuffers();
        }
        display.shutDown();
        ASSERT_EQ(display.setTileset("", 0, 0), 0);
    }
}

TEST_F(TileSheetWindowTest, AFullColourTileShowsItsOwnPixelsOverTheBackground) {
    open(SheetKind::FULL_COLOUR, Charmap::cp437(), TileColouring::OWN_COLOURS);
    DisplayManager& display = DisplayManager::getInstance();
    const tq::Rgb bg{0, 0, 90};
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "per character");
        display.setBatching(batched);
        // The foreground does not colour a full-colour tile.
        display.drawCh(Vector(1, 1), U'@', tq::Rgb{255, 0, 0}, bg);
        display.drawCh(Vector(4, 1), char32_t{0x2566}, tq::Rgb{0, 255, 0}, bg);
        const Capture c = capture();
        EXPECT_EQ(wrongTilePixels(c, 1, 1, 64, {}, bg, true), 0);
        EXPECT_EQ(wrongTilePixels(c, 4, 1, 203, {}, bg, true), 0);
        display.swapBuffers();
    }
}

TEST_F(TileSheetWindowTest, ATileIsStretchedPixelForPixelToTheCellAndTheScale) {
    const struct {
        const char* name;
        int cell; // 0: the tile's
        int scale;
    } cases[] = {{"a cell the game chose", 16, 1}, {"scale 2", 0, 2}};
    DisplayManager& display = DisplayManager::getInstance();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (!screenHolds(k.scale)) {
            continue;
        }
        if (k.cell != 0) {
            ASSERT_EQ(display.setCellSize(k.cell, k.cell), 0);
        }
        ASSERT_EQ(display.setScale(k.scale), 0);
        open(SheetKind::WHITE_ON_CLEAR);
        EXPECT_EQ(display.cellWidth(), 16);
        for (const bool batched : {false, true}) {
            display.setBatching(batched);
            display.drawCh(Vector(2, 3), U'A', tq::Rgb{255, 255, 0}, tq::Rgb{0, 0, 0});
            display.drawCh(Vector(3, 3), U'\u2593', tq::Rgb{0, 255, 255}, tq::Rgb{90, 0, 0});
            const Capture c = capture();
            EXPECT_EQ(
                wrongTilePixels(c, 2, 3, 65, tq::Rgb{255, 255, 0}, tq::Rgb{0, 0, 0}, false, 2), 0);
            EXPECT_EQ(
                wrongTilePixels(c, 3, 3, 178, tq::Rgb{0, 255, 255}, tq::Rgb{90, 0, 0}, false, 2),
                0);
            display.swapBuffers();
        }
        display.shutDown();
        ASSERT_EQ(display.setScale(1), 0);
        ASSERT_EQ(display.setTileset("", 0, 0), 0);
        ASSERT_EQ(display.setCellSize(13, 32), 0);
    }
}

// Tiles, font glyphs, the built-in font's and boxes in one frame, with
// fractional positions over them.
void mixedScreen(int frame) {
    DisplayManager& display = DisplayManager::getInstance();
    const char32_t fromFonts[] = {0x20AC, 0x1F600, U'\u0151', 0x2190};
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 78; ++x) {
            const int n = x + y * 78 + (frame >= 2 && x == 10 && y == 5 ? 1 : 0);
            const char32_t ch = n % 11 == 0 ? fromFonts[(n / 11) % 4]
                                            : cp437ToUnicode(static_cast<unsigned char>(n % 256));
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                           tq::Rgb{static_cast<std::uint8_t>(n * 7), 200, 100},
                           tq::Rgb{0, static_cast<std::uint8_t>(n % 3 == 0 ? 0 : 40), 0});
        }
    }
    if (frame >= 3) {
        display.drawString(Vector(20.5f + 0.25f * static_cast<float>(frame), 7.5f),
                           "Tiles \u2502 and text", tq::Rgb{255, 255, 255}, tq::Rgb{0, 0, 0});
        display.drawCh(Vector(30.3f, 11.7f), char32_t{0x2588}, YELLOW);
    }
}

TEST_F(TileSheetWindowTest, BatchedTrackedAndWholeGridFramesAreThePerCharacterFrames) {
    open(SheetKind::WHITE_ON_CLEAR);
    DisplayManager& display = DisplayManager::getInstance();
    platform::WindowBackend& backend = *platform::WindowTestAccess::backend();
    ForcedBufferAge::force(backend, ForcedBufferAge::Answer::ONE);
    constexpr int FRAMES = 5;
    enum class Path { PER_CHARACTER, BATCHED, TRACKED };
    std::vector<double> shares;
    const auto play = [&](Path path) {
        display.setBatching(path != Path::PER_CHARACTER);
        display.setDamageTracking(path == Path::TRACKED);
        std::vector<Capture> frames;
        for (int i = 0; i < FRAMES; ++i) {
            mixedScreen(i);
            Capture c;
            if (path == Path::TRACKED) {
                c.pixels = composedFrame(backend);
                shares.push_back(backend.getFrameStats().lastShare);
            } else {
                c = capture();
            }
            display.swapBuffers();
            frames.push_back(std::move(c));
        }
        return frames;
    };
    const std::vector<Capture> reference = play(Path::PER_CHARACTER);
    const std::vector<Capture> batched = play(Path::BATCHED);
    const std::vector<Capture> tracked = play(Path::TRACKED);
    ForcedBufferAge::force(backend, ForcedBufferAge::Answer::DRIVER);
    for (int i = 0; i < FRAMES; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_TRUE(sameRgb(reference[i], batched[i]));
        EXPECT_TRUE(sameRgb(reference[i], tracked[i]));
    }
    // The first frame went whole through the grid path; the one with a
    // single cell changed redrew only a little.
    ASSERT_EQ(shares.size(), static_cast<std::size_t>(FRAMES));
    EXPECT_EQ(shares[0], 1.0);
    EXPECT_GT(shares[2], 0.0);
    EXPECT_LT(shares[2], 0.1);
}

TEST_F(TileSheetWindowTest, CodePointsWithoutATileComeFromTheFonts) {
    open(SheetKind::WHITE_ON_CLEAR);
    DisplayManager& display = DisplayManager::getInstance();
    for (int frame = 0; frame < 2; ++frame) {
        display.drawCh(Vector(1, 1), char32_t{0x1F600}, WHITE);
        display.drawCh(Vector(3, 1), char32_t{0x20AC}, WHITE);
        const Capture c = capture();
        EXPECT_FALSE(litBox(c).empty());
        display.swapBuffers();
    }
    // Neither font has U+1F600: named once, whatever the frames.
    EXPECT_EQ(countLog("WindowBackend: No glyph for U+1F600 in the font; drawn as a box."), 1);
    EXPECT_EQ(countLog("WindowBackend: No glyph for U+20AC in the font; drawn as a box."), 0);
}

// The glyphs in a cell's box of a capture.
Capture cellOf(const Capture& c, int left, int top, int width, int height) {
    Capture out;
    out.pixels.width = static_cast<unsigned>(width);
    out.pixels.height = static_cast<unsigned>(height);
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const Rgb p = c.at(x, y);
            out.pixels.rgba.insert(out.pixels.rgba.end(),
                                   {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                    static_cast<std::uint8_t>(p.b), 255});
        }
    }
    return out;
}

class ChosenFontWindowTest : public WindowTest {
protected:
    void SetUp() override {
        withFont = false;
        EngineTest::SetUp();
        DisplayManager::getInstance().setComposited(composited);
    }
    void TearDown() override {
        DisplayManager::getInstance().shutDown();
        DisplayManager::getInstance().setBatching(true);
        EXPECT_EQ(DisplayManager::getInstance().setFont(""), 0);
        WindowTest::TearDown();
    }

    // A cell, drawn through both paths, as each shows it.
    std::vector<Capture> drawBothWays(char32_t ch) {
        DisplayManager& display = DisplayManager::getInstance();
        std::vector<Capture> out;
        for (const bool batched : {false, true}) {
            display.setBatching(batched);
            display.drawCh(Vector(5, 3), ch, WHITE);
            out.push_back(cellOf(capture(), 5 * 13 - 13, 3 * 32 - 16, 39, 64));
            display.swapBuffers();
        }
        return out;
    }
};

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

TEST_F(ChosenFontWindowTest, WhatTheChosenFontLacksComesFromTheBuiltInFont) {
    if (!std::filesystem::exists(DEJAVU)) {
        GTEST_SKIP() << "no " << DEJAVU << " (fonts-dejavu-core)";
    }
    DisplayManager& display = DisplayManager::getInstance();
    // The built-in font's Braille pattern, which DejaVu Sans Mono lacks.
    ASSERT_EQ(display.startUp(), 0);
    const std::vector<Capture> builtIn = drawBothWays(char32_t{0x28FF});
    display.shutDown();

    ASSERT_EQ(display.setFont(DEJAVU), 0);
    ASSERT_EQ(display.startUp(), 0);
    const std::vector<Capture> chosen = drawBothWays(char32_t{0x28FF});
    EXPECT_TRUE(sameRgb(builtIn[0], chosen[0]));
    EXPECT_TRUE(sameRgb(builtIn[1], chosen[1]));
    EXPECT_TRUE(sameRgb(chosen[0], chosen[1]));
    EXPECT_FALSE(litBox(chosen[1]).empty());
    // A letter comes from the chosen font: not the built-in one's.
    display.shutDown();
    ASSERT_EQ(display.setFont(""), 0);
    ASSERT_EQ(display.startUp(), 0);
    const std::vector<Capture> builtInLetter = drawBothWays(U'g');
    display.shutDown();
    ASSERT_EQ(display.setFont(DEJAVU), 0);
    ASSERT_EQ(display.startUp(), 0);
    const std::vector<Capture> chosenLetter = drawBothWays(U'g');
    EXPECT_FALSE(sameRgb(builtInLetter[1], chosenLetter[1]));

    // Neither has U+1F600; DejaVu's U+FFFD stands in, named once.
    const std::vector<Capture> replaced = drawBothWays(char32_t{0x1F600});
    const std::vector<Capture> replacement = drawBothWays(char32_t{0xFFFD});
    drawBothWays(char32_t{0x1F600});
    EXPECT_TRUE(sameRgb(replaced[1], replacement[1]));
    EXPECT_TRUE(sameRgb(replaced[0], replaced[1]));
    EXPECT_EQ(countLog("WindowBackend: No glyph for U+1F600 in the font; drawn as U+FFFD."), 1);
    EXPECT_EQ(countLog("WindowBackend: No glyph for U+28FF in the font; drawn as a box."), 0);
}

TEST_F(ChosenFontWindowTest, AChosenFontThatDoesNotOpenGivesOneLineAndTheBuiltInFont) {
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.setFont("missing-font.ttf"), 0);
    ASSERT_EQ(display.startUp(), 0);
    const std::vector<Capture> letters = drawBothWays(U'g');
    EXPECT_FALSE(litBox(letters[1]).empty());
    EXPECT_EQ(
        countLog(
            "WindowBackend: Unable to open font file 'missing-font.ttf', using the built-in font."),
        1);
}

TEST_F(TileSheetWindowTest, ASheetThatCannotBeReadAtOpeningLeavesTheFont) {
    writeSheet("sheet.png", SheetKind::WHITE_ON_CLEAR);
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.setTileset("sheet.png", SHEET_SIDE, SHEET_SIDE), 0);
    // Replaced after the check by a picture of another size.
    sf::Image other;
    std::vector<std::uint8_t> rgba(64 * 64 * 4, 255);
    platform::imageFromPixels(other, 64, 64, rgba.data());
    ASSERT_TRUE(other.saveToFile("sheet.png"));
    ASSERT_EQ(display.startUp(), 0);
    display.drawCh(Vector(1, 1), U'A', WHITE);
    EXPECT_FALSE(litBox(capture()).empty());
    display.swapBuffers();
    EXPECT_EQ(countLog("WindowBackend: Tile sheet 'sheet.png' is 64 x 64 pixels, not 16 x 16 tiles "
                       "of 8 x 8; drawing with the font."),
              1);
}

} // namespace
} // namespace tq::test
