#include "game/Reticle.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/Sprite.h"
#include "engine/types/Rgb.h"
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
// The hand while clicks wait for a catch to clear: grey, still plain as a
// white '+' where a terminal has only the eight colours.
constexpr Rgb WAITING{150, 150, 150};

// The grid's last column.
float lastColumn() {
    return std::max(0.0f, WorldManager::getInstance().getView().horizontal - 1.0f);
}

// Where a thing `width` cells wide, centred on x as frames are, lies wholly
// on the grid nearest to x.
float keepOnGrid(float x, int width) {
    const float left = static_cast<float>(width / 2);
    const float right = lastColumn() - static_cast<float>(width - 1 - width / 2);
    return left <= right ? std::clamp(x, left, right) : x;
}
} // namespace

Reticle::Reticle() : mode(AIMING), lure(nullptr), castEnabled(true) {
    setType("Reticle");
    setSolidness(INTANGIBLE);
    setAltitude(4);
    // On the shore, where the mouse puts it, from the first frame.
    setPosition(Vector(40.0f, SHORE_ROW));
    setSprite("castbar");
}

int Reticle::eventHandler(const Event* event) {
    // Play that is over still gets the rest of the frame's input: it casts
    // nothing and leaves F11 to what replaces it, but Q still quits.
    const bool leaving = WorldManager::getInstance().isMarkedForDelete(this);
    if (event->getType() == KEYBOARD_EVENT) {
        const auto* keyboard = static_cast<const EventKeyboard*>(event);
        if (keyboard->getKey() == KeyboardKey::Q) {
            GameManager::getInstance().setGameOver();
        } else if (keyboard->getKey() == KeyboardKey::F11 &&
                   keyboard->getKeyboardAction() == KeyboardAction::PRESSED && !leaving) {
            toggleFullscreen();
        } else if (keyboard->getKey() == KeyboardKey::F12 &&
                   keyboard->getKeyboardAction() == KeyboardAction::PRESSED && !leaving) {
            DisplayManager::getInstance().saveScreenshot();
        }
        return 1;
    }
    if (event->getType() != MOUSE_EVENT) {
        return 0;
    }
    if (leaving) {
        return 1;
    }
    // A paused game takes no aim and no clicks.
    if (GameManager::getInstance().isPaused()) {
        return 1;
    }
    const auto* mouse = static_cast<const EventMouse*>(event);
    if (mode == AIMING) {
        // A pointer off the grid's sides still aims, and casts, on the grid.
        const float x = mouse->getMousePosition().x;
        setPosition(Vector(x == x ? std::clamp(x, 0.0f, lastColumn()) : 0.0f, SHORE_ROW));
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

void Reticle::takeBackLure() {
    if (lure != nullptr) {
        WorldManager::getInstance().markForDelete(lure);
        lure = nullptr;
    }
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
        if (castEnabled) {
            DisplayManager::getInstance().drawCh(p, '+', RED);
        } else {
            DisplayManager::getInstance().drawCh(p, '+', WAITING, toRgb(BLACK));
        }
    } else if (mode == CHARGING) {
        const Sprite* bar = getAnimation().getSprite();
        const int width = bar != nullptr ? bar->getWidth() : 1;
        const float x = keepOnGrid(p.x, width);
        getAnimation().draw(Vector(x, p.y - 2.0f));
        drawReachHint(x, width, p.y - 1.0f);
    }
    return 0;
}

int Reticle::landingRow(int strength) {
    // The lure flies while its row is at least the target, one row a step.
    return static_cast<int>(SHORE_ROW) - 3 * strength;
}

bool Reticle::reachesFish(int strength) {
    const int row = landingRow(strength);
    return row >= Fish::TOP_ROW && row <= Fish::BOTTOM_ROW;
}

void Reticle::drawReachHint(float barX, int width, float row) const {
    // Under each of the bar's inner cells the strength its arrowhead there
    // casts with: marked where that cast lands among the fish.
    const float left = barX - static_cast<float>(width / 2);
    for (int cell = 1; cell + 1 < width; ++cell) {
        if (reachesFish((cell + 1) / 2)) {
            DisplayManager::getInstance().drawCh(Vector(left + static_cast<float>(cell), row), '^',
                                                 GREEN);
        }
    }
}

void Reticle::setCastEnabled(bool enabled) { castEnabled = enabled; }
bool Reticle::getCastEnabled() const { return castEnabled; }
const std::string& Reticle::getMode() const { return mode; }
Lure* Reticle::getLure() const { return lure; }

} // namespace tq
