#include "game/Lure.h"

#include "engine/core/Events.h"
#include "engine/display/DisplayManager.h"
#include "engine/resources/Sound.h"
#include "game/GameSound.h"

namespace tq {

namespace {
// Resting under the fish; above everything in the water while bitten.
constexpr int LANDED_ALTITUDE = 1;
constexpr int BITTEN_ALTITUDE = 3;
} // namespace

Lure::Lure(Vector start, float targetY) : targetY(targetY), reelSound(nullptr) {
    setType("Lure");
    setSolidness(INTANGIBLE);
    setAltitude(LANDED_ALTITUDE);
    setSprite("lure");
    setPosition(start);
}

int Lure::eventHandler(const Event* event) {
    if (event->getType() != STEP_EVENT) {
        return 0;
    }
    const Vector p = getPosition();
    if (isFlying()) {
        setPosition(Vector(p.x, p.y - 1.0f));
    } else if (getSolidness() == INTANGIBLE) {
        // Landing: from now on fish that swim onto the lure collide with it.
        setSolidness(PASSABLE);
        if (reelSound != nullptr) {
            reelSound->stop();
        }
        playEffect("splash");
    }
    return 1;
}

int Lure::draw() {
    if (isFlying()) {
        DisplayManager::getInstance().drawCh(getPosition(), '|', BLUE);
    } else {
        Object::draw();
    }
    return 0;
}

void Lure::setBitten(bool bitten) {
    setSprite(bitten ? "lure-hit" : "lure");
    setAltitude(bitten ? BITTEN_ALTITUDE : LANDED_ALTITUDE);
}

bool Lure::isBitten() const { return getAltitude() == BITTEN_ALTITUDE; }

void Lure::setReelSound(Sound* sound) { reelSound = sound; }
float Lure::getTargetY() const { return targetY; }
bool Lure::isFlying() const { return getPosition().y >= targetY; }

} // namespace tq
