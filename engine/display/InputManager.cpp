#include "engine/display/InputManager.h"

#include "engine/core/Events.h"
#include "engine/core/FrameTap.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectList.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"

namespace tq {

InputManager::InputManager() : keysDown{}, keyRepeat(false) { setType("InputManager"); }

InputManager& InputManager::getInstance() {
    static InputManager instance;
    return instance;
}

int InputManager::startUp() {
    DisplayManager& display = DisplayManager::getInstance();
    if (!display.isStarted() || display.getBackend() == nullptr) {
        return -1;
    }
    releaseAllKeys();
    display.getBackend()->setKeyRepeat(keyRepeat);
    return Manager::startUp();
}

void InputManager::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    if (!isStarted()) {
        return;
    }
    platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    if (backend != nullptr) {
        backend->setKeyRepeat(enabled);
    }
}

bool InputManager::isKeyRepeat() const { return keyRepeat; }

void InputManager::shutDown() {
    platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    if (backend != nullptr && backend->isOpen()) {
        backend->setKeyRepeat(true);
    }
    releaseAllKeys();
    keyRepeat = false;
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

void InputManager::stopRequested() {
    GameManager& game = GameManager::getInstance();
    if (!game.getGameOver()) {
        LogManager::getInstance().writeLog("InputManager: Stop requested, ending the game.");
        game.setGameOver();
    }
}

void InputManager::getInput() {
    platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    if (backend == nullptr || !backend->isOpen()) {
        return;
    }
    using Kind = platform::InputEvent::Kind;
    platform::InputEvent polled;
    // A recorder sees each event on its way; a replay player supplies them.
    FrameTap* tap = GameManager::getInstance().getFrameTap();
    while (tap != nullptr ? tap->pollInput(*backend, polled) : backend->pollInput(polled)) {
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
            mouse.setMousePosition(polled.position);
            if (polled.kind == Kind::MOUSE_MOVED) {
                mouse.setMouseAction(MouseAction::MOVED);
            } else {
                mouse.setMouseAction(MouseAction::CLICKED);
                mouse.setMouseButton(polled.button);
            }
            deliver(&mouse);
            break;
        }
        case Kind::STOP_REQUESTED: stopRequested(); break;
        case Kind::TEXT_ENTERED:
            if (isTypedCharacter(polled.character)) {
                EventText text(polled.character);
                deliver(&text);
            }
            break;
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
