#include "game/GameSetup.h"

#include "engine/world/WorldManager.h"

namespace tq {

void setUpGame() {
    const Box world(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    WorldManager::getInstance().setBoundary(world);
    WorldManager::getInstance().setView(world);
}

} // namespace tq
