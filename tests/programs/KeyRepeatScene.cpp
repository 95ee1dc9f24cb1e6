// A game that logs each key event with the frame it came in, for
// key_repeat_e2e.py to read: "KeyRepeatScene: frame N key K pressed",
// "... repeated" or "... released". Held keys repeat after DELAY frames,
// every INTERVAL frames (the arguments, 6 and 3 unless given). Q ends it,
// and so does a minute without it.

#include <cstdlib>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/world/Object.h"

namespace {

class KeyLogger : public tq::Object {
public:
    KeyLogger() { setType("KeyLogger"); }
    int eventHandler(const tq::Event* event) override {
        if (event->getType() == tq::STEP_EVENT) {
            frame = static_cast<const tq::EventStep*>(event)->getStepCount();
            if (frame > 1800) {
                tq::GameManager::getInstance().setGameOver();
            }
            return 1;
        }
        if (event->getType() != tq::KEYBOARD_EVENT) {
            return 0;
        }
        const auto* key = static_cast<const tq::EventKeyboard*>(event);
        const bool pressed = key->getKeyboardAction() == tq::KeyboardAction::PRESSED;
        tq::LogManager::getInstance().writeLog(
            "KeyRepeatScene: frame %d key %d %s", frame, static_cast<int>(key->getKey()),
            pressed ? (key->isRepeat() ? "repeated" : "pressed") : "released");
        if (pressed && key->getKey() == tq::KeyboardKey::Q) {
            tq::GameManager::getInstance().setGameOver();
        }
        return 1;
    }
    int draw() override {
        return tq::DisplayManager::getInstance().drawString(tq::Vector(2, 2), "Hold a key; Q quits",
                                                            tq::WHITE);
    }

private:
    int frame = 0;
};

} // namespace

int main(int argc, char** argv) {
    const int delay = argc > 1 ? std::atoi(argv[1]) : 6;
    const int interval = argc > 2 ? std::atoi(argv[2]) : 3;
    tq::GameManager& game = tq::GameManager::getInstance();
    game.startUp();
    if (!tq::DisplayManager::getInstance().hasDisplay()) {
        game.shutDown();
        return 1;
    }
    tq::DisplayManager::getInstance().setTitle("Key repeat scene");
    if (tq::InputManager::getInstance().setKeyRepeat(delay, interval) != 0) {
        game.shutDown();
        return 2;
    }
    new KeyLogger;
    game.run();
    game.shutDown();
    return 0;
}
