#include "Dungeon.h"

#include "Crawl.h"
#include "NamePrompt.h"
#include "Palette.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace dungeon {

namespace {

// What askForTiles left for setUpDungeon.
struct TilesAsked {
    bool asked = false;
    bool refused = false;
} tilesAsked;

// The window and the page draw the sheet, and the null display keeps the
// code points it would be drawn from; a terminal shows characters only.
bool drawsTiles(tq::platform::DisplayBackend* backend) {
#ifdef __EMSCRIPTEN__
    return backend != nullptr;
#else
    return backend != nullptr && (backend->window() != nullptr ||
                                  dynamic_cast<tq::platform::NullBackend*>(backend) != nullptr);
#endif
}

} // namespace

int askForTiles(const std::string& sheet) {
    // The cell is set as the dungeon sets it anyway, so that the font draws
    // the same shape of screen when the sheet is refused.
    tq::DisplayManager& display = tq::DisplayManager::getInstance();
    display.setCellSize(CELL_PIXELS, CELL_PIXELS);
    const int result = display.setTileset(sheet, TILE_COLUMNS, TILE_ROWS, tileCharmap(),
                                          tq::TileColouring::OWN_COLOURS);
    tilesAsked = TilesAsked{true, result != 0};
    return result;
}

int loadDungeonAssets() {
    tq::ResourceManager& resources = tq::ResourceManager::getInstance();
    int result = 0;
    result |= resources.loadSound("sounds/gold.wav", "gold");
    result |= resources.loadSound("sounds/hit.wav", "hit");
    return result;
}

void setUpDungeon() {
    // A level inserts some hundred walls; their lines would bury the game's own.
    tq::LogManager::getInstance().setLevel(tq::LogLevel::INFO);
    tq::WorldManager& world = tq::WorldManager::getInstance();
    // Neighbours in whole cells only touch: the hero slides along walls,
    // picks up only what it steps on, and no goblin bites diagonally.
    world.setGridCollisions(true);
    const tq::DisplayManager& display = tq::DisplayManager::getInstance();
    const tq::Box screen(tq::Vector(0, 0), static_cast<float>(display.getWidthInCells()),
                         static_cast<float>(display.getHeightInCells()));
    world.setBoundary(screen);
    world.setView(screen);
    // A held arrow key walks, in the window as in a terminal.
    tq::InputManager::getInstance().setKeyRepeat(true);
    // A refused sheet the engine has named in the log; a display that shows
    // no tiles the game names.
    tq::LogManager& log = tq::LogManager::getInstance();
    bool tiles = false;
    if (tilesAsked.asked && !tilesAsked.refused) {
        tiles = drawsTiles(display.getBackend());
        if (!tiles) {
            log.writeLog("Dungeon: This display shows no tiles: the font draws the dungeon.");
        }
    }
    useTiles(tiles);
    tilesAsked = TilesAsked{};
}

void startDungeon(std::uint32_t seed) { new NamePrompt(seed); }

Crawl* startCrawl(std::uint32_t seed, const std::string& name) { return new Crawl(name, seed); }

} // namespace dungeon
