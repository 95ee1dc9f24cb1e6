#pragma once

#include <SFML/Window.hpp>

namespace tq::platform {

// One polled window event, the same whichever SFML version delivered it.
// Keys and buttons stay SFML's; SfmlKeys.h maps them to the engine's.
struct WindowEvent {
    enum class Kind {
        KEY_PRESSED,
        KEY_RELEASED,
        MOUSE_MOVED,
        MOUSE_PRESSED,
        FOCUS_LOST,
        FOCUS_GAINED,
        RESIZED,
        TEXT_ENTERED,
        OTHER
    };
    Kind kind = Kind::OTHER;
    sf::Keyboard::Key key = sf::Keyboard::Key::Unknown;
    sf::Mouse::Button button = sf::Mouse::Button::Left;
    int x = 0; // pointer position in pixels, or the new size when resized
    int y = 0;
    char32_t unicode = 0; // the character typed
};

} // namespace tq::platform
