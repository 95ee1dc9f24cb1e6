/*
 * Sets a constant downward velocity and leaves the moving to the world. Only the fall out of the
 * world is handled here; a hit on the ship is reported by the ship.
 */
#include "Rock.h"

#include "Referee.h"
#include "engine/core/Events.h"
#include "engine/world/WorldManager.h"

namespace catcher {

Rock::Rock(Referee* referee, tq::Vector where, float speed) : referee(referee) {
    setType("Rock");
    setSprite("rock");
    setSolidness(tq::PASSABLE);
    setPosition(where);
    setVelocity(tq::Vector(0, speed));
}

int Rock::eventHandler(const tq::Event* event) {
    if (event->getType() == tq::OUT_EVENT) {
        referee->rockDodged();
        tq::WorldManager::getInstance().markForDelete(this);
        return 1;
    }
    return 0;
}

} // namespace catcher
