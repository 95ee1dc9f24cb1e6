#include "game/Reticle.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/world/ObjectList.h"
#include "engine/world/WorldManager.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "game/GameSound.h"
#include "game/Lure.h"
#include "game/ViewMiss.h"

namespace tq {

namespace {
const char* const AIMING = "reticle";
const char* const CHARGING = "castbar";
constexpr float SHORE_ROW = 22.0f;
} // namespace

Reticle::Reticle() : mode(AIMING), lure(nullptr), castEnabled(true) {
    setType("Reticle");
    setSolidness(INTANGIBLE);
    setAltitude(4);
    setPosition(Vector(40.0f, 20.0f));
    setSprite("castbar");
}

int Reticle::eventHandler(const Event* event) {
    if (event->getType() == KEYBOARD_EVENT) {
        const auto* keyboard = static_cast<const EventKeyboard*>(event);
        if (keyboard->getKey() == KeyboardKey::Q) {
            GameManager::getInstance().setGameOver();
        } else if (keyboard->getKey() == KeyboardKey::F11 &&
                   keyboard->getKeyboardAction() == KeyboardAction::PRESSED) {
            toggleFullscreen();
        }
        return 1;
    }
    if (event->getType() != MOUSE_EVENT) {
        return 0;
    }
    const auto* mouse = static_cast<const EventMouse*>(event);
    if (mode == AIMING) {
        setPosition(Vector(mouse->getMousePosition().x, SHORE_ROW));
    }
    if (mouse->getMouseAction() != MouseAction::CLICKED || !castEnabled) {
        return 1;
    }
    if (lure != nullptr) {
        WorldManager::getInstance().markForDelete(lure);
        lure = nullptr;
        if (!fishBiting() && ViewMiss::show(Miss::TOO_SOON) != nullptr) {
            LogManager::getInstance().writeLog("Reeled in too soon");
        }
    } else if (mode == AIMING) {
        mode = CHARGING;
        getAnimation().setIndex(0);
    } else {
        cast();
    }
    return 1;
}

void Reticle::cast() {
    mode = AIMING;
    const int strength = strengthForFrame(getAnimation().getIndex());
    LogManager::getInstance().writeLog("Cast strength: %d", strength);
    const Vector start = getPosition();
    const float targetY = start.y - 3.0f * static_cast<float>(strength) + 1.0f;
    auto* thrown = new Lure(start, targetY);
    LogManager::getInstance().writeLog("Lure target y: %f", static_cast<double>(targetY));
    thrown->setReelSound(playEffect("reel"));
    lure = thrown;
}

bool Reticle::fishBiting() {
    const ObjectList fish = WorldManager::getInstance().objectsOfType("Fish");
    for (int i = 0; i < fish.getCount(); ++i) {
        if (static_cast<const Fish*>(fish.at(i))->getBiteTimer() > 0) {
            return true;
        }
    }
    return false;
}

int Reticle::strengthForFrame(int frameIndex) {
    const int folded = frameIndex <= 4 ? frameIndex : 8 - frameIndex;
    // A cast bar of more than eight frames would fold to negative strengths.
    return std::clamp(folded, 0, 4);
}

int Reticle::draw() {
    const Vector p = getPosition();
    if (mode == AIMING) {
        DisplayManager::getInstance().drawCh(p, '+', RED);
    } else if (mode == CHARGING) {
        getAnimation().draw(Vector(p.x, p.y - 2.0f));
    }
    return 0;
}

void Reticle::setCastEnabled(bool enabled) { castEnabled = enabled; }
bool Reticle::getCastEnabled() const { return castEnabled; }
const std::string& Reticle::getMode() const { return mode; }
Lure* Reticle::getLure() const { return lure; }

} // namespace tq
