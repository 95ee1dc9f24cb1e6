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

InputManager::InputManager()
    : keysDown{}, keyRepeat(false), repeatDelay(0), repeatInterval(0),
      inputFrame(0), nextRepeat{}, typedBy{} {
    setType("InputManager");
}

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
    inputFrame = 0;
    display.getBackend()->setKeyRepeat(keyRepeat);
    return Manager::startUp();
}

void InputManager::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    repeatDelay = 0;
    repeatInterval = 0;
    if (!isStarted()) {
        return;
    }
    platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    if (backend != nullptr) {
        backend->setKeyRepeat(enabled);
    }
}

int InputManager::setKeyRepeat(int delayFrames, int intervalFrames) {
    if (delayFrames == 0 && intervalFrames == 0) {
        setKeyRepeat(false);
        return 0;
    }
    if (delayFrames < 1 || intervalFrames < 1) {
        LogManager::getInstance().writeLog(
            "InputManager: Key repeat needs a delay and an interval of at least one frame, "
            "or both 0 for none (asked %d and %d).",
            delayFrames, intervalFrames);
        return -1;
    }
    // The display's own repeats would come on top of the engine's.
    setKeyRepeat(false);
    repeatDelay = delayFrames;
    repeatInterval = intervalFrames;
    // Keys already held start their delay now.
    for (int i = 0; i < KEY_COUNT; ++i) {
        nextRepeat[i] = keysDown[i] ? inputFrame + repeatDelay : 0;
    }
    return 0;
}

bool InputManager::isKeyRepeat() const { return keyRepeat || engineRepeats(); }

int InputManager::getKeyRepeatDelay() const { return repeatDelay; }

int InputManager::getKeyRepeatInterval() const { return repeatInterval; }

bool InputManager::engineRepeats() const { return repeatDelay > 0; }

void InputManager::shutDown() {
    platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    if (backend != nullptr && backend->isOpen()) {
        backend->setKeyRepeat(true);
    }
    releaseAllKeys();
    keyRepeat = false;
    repeatDelay = 0;
    repeatInterval = 0;
    Manager::shutDown();
}

bool InputManager::isKeyDown(KeyboardKey key) const {
    const int index = static_cast<int>(key);
    return index >= 0 && index < KEY_COUNT && keysDown[index];
}

void InputManager::releaseAllKeys() {
    for (int i = 0; i < KEY_COUNT; ++i) {
        keysDown[i] = false;
        nextRepeat[i] = 0;
    }
}

void InputManager::deliver(const Event* event) {
    if (event->getType() == KEYBOARD_EVENT) {
        const auto* keyboard = static_cast<const EventKeyboard*>(event);
        const int index = static_cast<int>(keyboard->getKey());
        if (index >= 0 && index < KEY_COUNT) {
            InputManager& input = getInstance();
            input.keysDown[index] = keyboard->getKeyboardAction() == KeyboardAction::PRESSED;
            if (!input.keysDown[index]) {
                input.nextRepeat[index] = 0;
            }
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
    ++inputFrame;
    using Kind = platform::InputEvent::Kind;
    platform::InputEvent polled;
    // The key whose first press came just before: the character typed next
    // is its own. And whether the last press was dropped, with its character.
    int pressedIndex = -1;
    bool dropText = false;
    // A recorder sees each event on its way; a replay player supplies them.
    FrameTap* tap = GameManager::getInstance().getFrameTap();
    while (tap != nullptr ? tap->pollInput(*backend, polled) : backend->pollInput(polled)) {
        const int lastPressed = pressedIndex;
        const bool lastDropped = dropText;
        pressedIndex = -1;
        dropText = false;
        switch (polled.kind) {
        case Kind::KEY_PRESSED:
        case Kind::KEY_RELEASED: {
            const bool pressed = polled.kind == Kind::KEY_PRESSED;
            const int index = static_cast<int>(polled.key);
            const bool known = index >= 0 && index < KEY_COUNT;
            // Pressed again with no release between: the display repeats it.
            const bool repeat = pressed && known && keysDown[index];
            if (repeat && engineRepeats()) {
                dropText = true;
                break;
            }
            EventKeyboard keyboard;
            keyboard.setKey(polled.key);
            keyboard.setKeyboardAction(pressed ? KeyboardAction::PRESSED
                                               : KeyboardAction::RELEASED);
            keyboard.setRepeat(repeat);
            deliver(&keyboard);
            if (pressed && known && !repeat) {
                nextRepeat[index] = engineRepeats() ? inputFrame + repeatDelay : 0;
                typedBy[index] = 0;
                pressedIndex = index;
            }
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
            if (lastDropped) {
                break;
            }
            if (isTypedCharacter(polled.character)) {
                if (lastPressed >= 0) {
                    typedBy[lastPressed] = polled.character;
                }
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
    if (engineRepeats()) {
        makeRepeats();
    }
}

void InputManager::makeRepeats() {
    for (int i = 0; i < KEY_COUNT; ++i) {
        // A handler may have released keys or turned repeats off.
        if (!keysDown[i] || nextRepeat[i] == 0 || nextRepeat[i] > inputFrame || !engineRepeats()) {
            continue;
        }
        nextRepeat[i] = inputFrame + repeatInterval;
        EventKeyboard keyboard;
        keyboard.setKey(static_cast<KeyboardKey>(i));
        keyboard.setKeyboardAction(KeyboardAction::PRESSED);
        keyboard.setRepeat(true);
        deliver(&keyboard);
        if (typedBy[i] != 0) {
            EventText text(typedBy[i]);
            deliver(&text);
        }
    }
}

} // namespace tq
