#include "game/ViewCaught.h"

#include "engine/display/DisplayManager.h"
#include "engine/world/ObjectList.h"
#include "engine/world/WorldManager.h"
#include "game/Reticle.h"
#include "game/ViewMiss.h"

namespace tq {

namespace {

constexpr int DISPLAY_STEPS = 60;

// The reticle's clicks on or off. A world without a reticle (none made yet,
// or already deleted at shutdown) has nothing to switch.
void setCasting(bool enabled) {
    const ObjectList reticles = WorldManager::getInstance().objectsOfType("Reticle");
    if (!reticles.isEmpty()) {
        static_cast<Reticle*>(reticles.at(0))->setCastEnabled(enabled);
    }
}

} // namespace

ViewCaught::ViewCaught(std::string name, std::string spriteLabel, int length, std::string rarity)
    : TimedView(DISPLAY_STEPS), name(std::move(name)), length(length), rarity(std::move(rarity)) {
    setType("ViewCaught");
    setSolidness(INTANGIBLE);
    setAltitude(4);
    setPosition(Vector(40.0f, 12.0f));
    setSprite(spriteLabel);
    setCasting(false);
    // The catch line takes the place of a miss line.
    ViewMiss::clear();
}

ViewCaught::~ViewCaught() { setCasting(true); }

std::string ViewCaught::getLine() const {
    const char* article = (name == "Ampersalmon" || name == "Eel") ? "an " : "a ";
    return "Caught " + std::string(article) + name + " (" + rarity + ") of length " +
           std::to_string(length) + " inches!";
}

int ViewCaught::draw() {
    Object::draw();
    DisplayManager::getInstance().drawString(Vector(40.0f, 18.0f), getLine(), MAGENTA);
    return 0;
}

} // namespace tq
