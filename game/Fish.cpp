#include "game/Fish.h"

#include <cstdlib>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/Sprite.h"
#include "engine/world/ObjectList.h"
#include "engine/world/WorldManager.h"
#include "game/GameSound.h"
#include "game/Lure.h"
#include "game/Reticle.h"
#include "game/ViewCaught.h"
#include "game/ViewMiss.h"
#include "game/ViewTally.h"

namespace tq {

namespace {

Fish::RandomSource randomSource = &std::rand;

struct Species {
    int below; // first species roll that no longer selects this row
    const char* name;
    const char* spriteLabel;
    const char* rarity;
    int swimInterval;
    int base;
    int span;
};

constexpr Species SPECIES[] = {
    {15, "Guppy", "guppy", "Common", 20, 3, 10},
    {35, "Ampersalmon", "ampersalmon", "Common", 10, 6, 24},
    {55, "Bluefish", "bluefish", "Common", 5, 12, 36},
    {67, "Eel", "eel", "Uncommon", 5, 8, 20},
    {79, "Flounder", "flounder", "Uncommon", 10, 5, 18},
    {91, "Boot", "boot", "Uncommon", 20, 8, 7},
    {100, "Yellowfin Tuna", "yellowfin", "Rare", 5, 29, 71},
};

const Species& speciesFor(int roll) {
    for (const Species& species : SPECIES) {
        if (roll < species.below) {
            return species;
        }
    }
    return SPECIES[sizeof(SPECIES) / sizeof(SPECIES[0]) - 1];
}

constexpr int BITE_TIME = 30;
constexpr int BITE_COOLDOWN = 150;
constexpr float START_COLUMN = -6.0f;
// The biting fish, so a bite taken by a fish that only touches the lure from
// the next row shows which one to land.
constexpr Color BITING = YELLOW;

bool anyFishBiting() {
    const ObjectList fish = WorldManager::getInstance().objectsOfType("Fish");
    for (int i = 0; i < fish.getCount(); ++i) {
        if (static_cast<const Fish*>(fish.at(i))->getBiteTimer() > 0) {
            return true;
        }
    }
    return false;
}

// Every lure in the water back to its landed look, unless a fish still bites.
void settleLures() {
    if (anyFishBiting()) {
        return;
    }
    const ObjectList lures = WorldManager::getInstance().objectsOfType("Lure");
    for (int i = 0; i < lures.getCount(); ++i) {
        static_cast<Lure*>(lures.at(i))->setBitten(false);
    }
}

} // namespace

int Fish::speciesCount() { return static_cast<int>(sizeof(SPECIES) / sizeof(SPECIES[0])); }
const char* Fish::speciesName(int index) { return SPECIES[index].name; }
const char* Fish::speciesRarity(int index) { return SPECIES[index].rarity; }

const char* Fish::rarityOf(int index, int length) {
    const Species& species = SPECIES[index];
    return std::string(species.name) == "Yellowfin Tuna" && length > 74 ? "Legendary"
                                                                        : species.rarity;
}

void Fish::setRandomSource(RandomSource source) {
    randomSource = source != nullptr ? source : &std::rand;
}

Fish::Fish(bool starter) : length(0), swimInterval(0), biteTimer(0), biteCooldown(0), moveTimer(0) {
    setType("Fish");
    setSprite("shadow");
    setSolidness(PASSABLE);

    const int speciesRoll = randomSource();
    const Species& species = speciesFor(starter ? 0 : speciesRoll % 100);
    name = species.name;
    spriteLabel = species.spriteLabel;
    swimInterval = species.swimInterval;

    const int lengthRoll = randomSource() % 100;
    length = species.base + (lengthRoll * species.span) / 100;
    rarity = rarityOf(static_cast<int>(&species - SPECIES), length);
    LogManager::getInstance().writeLog("Made a fish! It's a %s with length: %d", name.c_str(),
                                       length);
    placeOffscreen();
}

void Fish::placeOffscreen() {
    const float y = static_cast<float>(TOP_ROW + randomSource() % (BOTTOM_ROW - TOP_ROW + 1));
    float x = START_COLUMN;
    WorldManager& world = WorldManager::getInstance();
    while (!world.getCollisions(this, Vector(x, y)).isEmpty()) {
        x -= 1.0f;
    }
    world.moveObject(this, Vector(x, y));
}

int Fish::eventHandler(const Event* event) {
    const std::string& type = event->getType();
    if (type == OUT_EVENT) {
        // New fish are placed left of the world and get this event too.
        if (getPosition().x >= WorldManager::getInstance().getBoundary().horizontal) {
            leave();
        }
        return 1;
    }
    if (type == COLLISION_EVENT) {
        hit(static_cast<const EventCollision*>(event));
        return 1;
    }
    if (type == STEP_EVENT) {
        swim();
        if (biteTimer > 0) {
            --biteTimer;
            biteCooldown = BITE_COOLDOWN;
            setVelocity(Vector(0.0f, 0.0f));
            if (biteTimer == 0) {
                getAway();
            }
        }
        if (biteCooldown > 0) {
            --biteCooldown;
        }
        return 1;
    }
    if (type == MOUSE_EVENT) {
        const auto* mouse = static_cast<const EventMouse*>(event);
        // A fish of play that is over lands nothing: it would leave a new
        // fish and a catch on the title.
        if (biteTimer > 0 && mouse->getMouseAction() == MouseAction::CLICKED &&
            !GameManager::getInstance().isPaused() &&
            !WorldManager::getInstance().isMarkedForDelete(this)) {
            land();
        }
        return 1;
    }
    return 0;
}

int Fish::draw() {
    const int shown = getAnimation().getIndex();
    const int drawn = Object::draw();
    const Sprite* sprite = getAnimation().getSprite();
    if (biteTimer > 0 && sprite != nullptr) {
        sprite->getFrame(shown).draw(getPosition(), BITING);
    }
    return drawn;
}

void Fish::swim() {
    if (moveTimer != 0) {
        --moveTimer;
        setVelocity(Vector(0.0f, 0.0f));
        return;
    }
    moveTimer = swimInterval;
    static const Vector HOPS[4] = {Vector(4.0f, 0.0f), Vector(0.0f, 0.0f), Vector(2.0f, 1.0f),
                                   Vector(2.0f, -1.0f)};
    setVelocity(HOPS[randomSource() % 4]);
    const float nextY = getPosition().y + getDirection().y * getSpeed();
    if (nextY < static_cast<float>(TOP_ROW) || nextY > static_cast<float>(BOTTOM_ROW)) {
        setVelocity(Vector(0.0f, 0.0f));
    }
}

void Fish::hit(const EventCollision* collision) {
    Object* first = collision->getObject1();
    Object* second = collision->getObject2();
    if (first->getType() == "Fish" && second->getType() == "Fish") {
        return;
    }
    Object* lure = first->getType() == "Lure"    ? first
                   : second->getType() == "Lure" ? second
                                                 : nullptr;
    if (lure == nullptr) {
        return;
    }
    LogManager::getInstance().writeLog("Fish::hit() - There's a bite!");
    if (biteTimer != 0 || biteCooldown != 0) {
        // Another fish's bite keeps showing.
        if (!anyFishBiting()) {
            static_cast<Lure*>(lure)->setBitten(false);
        }
        return;
    }
    biteTimer = BITE_TIME;
    static_cast<Lure*>(lure)->setBitten(true);
    playEffect("bite");
}

void Fish::land() {
    const ViewCaught* shown = new ViewCaught(name, spriteLabel, length, rarity);
    LogManager::getInstance().writeLog("%s", shown->getLine().c_str());
    const ObjectList tallies = WorldManager::getInstance().objectsOfType("ViewTally");
    if (!tallies.isEmpty()) {
        static_cast<ViewTally*>(tallies.at(0))->addCatch(name, length);
    }
    playEffect("catch");
    // Two presses in one frame must not land the same fish twice.
    biteTimer = 0;
    leave();
}

void Fish::getAway() {
    LogManager::getInstance().writeLog("It got away... (%s, %d inches)", name.c_str(), length);
    ViewMiss::show(Miss::GOT_AWAY);
    // The screen must not go on showing a bite that is over.
    settleLures();
    // Nothing is left to wait for, unless another fish still bites: the lure
    // comes back and the next click charges a cast.
    if (!anyFishBiting()) {
        const ObjectList reticles = WorldManager::getInstance().objectsOfType("Reticle");
        if (!reticles.isEmpty()) {
            static_cast<Reticle*>(reticles.at(0))->takeBackLure();
        }
    }
}

void Fish::leave() {
    WorldManager::getInstance().markForDelete(this);
    new Fish(false);
}

const std::string& Fish::getName() const { return name; }
const std::string& Fish::getSpriteLabel() const { return spriteLabel; }
int Fish::getLength() const { return length; }
const std::string& Fish::getRarity() const { return rarity; }
int Fish::getSwimInterval() const { return swimInterval; }
int Fish::getBiteTimer() const { return biteTimer; }
int Fish::getBiteCooldown() const { return biteCooldown; }
int Fish::getMoveTimer() const { return moveTimer; }

} // namespace tq
