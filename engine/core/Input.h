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
};

// Write the value as code names it ("KeyboardKey::ENTER"), or with its
// number ("KeyboardKey(99)") when it has no name, so that failed test
// expectations show it.
std::ostream& operator<<(std::ostream& out, KeyboardAction action);
std::ostream& operator<<(std::ostream& out, MouseAction action);
std::ostream& operator<<(std::ostream& out, MouseButton button);
std::ostream& operator<<(std::ostream& out, KeyboardKey key);

} // namespace tq
