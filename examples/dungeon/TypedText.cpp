#include "TypedText.h"

#include "engine/core/Events.h"
#include "engine/display/InputManager.h"

namespace dungeon {

bool typedCharacter(const tq::Event* event, char& typed) {
    if (event->getType() != tq::KEYBOARD_EVENT) {
        return false;
    }
    const auto* key = static_cast<const tq::EventKeyboard*>(event);
    if (key->getKeyboardAction() != tq::KeyboardAction::PRESSED) {
        return false;
    }
    const int k = static_cast<int>(key->getKey());
    const int a = static_cast<int>(tq::KeyboardKey::A);
    const int one = static_cast<int>(tq::KeyboardKey::NUM1);
    if (k >= a && k <= static_cast<int>(tq::KeyboardKey::Z)) {
        const tq::InputManager& input = tq::InputManager::getInstance();
        const bool shift = input.isKeyDown(tq::KeyboardKey::LEFT_SHIFT) ||
                           input.isKeyDown(tq::KeyboardKey::RIGHT_SHIFT);
        typed = static_cast<char>((shift ? 'A' : 'a') + (k - a));
        return true;
    }
    if (k >= one && k <= static_cast<int>(tq::KeyboardKey::NUM9)) {
        typed = static_cast<char>('1' + (k - one));
        return true;
    }
    switch (key->getKey()) {
    case tq::KeyboardKey::NUM0: typed = '0'; return true;
    case tq::KeyboardKey::SPACE: typed = ' '; return true;
    case tq::KeyboardKey::SUBTRACT: typed = '-'; return true;
    default: return false;
    }
}

bool isErase(tq::KeyboardKey key) { return key == ERASE_KEY; }

} // namespace dungeon
