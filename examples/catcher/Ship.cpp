/*
 * Turns held keys into a velocity and collisions into calls on the referee. The ship changes
 * neither score nor lives itself and leaves the deletion of what it met to the referee.
 */
#include "Ship.h"

#include "Referee.h"
#include "engine/core/Events.h"
#include "engine/display/InputManager.h"

namespace catcher {

Ship::Ship(Referee* referee) : referee(referee) {
    setType("Ship");
    setSprite("ship");
    setPosition(tq::Vector(39, ROW));
}

int Ship::eventHandler(const tq::Event* event) {
    if (event->getType() == tq::STEP_EVENT) {
        // Held keys, not key presses: the ship glides while a key is down.
        const tq::InputManager& input = tq::InputManager::getInstance();
        // Left and right add up, so holding both gives 0. The velocity is set on every step, also
        // to 0, which stops the ship once the keys are up.
        float dx = 0.0f;
        if (input.isKeyDown(tq::KeyboardKey::LEFT) || input.isKeyDown(tq::KeyboardKey::A)) {
            dx -= SPEED;
        }
        if (input.isKeyDown(tq::KeyboardKey::RIGHT) || input.isKeyDown(tq::KeyboardKey::D)) {
            dx += SPEED;
        }
        setVelocity(tq::Vector(dx, 0));
        return 1;
    }
    if (event->getType() == tq::COLLISION_EVENT) {
        const auto* collision = static_cast<const tq::EventCollision*>(event);
        // The ship may be either object of the event, so the other one is picked by comparison.
        tq::Object* other =
            collision->getObject1() == this ? collision->getObject2() : collision->getObject1();
        if (other->getType() == "Gem") {
            referee->gemCaught(other);
        } else if (other->getType() == "Rock") {
            referee->shipHit(other);
        }
        return 1;
    }
    return 0;
}

} // namespace catcher
