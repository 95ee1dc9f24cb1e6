/*
 * Puts a line about a missed fish on the screen for 30 steps. show() looks up the views already in
 * the world, gives way to a catch or a weightier miss, and otherwise clears the old line before
 * making the new one. The countdown in TimedView then removes it.
 */
#include "game/ViewMiss.h"

#include "engine/display/DisplayManager.h"
#include "engine/world/ObjectList.h"
#include "engine/world/WorldManager.h"

namespace tq {

namespace {

constexpr int DISPLAY_STEPS = 30;

} // namespace

ViewMiss::ViewMiss(Miss kind) : TimedView(DISPLAY_STEPS), kind(kind) {
    setType("ViewMiss");
    setSolidness(INTANGIBLE);
    setAltitude(4);
    setPosition(Vector(40.0f, 18.0f));
}

ViewMiss* ViewMiss::show(Miss kind) {
    WorldManager& world = WorldManager::getInstance();
    if (!world.objectsOfType("ViewCaught").isEmpty()) {
        return nullptr;
    }
    // Reeling in after a fish got away must not replace that message. The other way round,
    // GOT_AWAY does replace TOO_SOON.
    if (kind == Miss::TOO_SOON && showing(Miss::GOT_AWAY)) {
        return nullptr;
    }
    clear();
    return new ViewMiss(kind);
}

bool ViewMiss::showing(Miss kind) {
    const ObjectList lines = WorldManager::getInstance().objectsOfType("ViewMiss");
    for (int i = 0; i < lines.getCount(); ++i) {
        if (static_cast<const ViewMiss*>(lines.at(i))->getKind() == kind) {
            return true;
        }
    }
    return false;
}

// Also called when a catch view is made, so the two texts do not share row 18.
void ViewMiss::clear() {
    WorldManager& world = WorldManager::getInstance();
    const ObjectList lines = world.objectsOfType("ViewMiss");
    for (int i = 0; i < lines.getCount(); ++i) {
        world.markForDelete(lines.at(i));
    }
}

std::string ViewMiss::getLine() const {
    return kind == Miss::GOT_AWAY ? "It got away..." : "Reeled in too soon";
}

int ViewMiss::draw() {
    // A blank cell each side keeps the water's marks off the words.
    DisplayManager::getInstance().drawString(getPosition(), " " + getLine() + " ", YELLOW);
    return 0;
}

Miss ViewMiss::getKind() const { return kind; }

} // namespace tq
