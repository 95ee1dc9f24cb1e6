#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"
#include "game/GameSetup.h"
#include "tests/window/WindowTest.h"

namespace tq::test {
namespace {

using platform::CellGrid;
using platform::PixelImage;

// Cells drawn both into the window and into a grid the compositor reads.
class Scene {
public:
    Scene() : grid(78, 24) {}
    void put(int column, int row, char32_t ch, tq::Rgb fg, tq::Rgb bg) {
        DisplayManager::getInstance().drawCh(Vector(column, row), ch, fg, bg);
        grid.draw(Vector(column, row), ch, fg, bg);
    }
    void text(int column, int row, const std::u32string& s, tq::Rgb fg, tq::Rgb bg) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            put(column + static_cast<int>(i), row, s[i], fg, bg);
        }
    }
    CellGrid grid;
};

void asciiScene(Scene& s) {
    const Color colours[] = {BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE};
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 78; ++column) {
            const char32_t ch = static_cast<char32_t>(33 + (row * 78 + column) % 94);
            const tq::Rgb fg = toRgb(colours[(column + row) % 8]);
            const tq::Rgb bg{static_cast<std::uint8_t>(column * 3),
                             static_cast<std::uint8_t>(row * 9),
                             static_cast<std::uint8_t>((column * row) % 97)};
            s.put(column, row, ch, fg, row % 3 == 0 ? toRgb(BLACK) : bg);
        }
    }
}

void boxScene(Scene& s) {
    const char32_t shapes[] = {U'\u2500', U'\u2502', U'\u250C', U'\u2510', U'\u2514', U'\u2518',
                               U'\u253C', U'\u2550', U'\u2551', U'\u2554', U'\u256C', U'\u2580',
                               U'\u2584', U'\u2588', U'\u258C', U'\u2590', U'\u2591', U'\u2592',
                               U'\u2593', U'\u2571', U'\u2573', U'\u2574', U'\u257F', U'\u2596'};
    const std::size_t n = sizeof shapes / sizeof shapes[0];
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 78; ++column) {
            const char32_t ch = shapes[static_cast<std::size_t>(row * 7 + column) % n];
            s.put(column, row, ch, tq::Rgb{255, static_cast<std::uint8_t>(column * 3), 60},
                  tq::Rgb{0, static_cast<std::uint8_t>(row * 10), 90});
        }
    }
}

void accentScene(Scene& s) {
    const std::u32string lines[] = {
        U"\u00C9t\u00E9 \u00E0 la p\u00EAche: na\u00EFve \u00E7a \u00F1 \u00DF \u00F8 \u00E5 "
        U"\u00C6\u00D8\u00C5 \u00FC\u00F6\u00E4",
        U"\u00A9 \u00AE \u00B0 \u00B1 \u00B5 \u00B6 \u00A7 \u2022 \u2026 \u2190\u2191\u2192\u2193 "
        U"\u2660\u2663\u2665\u2666 \u263A \u266A \u03C0 \u03A9 \u221E \u2248 \u2264 \u2265",
        U"\u20AC \u00A3 \u00A5 \u00BF \u00A1 \u00AB\u00BB \u201C\u201D \u2018\u2019 \u2122 "
        U"\U0001F41F \u4E2D \uE000",
    };
    for (int row = 0; row < 24; ++row) {
        const std::u32string& line = lines[static_cast<std::size_t>(row) % 3];
        s.text(row % 5, row, line, toRgb(static_cast<Color>(1 + row % 7)),
               row % 2 == 0 ? tq::Rgb{20, 20, 40} : toRgb(BLACK));
    }
}

// A 16 x 16 sheet of 8 x 8 tiles, each with a pattern of its own: white
// on clear, white on black (read by its grey level) or in colours of its own.
enum class SheetKind { WHITE_ON_CLEAR, WHITE_ON_BLACK, FULL_COLOUR };
void writeSheet(const std::string& path, SheetKind kind) {
    PixelImage sheet(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int tile = (y / 8) * 16 + x / 8;
            const bool lit = (x % 8 * 3 + y % 8 * 5 + tile) % 4 == 0 || y % 8 == x % 8;
            std::uint8_t* p = sheet.at(x, y);
            const std::uint8_t level = lit ? 255 : 0;
            p[0] = kind == SheetKind::FULL_COLOUR && lit ? static_cast<std::uint8_t>(tile) : level;
            p[1] = kind == SheetKind::FULL_COLOUR && lit
                       ? static_cast<std::uint8_t>(40 + x % 8 * 20)
                       : level;
            p[2] = level;
            p[3] = kind == SheetKind::WHITE_ON_BLACK || lit ? 255 : 0;
        }
    }
    ASSERT_EQ(platform::PngFile::write(path, sheet), 0);
}

// The composed frame equals the window's within `tolerance` per channel.
void expectSame(const Capture& window, const PixelImage& composed, int tolerance,
                const char* what) {
    ASSERT_EQ(window.width(), composed.getWidth()) << what;
    ASSERT_EQ(window.height(), composed.getHeight()) << what;
    int differing = 0;
    int worst = 0;
    std::ostringstream first;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const Rgb a = window.at(x, y);
            const std::uint8_t* p = composed.at(x, y);
            const Rgb b{p[0], p[1], p[2]};
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            if (d > tolerance) {
                if (differing == 0) {
                    first << "first at (" << x << "," << y << "): window " << a << ", composed "
                          << b;
                }
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << what << ": " << first.str() << "; worst " << worst;
}

// Each scene drawn into the window with quads, which the compositor matches
// within a level on glyph edges, and composed, which the window then shows
// exactly.
class CompositorWindowTest : public WindowTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        composited = GetParam();
        DisplayManager::getInstance().setComposited(composited);
        if (!composited && !platform::WINDOW_GLYPHS_AS_COMPOSED) {
            GTEST_SKIP() << "SFML 3 places glyphs otherwise than the compositor";
        }
        std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    }
    void TearDown() override {
        DisplayManager& display = DisplayManager::getInstance();
        display.shutDown();
        EXPECT_EQ(display.setScale(1), 0);
        EXPECT_EQ(display.setTileset("", 0, 0), 0);
        WindowTest::TearDown();
    }

    // Opens the window at each scale the screen holds, draws the scene,
    // and compares the capture with the composed frame.
    void expectComposedLikeWindow(const std::function<void(Scene&)>& draw,
                                  const platform::DisplaySettings& settings, const char* what) {
        for (int k : {1, 2}) {
            if (k > 1 && !screenHolds(k)) {
                continue;
            }
            DisplayManager& display = DisplayManager::getInstance();
            ASSERT_EQ(display.setScale(k), 0);
            ASSERT_EQ(display.startUp(), 0);
            ASSERT_NE(window(), nullptr);
            // Start-up reaches into the window; the next frame is the first
            // drawn the chosen way.
            display.swapBuffers();
            Scene scene;
            draw(scene);
            const Capture captured = capture();
            display.swapBuffers();
            scene.grid.present();
            platform::Compositor compositor;
            PixelImage composed;
            ASSERT_EQ(compositor.compose(scene.grid, true,
                                         platform::WindowGeometry{1024, 768, 78, 24}, k, settings,
                                         composed),
                      0);
            std::ostringstream name;
            name << what << "-" << k;
            expectSame(captured, composed, tolerance(), name.str().c_str());
            // The window's screenshot is composed from the cells it showed.
            PixelImage screenshot;
            ASSERT_EQ(display.captureScreen(screenshot), 0);
            EXPECT_TRUE(screenshot == composed) << "the window's screenshot, " << name.str();
            if (std::getenv("TQ_KEEP_COMPOSED") != nullptr) {
                platform::PngFile::write("/tmp/composed-" + name.str() + ".png", composed);
                PixelImage shot(captured.width(), captured.height());
                shot.bytes() = captured.pixels.rgba;
                platform::PngFile::write("/tmp/window-" + name.str() + ".png", shot);
            }
            display.shutDown();
        }
    }

    static platform::DisplaySettings fontSettings() {
        platform::DisplaySettings settings;
        settings.fontFile = "tq-font.ttf";
        return settings;
    }

    int tolerance() const { return composited ? 0 : 1; }
};

// Tiles stretched from 8 x 8 over the classic 13 x 32 cell, tinted or in
// their own colours, with text the sheet has no tile for from the font.
TEST_P(CompositorWindowTest, TileSheetCells) {
    const struct {
        SheetKind kind;
        TileColouring colouring;
        const char* what;
    } sheets[] = {
        {SheetKind::WHITE_ON_CLEAR, TileColouring::TINTED, "tinted"},
        {SheetKind::WHITE_ON_BLACK, TileColouring::TINTED, "grey"},
        {SheetKind::FULL_COLOUR, TileColouring::OWN_COLOURS, "own"},
    };
    for (const auto& sheet : sheets) {
        writeSheet("sheet.png", sheet.kind);
        DisplayManager& display = DisplayManager::getInstance();
        ASSERT_EQ(display.setTileset("sheet.png", 16, 16, Charmap::cp437(), sheet.colouring), 0);
        ASSERT_EQ(display.setCellSize(13, 32), 0);
        platform::DisplaySettings settings = fontSettings();
        settings.tileset = Tileset{"sheet.png", 16, 16, Charmap::cp437(), sheet.colouring, 8, 8};
        expectComposedLikeWindow(
            [](Scene& s) {
                asciiScene(s);
                s.text(2, 1, U"\u20AC\u4E2D\u2500\u2591", toRgb(WHITE), toRgb(BLUE));
            },
            settings, sheet.what);
        ASSERT_EQ(display.setTileset("", 0, 0), 0);
    }
}

TEST_P(CompositorWindowTest, AsciiInEveryColourOnRgbBackgrounds) {
    expectComposedLikeWindow(asciiScene, fontSettings(), "ascii");
}

TEST_P(CompositorWindowTest, BoxDrawingAndShades) {
    expectComposedLikeWindow(boxScene, fontSettings(), "boxes");
}

TEST_P(CompositorWindowTest, AccentedLettersAndSymbols) {
    expectComposedLikeWindow(accentScene, fontSettings(), "accents");
}

// The fishing game's title as its own set-up draws it, kept by a display
// that keeps cells, then drawn into the window. The window gets the cells
// in reading order, as the compositor takes them: in the game's own order a
// glyph spilling into a cell drawn before it stays, which a grid of cells
// cannot tell.
TEST_P(CompositorWindowTest, FishingGameTitle) {
    for (const char* dir : {"sprites", "sounds"}) {
        std::filesystem::create_directory_symlink(std::filesystem::path(TQ_ASSETS_DIR) / dir,
                                                  workDir / dir);
    }
    ResourceManager::getInstance().startUp();
    DisplayManager& display = DisplayManager::getInstance();
    auto keeping = std::make_unique<platform::NullBackend>();
    platform::NullBackend* cells = keeping.get();
    ASSERT_EQ(display.setBackend(std::move(keeping)), 0);
    ASSERT_EQ(display.startUp(), 0);
    setUpGame();
    WorldManager::getInstance().draw();
    display.swapBuffers();
    CellGrid grid(78, 24);
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 78; ++column) {
            const platform::NullBackend::Cell c = cells->getShownCell(column, row);
            grid.draw(Vector(column, row), c.ch, c.foreground, c.background);
        }
    }
    grid.present();
    display.shutDown();
    ASSERT_EQ(display.setBackend(nullptr), 0);
    for (int k : {1, 2}) {
        if (k > 1 && !screenHolds(k)) {
            continue;
        }
        ASSERT_EQ(display.setScale(k), 0);
        ASSERT_EQ(display.startUp(), 0);
        ASSERT_NE(window(), nullptr);
        display.swapBuffers();
        for (int row = 0; row < 24; ++row) {
            for (int column = 0; column < 78; ++column) {
                const CellGrid::Cell c = grid.shownAt(column, row);
                if (c != CellGrid::Cell()) {
                    display.drawCh(Vector(column, row), c.ch, c.foreground, c.background);
                }
            }
        }
        const Capture captured = capture();
        display.swapBuffers();
        platform::Compositor compositor;
        PixelImage composed;
        ASSERT_EQ(compositor.compose(grid, true, platform::WindowGeometry{1024, 768, 78, 24}, k,
                                     fontSettings(), composed),
                  0);
        const std::string name = "title-" + std::to_string(k);
        expectSame(captured, composed, tolerance(), name.c_str());
        if (std::getenv("TQ_KEEP_COMPOSED") != nullptr) {
            platform::PngFile::write("/tmp/composed-" + name + ".png", composed);
            PixelImage shot(captured.width(), captured.height());
            shot.bytes() = captured.pixels.rgba;
            platform::PngFile::write("/tmp/window-" + name + ".png", shot);
        }
        display.shutDown();
    }
    ResourceManager::getInstance().shutDown();
}

INSTANTIATE_TEST_SUITE_P(Paths, CompositorWindowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Composed" : "Quads");
                         });

} // namespace
} // namespace tq::test
