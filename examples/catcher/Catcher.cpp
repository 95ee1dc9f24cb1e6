/*
 * Registers the labels that the round's objects later ask for, then opens the world and creates a
 * referee, which builds the rest. Loading comes first, so that the labels exist when the objects
 * name them.
 */
#include "Catcher.h"

#include "Referee.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace catcher {

int loadCatcherAssets() {
    tq::ResourceManager& resources = tq::ResourceManager::getInstance();
    // One -1 keeps the total at -1, and the remaining assets are still tried.
    int result = 0;
    // Relative paths: the working directory first, then beside the program.
    result |= resources.loadSprite("sprites/ship.txt", "ship");
    result |= resources.loadSprite("sprites/gem.txt", "gem");
    result |= resources.loadSprite("sprites/rock.txt", "rock");
    result |= resources.loadSprite("sprites/wall.txt", "wall");
    result |= resources.loadSound("sounds/gem.wav", "gem");
    result |= resources.loadSound("sounds/crash.wav", "crash");
    return result;
}

void startCatcher(std::uint32_t seed) {
    const tq::Box screen(tq::Vector(0, 0), 78, 24);
    tq::WorldManager::getInstance().setBoundary(screen);
    tq::WorldManager::getInstance().setView(screen);
    // No pointer is kept: the referee enters the world on construction, and the world deletes it.
    new Referee(seed);
}

} // namespace catcher
