#include "engine/display/ViewObject.h"

#include "engine/core/Events.h"
#include "engine/display/DisplayManager.h"
#include "engine/world/Geometry.h"
#include "engine/world/WorldManager.h"

namespace tq {

ViewObject::ViewObject() : value(0), border(true), color(COLOR_DEFAULT), location(TOP_CENTER) {
    setType("ViewObject");
    setSolidness(INTANGIBLE);
    setAltitude(MAX_ALTITUDE);
    setLocation(TOP_CENTER);
}

void ViewObject::setLocation(ViewLocation newLocation) {
    const Box view = WorldManager::getInstance().getView();
    const float h = view.horizontal;
    const float v = view.vertical;
    float x = 0.0f;
    float y = 0.0f;
    switch (newLocation) {
    case TOP_LEFT:
    case CENTER_LEFT:
    case BOTTOM_LEFT: x = h * 1.0f / 6.0f; break;
    case TOP_CENTER:
    case CENTER_CENTER:
    case BOTTOM_CENTER: x = h * 3.0f / 6.0f; break;
    case TOP_RIGHT:
    case CENTER_RIGHT:
    case BOTTOM_RIGHT: x = h * 5.0f / 6.0f; break;
    default: return;
    }
    switch (newLocation) {
    case TOP_LEFT:
    case TOP_CENTER:
    case TOP_RIGHT: y = border ? 1.0f : 0.0f; break;
    case CENTER_LEFT:
    case CENTER_CENTER:
    case CENTER_RIGHT: y = v * 0.5f; break;
    default: y = border ? v - 1.0f : v; break;
    }
    location = newLocation;
    setPosition(Vector(x, y));
}

ViewLocation ViewObject::getLocation() const { return location; }
void ViewObject::setLocationField(ViewLocation newLocation) { location = newLocation; }

void ViewObject::setBorder(bool newBorder) {
    if (newBorder != border) {
        border = newBorder;
        setLocation(location);
    }
}

bool ViewObject::getBorder() const { return border; }
void ViewObject::setCaption(std::string newCaption) { caption = std::move(newCaption); }
const std::string& ViewObject::getCaption() const { return caption; }
void ViewObject::setValue(int newValue) { value = newValue; }
int ViewObject::getValue() const { return value; }
void ViewObject::setColor(Color newColor) { color = newColor; }
Color ViewObject::getColor() const { return color; }

std::string ViewObject::getText() const {
    const std::string number = std::to_string(value);
    if (border) {
        return " " + caption + " " + number + " ";
    }
    return caption + " " + number;
}

int ViewObject::draw() {
    DisplayManager::getInstance().drawString(viewToWorld(getPosition()), getText(), color);
    return 0;
}

int ViewObject::eventHandler(const Event* event) {
    if (event->getType() != VIEW_EVENT) {
        return -1;
    }
    const auto* view = static_cast<const EventView*>(event);
    if (view->getCaption() != caption) {
        return -1;
    }
    // Adding wraps around like the hardware does, instead of overflowing.
    value = view->getDelta() ? static_cast<int>(static_cast<unsigned>(value) +
                                                static_cast<unsigned>(view->getValue()))
                             : view->getValue();
    return 0;
}

} // namespace tq
