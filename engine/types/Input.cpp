/*
 * Turns input enums into readable text and characters into keys. The printing operators look up a
 * name and pass it to named(), which falls back to the number when there is none. Keys in regular
 * runs are worked out from their distance to the first of the run, in both directions, so this
 * code depends on the letters, digits, keypad digits and function keys staying consecutive in the
 * enum.
 */
#include "engine/types/Input.h"

#include <ostream>

namespace tq {

namespace {

// The name after "Type::", or null when the value has none.
const char* keyName(KeyboardKey key) {
    // Letters, digits, keypad digits and F1 to F12 are left out on purpose: they return null, and
    // the operator for KeyboardKey builds their names.
    switch (key) {
    case KeyboardKey::UNDEFINED: return "UNDEFINED";
    case KeyboardKey::SPACE: return "SPACE";
    case KeyboardKey::ENTER: return "ENTER";
    case KeyboardKey::ESCAPE: return "ESCAPE";
    case KeyboardKey::TAB: return "TAB";
    case KeyboardKey::LEFT: return "LEFT";
    case KeyboardKey::RIGHT: return "RIGHT";
    case KeyboardKey::UP: return "UP";
    case KeyboardKey::DOWN: return "DOWN";
    case KeyboardKey::PAUSE: return "PAUSE";
    case KeyboardKey::SUBTRACT: return "SUBTRACT";
    case KeyboardKey::ADD: return "ADD";
    case KeyboardKey::GRAVE: return "GRAVE";
    case KeyboardKey::PERIOD: return "PERIOD";
    case KeyboardKey::COMMA: return "COMMA";
    case KeyboardKey::SLASH: return "SLASH";
    case KeyboardKey::LEFT_CONTROL: return "LEFT_CONTROL";
    case KeyboardKey::RIGHT_CONTROL: return "RIGHT_CONTROL";
    case KeyboardKey::LEFT_SHIFT: return "LEFT_SHIFT";
    case KeyboardKey::RIGHT_SHIFT: return "RIGHT_SHIFT";
    case KeyboardKey::BACKSPACE: return "BACKSPACE";
    case KeyboardKey::DELETE: return "DELETE";
    case KeyboardKey::INSERT: return "INSERT";
    case KeyboardKey::HOME: return "HOME";
    case KeyboardKey::END: return "END";
    case KeyboardKey::PAGE_UP: return "PAGE_UP";
    case KeyboardKey::PAGE_DOWN: return "PAGE_DOWN";
    case KeyboardKey::KEYPAD_ENTER: return "KEYPAD_ENTER";
    case KeyboardKey::KEYPAD_MULTIPLY: return "KEYPAD_MULTIPLY";
    case KeyboardKey::KEYPAD_DIVIDE: return "KEYPAD_DIVIDE";
    default: break;
    }
    return nullptr;
}

std::ostream& named(std::ostream& out, const char* type, const char* name, int value) {
    if (name == nullptr) {
        return out << type << '(' << value << ')';
    }
    return out << type << "::" << name;
}

} // namespace

std::ostream& operator<<(std::ostream& out, KeyboardAction action) {
    const char* name = nullptr;
    // No default case: a value outside the enum leaves name null and prints as its number, such as
    // KeyboardAction(9) if 9 is not in use.
    switch (action) {
    case KeyboardAction::UNDEFINED: name = "UNDEFINED"; break;
    case KeyboardAction::PRESSED: name = "PRESSED"; break;
    case KeyboardAction::RELEASED: name = "RELEASED"; break;
    }
    return named(out, "KeyboardAction", name, static_cast<int>(action));
}

std::ostream& operator<<(std::ostream& out, MouseAction action) {
    const char* name = nullptr;
    switch (action) {
    case MouseAction::UNDEFINED: name = "UNDEFINED"; break;
    case MouseAction::CLICKED: name = "CLICKED"; break;
    case MouseAction::MOVED: name = "MOVED"; break;
    }
    return named(out, "MouseAction", name, static_cast<int>(action));
}

std::ostream& operator<<(std::ostream& out, MouseButton button) {
    const char* name = nullptr;
    switch (button) {
    case MouseButton::UNDEFINED: name = "UNDEFINED"; break;
    case MouseButton::LEFT: name = "LEFT"; break;
    case MouseButton::RIGHT: name = "RIGHT"; break;
    case MouseButton::MIDDLE: name = "MIDDLE"; break;
    }
    return named(out, "MouseButton", name, static_cast<int>(button));
}

std::ostream& operator<<(std::ostream& out, KeyboardKey key) {
    const int value = static_cast<int>(key);
    // UNDEFINED has a name too, so null here means only a key of a run or an unknown number.
    if (const char* name = keyName(key)) {
        return named(out, "KeyboardKey", name, value);
    }
    // The runs of letters, digits and function keys.
    if (key >= KeyboardKey::A && key <= KeyboardKey::Z) {
        // Adding to 'A' gives an int, which would print as a number without the cast back to char.
        return out << "KeyboardKey::"
                   << static_cast<char>('A' + (value - static_cast<int>(KeyboardKey::A)));
    }
    if (key >= KeyboardKey::NUM1 && key <= KeyboardKey::NUM0) {
        // NUM0 ends the run, after NUM9, as on a keyboard's top row. NUM1 gives (0 + 1) % 10 = 1,
        // and NUM0 gives (9 + 1) % 10 = 0.
        return out << "KeyboardKey::NUM" << (value - static_cast<int>(KeyboardKey::NUM1) + 1) % 10;
    }
    if (key >= KeyboardKey::KEYPAD_0 && key <= KeyboardKey::KEYPAD_9) {
        return out << "KeyboardKey::KEYPAD_" << value - static_cast<int>(KeyboardKey::KEYPAD_0);
    }
    if (key >= KeyboardKey::F1 && key <= KeyboardKey::F12) {
        // F1 is at distance 0, hence the 1 added; F12 is 11 + 1.
        return out << "KeyboardKey::F" << value - static_cast<int>(KeyboardKey::F1) + 1;
    }
    return named(out, "KeyboardKey", nullptr, value);
}

KeyboardKey keyForCharacter(char c) {
    const auto offset = [](KeyboardKey first, int by) {
        return static_cast<KeyboardKey>(static_cast<int>(first) + by);
    };
    // Both cases of a letter give the same key, so whether Shift was held is lost.
    if (c >= 'a' && c <= 'z') {
        return offset(KeyboardKey::A, c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return offset(KeyboardKey::A, c - 'A');
    }
    if (c >= '1' && c <= '9') {
        // '7' is 6 past '1' and gives NUM7. '0' comes before '1' as a character but after NUM9 as
        // a key, so it has its own case below.
        return offset(KeyboardKey::NUM1, c - '1');
    }
    switch (c) {
    case '0': return KeyboardKey::NUM0;
    case ' ': return KeyboardKey::SPACE;
    case '.': return KeyboardKey::PERIOD;
    case ',': return KeyboardKey::COMMA;
    case '/': return KeyboardKey::SLASH;
    case '-': return KeyboardKey::SUBTRACT;
    case '+': return KeyboardKey::ADD;
    case '`': return KeyboardKey::GRAVE;
    case '\n': return KeyboardKey::ENTER;
    case '\t': return KeyboardKey::TAB;
    case '\x1b': return KeyboardKey::ESCAPE;
    // Characters without an entry end here, '!' and '\r' among them; only '\n' counts as ENTER.
    default: return KeyboardKey::UNDEFINED;
    }
}

} // namespace tq
