/*
 * Translates SFML's key and mouse button codes into the engine's enumerations. Keys that form
 * unbroken runs (letters, F1 to F12, the digits 1 to 9, the keypad digits) are converted by their
 * distance from the run's first key, the others one by one in a switch. What neither step knows
 * becomes UNDEFINED. Both functions depend on their argument alone and keep no state.
 */
#pragma once

// The window's keys and mouse buttons in the engine's terms.

#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/types/Input.h"

namespace tq::platform {

// The engine key for a window key; UNDEFINED for keys the engine does not map.
inline KeyboardKey toKeyboardKey(sf::Keyboard::Key key) {
    using K = sf::Keyboard::Key;
    // K::C is two after K::A, so it gives KeyboardKey::A + 2. Each run converted this way needs
    // the engine's enumeration to list the same keys in the same order without gaps; a value put
    // inside one would shift the keys after it.
    if (key >= K::A && key <= K::Z) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::A) +
                                        (static_cast<int>(key) - static_cast<int>(K::A)));
    }
    if (key >= K::F1 && key <= K::F12) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::F1) +
                                        (static_cast<int>(key) - static_cast<int>(K::F1)));
    }
    // Zero is left to the switch, so nothing is assumed about where NUM0 stands relative to NUM1.
    if (key >= K::Num1 && key <= K::Num9) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::NUM1) +
                                        (static_cast<int>(key) - static_cast<int>(K::Num1)));
    }
    // This run does start at zero: Numpad7 gives KEYPAD_0 + 7.
    if (key >= K::Numpad0 && key <= K::Numpad9) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::KEYPAD_0) +
                                        (static_cast<int>(key) - static_cast<int>(K::Numpad0)));
    }
    // SFML gives the keypad's Enter as Enter: KEYPAD_ENTER never comes here.
    switch (key) {
    case K::Num0: return KeyboardKey::NUM0;
    case K::Backspace: return KeyboardKey::BACKSPACE;
    case K::Delete: return KeyboardKey::DELETE;
    case K::Insert: return KeyboardKey::INSERT;
    case K::Home: return KeyboardKey::HOME;
    case K::End: return KeyboardKey::END;
    case K::PageUp: return KeyboardKey::PAGE_UP;
    case K::PageDown: return KeyboardKey::PAGE_DOWN;
    case K::Multiply: return KeyboardKey::KEYPAD_MULTIPLY;
    case K::Divide: return KeyboardKey::KEYPAD_DIVIDE;
    case K::Space: return KeyboardKey::SPACE;
    case K::Enter: return KeyboardKey::ENTER;
    case K::Escape: return KeyboardKey::ESCAPE;
    case K::Tab: return KeyboardKey::TAB;
    case K::Left: return KeyboardKey::LEFT;
    case K::Right: return KeyboardKey::RIGHT;
    case K::Up: return KeyboardKey::UP;
    case K::Down: return KeyboardKey::DOWN;
    case K::Pause: return KeyboardKey::PAUSE;
    case K::Subtract: return KeyboardKey::SUBTRACT;
    case K::Add: return KeyboardKey::ADD;
    case GRAVE_KEY: return KeyboardKey::GRAVE;
    case K::Period: return KeyboardKey::PERIOD;
    case K::Comma: return KeyboardKey::COMMA;
    case K::Slash: return KeyboardKey::SLASH;
    case K::LControl: return KeyboardKey::LEFT_CONTROL;
    case K::RControl: return KeyboardKey::RIGHT_CONTROL;
    case K::LShift: return KeyboardKey::LEFT_SHIFT;
    case K::RShift: return KeyboardKey::RIGHT_SHIFT;
    // Key::Unknown, which a WindowEvent holds by default, ends here too.
    default: return KeyboardKey::UNDEFINED;
    }
}

// A WindowEvent's button is Left unless a press filled it in, so check the event's kind before
// trusting the result.
inline MouseButton toMouseButton(sf::Mouse::Button button) {
    switch (button) {
    case sf::Mouse::Button::Left: return MouseButton::LEFT;
    case sf::Mouse::Button::Right: return MouseButton::RIGHT;
    case sf::Mouse::Button::Middle: return MouseButton::MIDDLE;
    default: return MouseButton::UNDEFINED;
    }
}

} // namespace tq::platform
