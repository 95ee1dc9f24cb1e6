#pragma once

#include <iosfwd>

// The engine's own input codes, so game objects never see the window
// library's key or button codes. -1 is UNDEFINED throughout.
namespace tq {

enum class KeyboardAction : int {
    UNDEFINED = -1,
    PRESSED = 0,
    RELEASED = 1,
};

enum class MouseAction : int {
    UNDEFINED = -1,
    CLICKED = 0, // a button went down
    MOVED = 1,
};

enum class MouseButton : int {
    UNDEFINED = -1,
    LEFT = 0,
    RIGHT = 1,
    MIDDLE = 2,
};

enum class KeyboardKey : int {
    UNDEFINED = -1,
    SPACE = 0,
    ENTER,
    ESCAPE,
    TAB,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    PAUSE,
    SUBTRACT,
    ADD,
    GRAVE,
    PERIOD,
    COMMA,
    SLASH,
    LEFT_CONTROL,
    RIGHT_CONTROL,
    LEFT_SHIFT,
    RIGHT_SHIFT,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    NUM1,
    NUM2,
    NUM3,
    NUM4,
    NUM5,
    NUM6,
    NUM7,
    NUM8,
    NUM9,
    NUM0, // the digits run 1 to 9, then 0
    // Added later, so that the keys above keep their numbers.
    BACKSPACE,
    DELETE,
    INSERT,
    HOME,
    END,
    PAGE_UP,
    PAGE_DOWN,
    // Only where the keypad's Enter can be told apart: the window gives ENTER.
    KEYPAD_ENTER,
    KEYPAD_0,
    KEYPAD_1,
    KEYPAD_2,
    KEYPAD_3,
    KEYPAD_4,
    KEYPAD_5,
    KEYPAD_6,
    KEYPAD_7,
    KEYPAD_8,
    KEYPAD_9,
    KEYPAD_MULTIPLY,
    KEYPAD_DIVIDE, // the keypad's + and - are ADD and SUBTRACT
};

// The last key; every key lies from SPACE to here.
inline constexpr KeyboardKey LAST_KEYBOARD_KEY = KeyboardKey::KEYPAD_DIVIDE;

// Whether a code point is a character typed as text: not a control
// character (C0, DEL, C1), not a surrogate, within Unicode.
inline bool isTypedCharacter(char32_t c) {
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c < 0xe000) &&
           c <= 0x10ffff;
}

// The key that types a character on a US keyboard without Shift: letters
// of either case, digits, space, '.', ',', '/', '-' and '+' (the keypad's),
// '`', newline (Enter), tab and the escape character. UNDEFINED for others.
KeyboardKey keyForCharacter(char c);

// Write the value as code names it ("KeyboardKey::ENTER"), or with its
// number ("KeyboardKey(99)") when it has no name, so that failed test
// expectations show it.
std::ostream& operator<<(std::ostream& out, KeyboardAction action);
std::ostream& operator<<(std::ostream& out, MouseAction action);
std::ostream& operator<<(std::ostream& out, MouseButton button);
std::ostream& operator<<(std::ostream& out, KeyboardKey key);

} // namespace tq
