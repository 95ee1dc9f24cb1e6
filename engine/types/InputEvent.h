#pragma once

#include "engine/types/Input.h"
#include "engine/types/Vector.h"

namespace tq::platform {

// One input event polled from a backend, in the engine's terms.
struct InputEvent {
    enum class Kind {
        KEY_PRESSED,
        KEY_RELEASED,
        MOUSE_MOVED,
        MOUSE_PRESSED,
        // The user asked the program to stop (Ctrl-C in a terminal, SIGTERM).
        STOP_REQUESTED,
        // Another window took the keyboard: held keys will not be released here.
        FOCUS_LOST,
        // A printable character typed (after its key's press), in `character`.
        TEXT_ENTERED,
        OTHER,
    };
    Kind kind = Kind::OTHER;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    MouseButton button = MouseButton::UNDEFINED;
    // Pointer position in cells from the top-left cell of the screen.
    Vector position;
    // The Unicode code point of TEXT_ENTERED.
    char32_t character = 0;
};

} // namespace tq::platform
