#include "engine/display/InputManager.h"

#include "engine/core/Events.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/SfmlSeam.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectList.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"

namespace tq {

InputManager::InputManager() : keysDown{} { setType("InputManager"); }

InputManager& InputManager::getInstance() {
    static InputManager instance;
    return instance;
}

int InputManager::startUp() {
    DisplayManager& display = DisplayManager::getInstance();
    if (!display.isStarted() || display.getWindow() == nullptr) {
        return -1;
    }
    releaseAllKeys();
    display.getWindow()->setKeyRepeatEnabled(false);
    return Manager::startUp();
}

void InputManager::shutDown() {
    sf::RenderWindow* window = DisplayManager::getInstance().getWindow();
    if (window != nullptr && window->isOpen()) {
        window->setKeyRepeatEnabled(true);
    }
    releaseAllKeys();
    Manager::shutDown();
}

bool InputManager::isKeyDown(KeyboardKey key) const {
    const int index = static_cast<int>(key);
    return index >= 0 && index < KEY_COUNT && keysDown[index];
}

void InputManager::releaseAllKeys() {
    for (bool& down : keysDown) {
        down = false;
    }
}

void InputManager::deliver(const Event* event) {
    if (event->getType() == KEYBOARD_EVENT) {
        const auto* keyboard = static_cast<const EventKeyboard*>(event);
        const int index = static_cast<int>(keyboard->getKey());
        if (index >= 0 && index < KEY_COUNT) {
            getInstance().keysDown[index] =
                keyboard->getKeyboardAction() == KeyboardAction::PRESSED;
        }
    }
    // A fresh snapshot per event: objects created by one event get the next.
    const ObjectList snapshot = WorldManager::getInstance().getAllObjects();
    ObjectListIterator it(&snapshot);
    for (it.first(); !it.isDone(); it.next()) {
        it.currentObject()->eventHandler(event);
    }
}

void InputManager::getInput() {
    DisplayManager& display = DisplayManager::getInstance();
    sf::RenderWindow* window = display.getWindow();
    if (window == nullptr || !window->isOpen()) {
        return;
    }
    using Kind = platform::WindowEvent::Kind;
    platform::WindowEvent polled;
    while (platform::pollEvent(*window, polled)) {
        switch (polled.kind) {
        case Kind::KEY_PRESSED:
        case Kind::KEY_RELEASED: {
            EventKeyboard keyboard;
            keyboard.setKey(polled.key);
            keyboard.setKeyboardAction(polled.kind == Kind::KEY_PRESSED ? KeyboardAction::PRESSED
                                                                        : KeyboardAction::RELEASED);
            deliver(&keyboard);
            break;
        }
        case Kind::MOUSE_MOVED:
        case Kind::MOUSE_PRESSED: {
            EventMouse mouse;
            mouse.setMousePosition(display.pixelsToCells(
                Vector(static_cast<float>(polled.x), static_cast<float>(polled.y))));
            if (polled.kind == Kind::MOUSE_MOVED) {
                mouse.setMouseAction(MouseAction::MOVED);
            } else {
                mouse.setMouseAction(MouseAction::CLICKED);
                mouse.setMouseButton(polled.button);
            }
            deliver(&mouse);
            break;
        }
        case Kind::FOCUS_LOST:
            // Releases made while another window has the focus never arrive.
            releaseAllKeys();
            break;
        case Kind::OTHER:
            // Close requests, focus, wheel, releases and the rest: read and dropped.
            break;
        }
    }
}

} // namespace tq
