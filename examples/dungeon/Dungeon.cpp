#include "Dungeon.h"

#include "Crawl.h"
#include "NamePrompt.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace dungeon {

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
}

void startDungeon(std::uint32_t seed) { new NamePrompt(seed); }

Crawl* startCrawl(std::uint32_t seed, const std::string& name) { return new Crawl(name, seed); }

} // namespace dungeon
