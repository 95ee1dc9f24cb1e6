#include "Goblin.h"

#include "Crawl.h"
#include "Hero.h"
#include "Sight.h"
#include "engine/core/Events.h"
#include "engine/world/WorldManager.h"

namespace dungeon {

Goblin::Goblin(Crawl* crawl, Spot at, int health, int pace)
    : Piece("Goblin", 'g', Ink::GOBLIN, at, tq::BLOCKING, WALKER_ALTITUDE, crawl), health(health),
      pace(pace), level(crawl->getLevelSerial()) {
    remembered = false;
    // The goblins' pace is the dungeon's clock: the hero moves on key
    // presses, goblins on their timers.
    startTimer(pace, true);
}

int Goblin::eventHandler(const tq::Event* event) {
    if (event->getType() == tq::TIMER_EVENT) {
        act();
        return 1;
    }
    if (event->getType() == tq::COLLISION_EVENT) {
        const auto* collision = static_cast<const tq::EventCollision*>(event);
        if (collision->getObject1() == this && collision->getObject2()->getType() == "Hero") {
            crawl->goblinBites(this);
        }
        return 1;
    }
    return 0;
}

bool Goblin::wound(int damage) {
    health -= damage;
    return health <= 0;
}

void Goblin::act() {
    // A level left behind (its objects go at the end of this frame) or a
    // dead hero: nothing to chase.
    const Hero* hero = crawl->getHero();
    if (hero == nullptr || level != crawl->getLevelSerial() || health <= 0) {
        return;
    }
    const Spot here = getSpot();
    awake = awake || crawl->sight().isVisible(here);
    if (!awake) {
        return;
    }
    const Spot next = crawl->chaseStep(here);
    if (next != here) {
        tq::WorldManager::getInstance().moveObject(
            this, tq::Vector(static_cast<float>(next.x), static_cast<float>(next.y)));
    }
}

} // namespace dungeon
