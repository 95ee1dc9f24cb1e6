#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/display/InputManager.h"
#include "engine/platform/CellGrid.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/types/Charmap.h"
#include "engine/world/ObjectList.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"
#include "game/GameSetup.h"
#include "game/GameStart.h"
#include "game/Reticle.h"
#include "tests/window/WindowTest.h"

#if defined(TQ_DUNGEON_DIR)
#include "Dungeon.h"
#include "Palette.h"
#endif

namespace tq::test {
namespace {

using platform::CellGrid;
using platform::PixelImage;

// A frame to compare: cells in a grid the compositor reads and the window
// is given in reading order, the window's geometry at scale 1 and what it
// draws with.
struct Compared {
    Compared() : grid(78, 24), geometry{1024, 768, 78, 24} { settings.fontFile = "tq-font.ttf"; }
    void put(int column, int row, char32_t ch, tq::Rgb fg, tq::Rgb bg) {
        grid.draw(Vector(column, row), ch, fg, bg);
    }
    void text(int column, int row, const std::u32string& s, tq::Rgb fg, tq::Rgb bg) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            put(column + static_cast<int>(i), row, s[i], fg, bg);
        }
    }
    CellGrid grid;
    platform::WindowGeometry geometry;
    platform::DisplaySettings settings;
};

void asciiScene(Compared& s) {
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

void boxScene(Compared& s) {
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

void accentScene(Compared& s) {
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

// The tile scenes: the pattern sheet stretched from 8 x 8 over the classic
// 13 x 32 cell, tinted or in its own colours, with text the sheet has no
// tile for from the font.
void tileScene(Compared& s, SheetKind kind, TileColouring colouring) {
    writeSheet("sheet.png", kind);
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.setTileset("sheet.png", 16, 16, Charmap::cp437(), colouring), 0);
    ASSERT_EQ(display.setCellSize(13, 32), 0);
    s.settings.tileset = Tileset{"sheet.png", 16, 16, Charmap::cp437(), colouring, 8, 8};
    asciiScene(s);
    s.text(2, 1, U"\u20AC\u4E2D\u2500\u2591", toRgb(WHITE), toRgb(BLUE));
}

// One frame of a game: the step, the input, the world's update and drawing.
void gameFrame(const std::vector<const Event*>& input = {}) {
    static int steps = 0;
    const EventStep step(++steps);
    InputManager::deliver(&step);
    for (const Event* event : input) {
        InputManager::deliver(event);
    }
    WorldManager::getInstance().update();
    WorldManager::getInstance().draw();
    DisplayManager::getInstance().swapBuffers();
}

// The cells a game shows after `play`, kept by a display that keeps cells,
// on the grid and cells the game chose.
void keepShownCells(Compared& s, const std::function<void()>& play) {
    DisplayManager& display = DisplayManager::getInstance();
    auto keeping = std::make_unique<platform::NullBackend>();
    platform::NullBackend* cells = keeping.get();
    ASSERT_EQ(display.setBackend(std::move(keeping)), 0);
    ASSERT_EQ(display.startUp(), 0);
    play();
    const int columns = display.getWidthInCells();
    const int rows = display.getHeightInCells();
    // The draws at their own positions, as the window got them.
    s.grid = CellGrid(columns, rows);
    const std::vector<CellGrid::Draw>* draws = cells->shownCells()->shownDraws();
    ASSERT_NE(draws, nullptr);
    for (const CellGrid::Draw& d : *draws) {
        s.grid.draw(Vector(d.x, d.y), d.ch, d.foreground, d.background);
    }
    s.geometry = platform::WindowGeometry{display.getWidthInPixels(), display.getHeightInPixels(),
                                          columns, rows};
    display.shutDown();
    ASSERT_EQ(display.setBackend(nullptr), 0);
}

void linkAssets(const std::filesystem::path& from, std::initializer_list<const char*> dirs) {
    for (const char* dir : dirs) {
        std::filesystem::create_directory_symlink(from / dir, dir);
    }
}

// The fishing game's title as its own set-up draws it.
void fishingTitle(Compared& s) {
    linkAssets(TQ_ASSETS_DIR, {"sprites", "sounds"});
    ResourceManager::getInstance().startUp();
    keepShownCells(s, [] {
        setUpGame();
        gameFrame();
    });
}

// Play started, the starter fish (which wait off screen) brought into
// sight on their rows from column `first`, `apart` columns apart.
void startPlay(float first, float apart) {
    setUpGame();
    const ObjectList starts = WorldManager::getInstance().objectsOfType("GameStart");
    ObjectListIterator start(&starts);
    start.first();
    ASSERT_FALSE(start.isDone());
    static_cast<GameStart*>(start.currentObject())->start();
    const ObjectList fish = WorldManager::getInstance().objectsOfType("Fish");
    ObjectListIterator each(&fish);
    float x = first;
    for (each.first(); !each.isDone(); each.next(), x += apart) {
        Object* f = each.currentObject();
        ASSERT_EQ(WorldManager::getInstance().moveObject(f, Vector(x, f->getPosition().y)), 0);
    }
}

// The fishing game in play with the fish swimming between cells, each frame
// moving them by a fraction of one.
void fishingSwimming(Compared& s) {
    linkAssets(TQ_ASSETS_DIR, {"sprites", "sounds"});
    ResourceManager::getInstance().startUp();
    keepShownCells(s, [] {
        startPlay(12.3f, 21.45f);
        for (int i = 0; i < 7; ++i) {
            gameFrame();
        }
    });
}

// The fishing game in play: sky, water, the starter fish, a lure cast out
// and the status line.
void fishingPlay(Compared& s) {
    linkAssets(TQ_ASSETS_DIR, {"sprites", "sounds"});
    ResourceManager::getInstance().startUp();
    keepShownCells(s, [] {
        startPlay(12.0f, 22.0f);
        gameFrame();
        const ObjectList hands = WorldManager::getInstance().objectsOfType("Reticle");
        ObjectListIterator hand(&hands);
        hand.first();
        ASSERT_FALSE(hand.isDone());
        auto* reticle = static_cast<Reticle*>(hand.currentObject());
        EventMouse click;
        click.setMouseAction(MouseAction::CLICKED);
        click.setMouseButton(MouseButton::LEFT);
        click.setMousePosition(Vector(30.0f, 12.0f));
        // A cast at a strength that reaches the fish, held still on its bar.
        gameFrame({&click});
        reticle->getAnimation().setIndex(3);
        reticle->getAnimation().setSlowdownCount(-1);
        gameFrame({&click});
        ASSERT_NE(reticle->getLure(), nullptr);
        for (int i = 0; i < 30; ++i) {
            gameFrame();
        }
        ASSERT_NE(reticle->getLure(), nullptr);
    });
}

#if defined(TQ_DUNGEON_DIR)
// The Dungeon's first screen of its crawl, in its font or from its sheet:
// joined walls, the hero, the status line.
void dungeonCrawl(Compared& s, bool tiles) {
    linkAssets(TQ_DUNGEON_DIR, {"sounds", "tiles"});
    ResourceManager::getInstance().startUp();
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.setGridSize(dungeon::COLUMNS, dungeon::ROWS), 0);
    ASSERT_EQ(display.setCellSize(dungeon::CELL_PIXELS, dungeon::CELL_PIXELS), 0);
    if (tiles) {
        ASSERT_EQ(dungeon::askForTiles(dungeon::TILE_SHEET), 0);
        s.settings.tileset =
            Tileset{dungeon::TILE_SHEET,    dungeon::TILE_COLUMNS,      dungeon::TILE_ROWS,
                    dungeon::tileCharmap(), TileColouring::OWN_COLOURS, dungeon::CELL_PIXELS,
                    dungeon::CELL_PIXELS};
    }
    keepShownCells(s, [] {
        dungeon::loadDungeonAssets();
        dungeon::setUpDungeon();
        ASSERT_NE(dungeon::startCrawl(5, "Ada"), nullptr);
        gameFrame();
    });
}
#endif

struct SceneCase {
    const char* name;
    std::function<void(Compared&)> make;
    // False where glyphs lie between whole pixels: the quads blur them,
    // composing puts them on the nearest.
    bool wholePixels = true;
};

std::ostream& operator<<(std::ostream& out, const SceneCase& c) { return out << c.name; }

const SceneCase SCENES[] = {
    {"Ascii", asciiScene},
    {"BoxDrawing", boxScene},
    {"Accents", accentScene},
    {"TilesTinted",
     [](Compared& s) { tileScene(s, SheetKind::WHITE_ON_CLEAR, TileColouring::TINTED); }},
    {"TilesGrey",
     [](Compared& s) { tileScene(s, SheetKind::WHITE_ON_BLACK, TileColouring::TINTED); }},
    {"TilesOwnColours",
     [](Compared& s) { tileScene(s, SheetKind::FULL_COLOUR, TileColouring::OWN_COLOURS); }},
    {"FishingTitle", fishingTitle},
    {"FishingPlay", fishingPlay},
    {"FishingSwimming", fishingSwimming, false},
#if defined(TQ_DUNGEON_DIR)
    {"DungeonFont", [](Compared& s) { dungeonCrawl(s, false); }},
    {"DungeonTiles", [](Compared& s) { dungeonCrawl(s, true); }},
#endif
};

// Each scene drawn into the window at each scale the screen holds, the
// capture compared with the composed frame: drawn with quads, which the
// compositor matches, and composed, which the window then shows exactly.
class CompositorWindowTest : public WindowTest, public ::testing::WithParamInterface<SceneCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    }
    void TearDown() override {
        DisplayManager& display = DisplayManager::getInstance();
        display.shutDown();
        EXPECT_EQ(display.setScale(1), 0);
        EXPECT_EQ(display.setTileset("", 0, 0), 0);
        EXPECT_EQ(display.setCellSize(13, 32), 0);
        EXPECT_EQ(display.setGridSize(78, 24), 0);
        display.setComposited(true);
#if defined(TQ_DUNGEON_DIR)
        dungeon::useTiles(false);
#endif
        ResourceManager::getInstance().shutDown();
        WindowTest::TearDown();
    }

    static bool screenHolds(const platform::WindowGeometry& g, int scale) {
        const sf::Vector2u desktop = platform::desktopSize();
        return desktop.x >= static_cast<unsigned>(g.widthInPixels * scale) &&
               desktop.y >= static_cast<unsigned>(g.heightInPixels * scale);
    }

    // SFML 3 draws each glyph texel on one pixel, so its window is matched
    // exactly. SFML 2.5 stretches a glyph's texture a little and the GPU's
    // filter weights round otherwise than ours: 1 off on glyph edges.
    static constexpr int TOLERANCE = SFML_VERSION_MAJOR >= 3 ? 0 : 1;
};

TEST_P(CompositorWindowTest, ComposedFrameIsTheWindows) {
    Compared scene;
    GetParam().make(scene);
    if (HasFatalFailure()) {
        return;
    }
    scene.grid.present();
    DisplayManager& display = DisplayManager::getInstance();
    // Drawn with quads; composed and read back from the back buffer (as a
    // game reaching into the window finds it); composed and put straight
    // into the X window.
    enum class Way { QUADS, BACK_BUFFER, ON_SCREEN };
    for (const Way way : {Way::QUADS, Way::BACK_BUFFER, Way::ON_SCREEN}) {
        for (int k : {1, 2}) {
            if (k > 1 && !screenHolds(scene.geometry, k)) {
                continue;
            }
            const bool composited = way != Way::QUADS;
            if (!composited && !GetParam().wholePixels) {
                continue;
            }
            display.setComposited(composited);
            ASSERT_EQ(display.setScale(k), 0);
            ASSERT_EQ(display.startUp(), 0);
            ASSERT_NE(window(), nullptr);
            platform::WindowBackend& backend = *platform::WindowTestAccess::backend();
            platform::WindowTestAccess::useComposedRoute(
                backend, way == Way::ON_SCREEN ? platform::CompositedPresent::Route::X11
                                               : platform::CompositedPresent::Route::BLIT);
            // Start-up reaches into the window; the next frame is the first
            // drawn the chosen way.
            display.swapBuffers();
            // The grid's draws in their order, at their own positions.
            for (const CellGrid::Draw& d : *scene.grid.shownDraws()) {
                display.drawCh(Vector(d.x, d.y), d.ch, d.foreground, d.background);
            }
            Capture captured;
            if (way == Way::ON_SCREEN) {
                captured.pixels = composedFrame(backend);
                ASSERT_TRUE(platform::WindowTestAccess::frameOnScreen(backend))
                    << "not put into the X window";
            } else {
                captured = capture();
            }
            display.swapBuffers();
            platform::WindowTestAccess::useComposedRoute(
                backend, platform::CompositedPresent::Route::BY_DRIVER);
            platform::Compositor compositor;
            PixelImage composed;
            ASSERT_EQ(
                compositor.compose(scene.grid, true, scene.geometry, k, scene.settings, composed),
                0);
            const char* const ways[] = {"-quads", "-composed", "-on-screen"};
            const std::string name = std::string(GetParam().name) + "-" + std::to_string(k) +
                                     ways[static_cast<int>(way)];
            expectSame(captured, composed, composited ? 0 : TOLERANCE, name.c_str());
            EXPECT_FALSE(composed == PixelImage(composed.getWidth(), composed.getHeight()))
                << name << " is blank";
            // The window's screenshot is composed from the cells it showed.
            PixelImage screenshot;
            ASSERT_EQ(display.captureScreen(screenshot), 0);
            EXPECT_TRUE(screenshot == composed) << "the window's screenshot, " << name;
            if (std::getenv("TQ_KEEP_COMPOSED") != nullptr) {
                platform::PngFile::write("/tmp/composed-" + name + ".png", composed);
                PixelImage shot(captured.width(), captured.height());
                shot.bytes() = captured.pixels.rgba;
                platform::PngFile::write("/tmp/window-" + name + ".png", shot);
            }
            display.shutDown();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CompositorWindowTest, ::testing::ValuesIn(SCENES),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tq::test
