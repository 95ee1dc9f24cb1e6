#include "Hero.h"

#include "Crawl.h"
#include "engine/core/Events.h"
#include "engine/world/WorldManager.h"

namespace dungeon {

namespace {

// The step a key asks for; (0, 0) for any other key.
tq::Vector stepFor(tq::KeyboardKey key) {
    switch (key) {
    case tq::KeyboardKey::LEFT:
    case tq::KeyboardKey::KEYPAD_4:
    case tq::KeyboardKey::H: return tq::Vector(-1, 0);
    case tq::KeyboardKey::RIGHT:
    case tq::KeyboardKey::KEYPAD_6:
    case tq::KeyboardKey::L: return tq::Vector(1, 0);
    case tq::KeyboardKey::UP:
    case tq::KeyboardKey::KEYPAD_8:
    case tq::KeyboardKey::K: return tq::Vector(0, -1);
    case tq::KeyboardKey::DOWN:
    case tq::KeyboardKey::KEYPAD_2:
    case tq::KeyboardKey::J: return tq::Vector(0, 1);
    default: return tq::Vector();
    }
}

} // namespace

Hero::Hero(Crawl* crawl, Spot at)
    : Piece("Hero", '@', Ink::HERO, at, tq::BLOCKING, WALKER_ALTITUDE, crawl) {}

int Hero::eventHandler(const tq::Event* event) {
    if (event->getType() == tq::KEYBOARD_EVENT) {
        const auto* key = static_cast<const tq::EventKeyboard*>(event);
        const tq::Vector step = stepFor(key->getKey());
        if (key->getKeyboardAction() != tq::KeyboardAction::PRESSED ||
            (step.x == 0 && step.y == 0)) {
            return 0;
        }
        // One cell per press, moved at once: the world sends the collisions
        // and refuses the move when a wall or a goblin is in the way.
        tq::WorldManager::getInstance().moveObject(this, getPosition() + step);
        return 1;
    }
    if (event->getType() == tq::COLLISION_EVENT) {
        const auto* collision = static_cast<const tq::EventCollision*>(event);
        // Only our own moves: a goblin stepping into us is the goblin's business.
        if (collision->getObject1() == this) {
            crawl->heroMeets(collision->getObject2());
        }
        return 1;
    }
    return 0;
}

} // namespace dungeon
