#include "Gem.h"

#include "engine/core/Events.h"
#include "engine/world/WorldManager.h"

namespace catcher {

Gem::Gem(tq::Vector where, float speed) {
    setType("Gem");
    setSprite("gem"); // four frames: it sparkles as it falls
    setSolidness(tq::PASSABLE);
    setPosition(where);
    setVelocity(tq::Vector(0, speed));
}

int Gem::eventHandler(const tq::Event* event) {
    // Missed: it left the world through the bottom.
    if (event->getType() == tq::OUT_EVENT) {
        tq::WorldManager::getInstance().markForDelete(this);
        return 1;
    }
    return 0;
}

} // namespace catcher
