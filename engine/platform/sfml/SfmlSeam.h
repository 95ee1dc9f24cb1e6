#pragma once

// Every difference between SFML 3 and SFML 2.5 lives here, as small inline
// helpers. The rest of the engine calls these and never tests the version.

#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>
#include <SFML/Window.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace tq::platform {

// One polled window event, in the engine's terms.
struct WindowEvent {
    enum class Kind {
        KEY_PRESSED,
        KEY_RELEASED,
        MOUSE_MOVED,
        MOUSE_PRESSED,
        FOCUS_LOST,
        RESIZED,
        OTHER
    };
    Kind kind = Kind::OTHER;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    MouseButton button = MouseButton::UNDEFINED;
    int x = 0; // pointer position in pixels, or the new size when resized
    int y = 0;
};

// The ` key: SFML 3 names it Grave, SFML 2 Tilde.
#if SFML_VERSION_MAJOR >= 3
inline constexpr sf::Keyboard::Key GRAVE_KEY = sf::Keyboard::Key::Grave;
#else
inline constexpr sf::Keyboard::Key GRAVE_KEY = sf::Keyboard::Tilde;
#endif

// The engine key for a window key; UNDEFINED for keys the engine does not map.
inline KeyboardKey toKeyboardKey(sf::Keyboard::Key key) {
    using K = sf::Keyboard::Key;
    if (key >= K::A && key <= K::Z) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::A) +
                                        (static_cast<int>(key) - static_cast<int>(K::A)));
    }
    if (key >= K::F1 && key <= K::F12) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::F1) +
                                        (static_cast<int>(key) - static_cast<int>(K::F1)));
    }
    if (key >= K::Num1 && key <= K::Num9) {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::NUM1) +
                                        (static_cast<int>(key) - static_cast<int>(K::Num1)));
    }
    switch (key) {
    case K::Num0: return KeyboardKey::NUM0;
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
    default: return KeyboardKey::UNDEFINED;
    }
}

inline MouseButton toMouseButton(sf::Mouse::Button button) {
    switch (button) {
    case sf::Mouse::Button::Left: return MouseButton::LEFT;
    case sf::Mouse::Button::Right: return MouseButton::RIGHT;
    case sf::Mouse::Button::Middle: return MouseButton::MIDDLE;
    default: return MouseButton::UNDEFINED;
    }
}

// How a window is opened: title bar only (the default), with a resize frame
// as well, or fullscreen at the desktop's size.
struct WindowStyle {
    bool resizable = false;
    bool fullscreen = false;
};

// The desktop's size in pixels.
inline sf::Vector2u desktopSize() {
#if SFML_VERSION_MAJOR >= 3
    return sf::VideoMode::getDesktopMode().size;
#else
    const sf::VideoMode mode = sf::VideoMode::getDesktopMode();
    return sf::Vector2u(mode.width, mode.height);
#endif
}

// Opens the window anew in place (a fullscreen one ignores the size), so
// that pointers to it stay valid. A window is centred on the desktop: SFML
// 3.0 on X11 places it at (screen - size / 2), SFML 2.5 centres it
// vertically by the screen's width; either puts it partly off a wide screen.
inline void openWindow(sf::RenderWindow& window, unsigned width, unsigned height,
                       const std::string& title, WindowStyle style = WindowStyle()) {
    const std::uint32_t frame =
        style.resizable ? (sf::Style::Titlebar | sf::Style::Resize) : sf::Style::Titlebar;
#if SFML_VERSION_MAJOR >= 3
    if (style.fullscreen) {
        window.create(sf::VideoMode::getDesktopMode(), sf::String(title), frame,
                      sf::State::Fullscreen, sf::ContextSettings());
        return;
    }
    window.create(sf::VideoMode({width, height}, 32), sf::String(title), frame, sf::State::Windowed,
                  sf::ContextSettings());
#else
    if (style.fullscreen) {
        window.create(sf::VideoMode::getDesktopMode(), sf::String(title), sf::Style::Fullscreen,
                      sf::ContextSettings());
        return;
    }
    window.create(sf::VideoMode(width, height, 32), sf::String(title), frame,
                  sf::ContextSettings());
#endif
    // A window larger than the desktop keeps its title bar on the screen.
    const sf::Vector2i desktop(desktopSize());
    const sf::Vector2i size(window.getSize());
    window.setPosition(
        sf::Vector2i(std::max(0, (desktop.x - size.x) / 2), std::max(0, (desktop.y - size.y) / 2)));
}

inline std::unique_ptr<sf::RenderWindow> createWindow(unsigned width, unsigned height,
                                                      const std::string& title,
                                                      WindowStyle style = WindowStyle()) {
    auto window = std::make_unique<sf::RenderWindow>();
    openWindow(*window, width, height, title, style);
    return window;
}

// Shows the grid's pixels (0, 0) to (gridWidth, gridHeight) in the target's
// rectangle at (left, top) of width x height pixels: the window, or a
// texture of the window's size that then gets the same pixels.
inline void setGridView(sf::RenderTarget& target, float gridWidth, float gridHeight, float left,
                        float top, float width, float height) {
    const float w = static_cast<float>(target.getSize().x);
    const float h = static_cast<float>(target.getSize().y);
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
#if SFML_VERSION_MAJOR >= 3
    sf::View view(sf::FloatRect({0.0f, 0.0f}, {gridWidth, gridHeight}));
    view.setViewport(sf::FloatRect({left / w, top / h}, {width / w, height / h}));
#else
    sf::View view(sf::FloatRect(0.0f, 0.0f, gridWidth, gridHeight));
    view.setViewport(sf::FloatRect(left / w, top / h, width / w, height / h));
#endif
    target.setView(view);
}

// A view of the target's own pixels, one unit each from the top-left. A
// window's default view keeps the size it opened with, whatever it has now.
inline sf::View pixelView(const sf::RenderTarget& target) {
    const float w = static_cast<float>(target.getSize().x);
    const float h = static_cast<float>(target.getSize().y);
#if SFML_VERSION_MAJOR >= 3
    return sf::View(sf::FloatRect({0.0f, 0.0f}, {w, h}));
#else
    return sf::View(sf::FloatRect(0.0f, 0.0f, w, h));
#endif
}

// Gives a render texture the size, dropping what it held.
inline bool sizeRenderTexture(sf::RenderTexture& texture, unsigned width, unsigned height) {
#if SFML_VERSION_MAJOR >= 3
    return texture.resize({width, height});
#else
    return texture.create(width, height);
#endif
}

inline bool openFont(sf::Font& font, const std::string& file) {
#if SFML_VERSION_MAJOR >= 3
    return font.openFromFile(file);
#else
    return font.loadFromFile(file);
#endif
}

// The bytes must outlive the font: SFML reads glyphs from them as needed.
inline bool openFontFromMemory(sf::Font& font, const void* data, std::size_t size) {
#if SFML_VERSION_MAJOR >= 3
    return font.openFromMemory(data, size);
#else
    return font.loadFromMemory(data, size);
#endif
}

// SFML 3's text needs its font at construction; SFML 2's takes it later.
inline std::unique_ptr<sf::Text> makeText(const sf::Font& font) {
#if SFML_VERSION_MAJOR >= 3
    return std::make_unique<sf::Text>(font, sf::String(), 30u);
#else
    return std::make_unique<sf::Text>(sf::String(), font, 30u);
#endif
}

// Polls one pending event; false when none is pending.
inline bool pollEvent(sf::Window& window, WindowEvent& out) {
    out = WindowEvent();
#if SFML_VERSION_MAJOR >= 3
    const std::optional<sf::Event> event = window.pollEvent();
    if (!event) {
        return false;
    }
    if (const auto* key = event->getIf<sf::Event::KeyPressed>()) {
        out.kind = WindowEvent::Kind::KEY_PRESSED;
        out.key = toKeyboardKey(key->code);
    } else if (const auto* released = event->getIf<sf::Event::KeyReleased>()) {
        out.kind = WindowEvent::Kind::KEY_RELEASED;
        out.key = toKeyboardKey(released->code);
    } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>()) {
        out.kind = WindowEvent::Kind::MOUSE_MOVED;
        out.x = moved->position.x;
        out.y = moved->position.y;
    } else if (const auto* pressed = event->getIf<sf::Event::MouseButtonPressed>()) {
        out.kind = WindowEvent::Kind::MOUSE_PRESSED;
        out.button = toMouseButton(pressed->button);
        out.x = pressed->position.x;
        out.y = pressed->position.y;
    } else if (event->is<sf::Event::FocusLost>()) {
        out.kind = WindowEvent::Kind::FOCUS_LOST;
    } else if (const auto* resized = event->getIf<sf::Event::Resized>()) {
        out.kind = WindowEvent::Kind::RESIZED;
        out.x = static_cast<int>(resized->size.x);
        out.y = static_cast<int>(resized->size.y);
    }
    return true;
#else
    sf::Event event;
    if (!window.pollEvent(event)) {
        return false;
    }
    switch (event.type) {
    case sf::Event::KeyPressed:
        out.kind = WindowEvent::Kind::KEY_PRESSED;
        out.key = toKeyboardKey(event.key.code);
        break;
    case sf::Event::KeyReleased:
        out.kind = WindowEvent::Kind::KEY_RELEASED;
        out.key = toKeyboardKey(event.key.code);
        break;
    case sf::Event::MouseMoved:
        out.kind = WindowEvent::Kind::MOUSE_MOVED;
        out.x = event.mouseMove.x;
        out.y = event.mouseMove.y;
        break;
    case sf::Event::MouseButtonPressed:
        out.kind = WindowEvent::Kind::MOUSE_PRESSED;
        out.button = toMouseButton(event.mouseButton.button);
        out.x = event.mouseButton.x;
        out.y = event.mouseButton.y;
        break;
    case sf::Event::LostFocus: out.kind = WindowEvent::Kind::FOCUS_LOST; break;
    case sf::Event::Resized:
        out.kind = WindowEvent::Kind::RESIZED;
        out.x = static_cast<int>(event.size.width);
        out.y = static_cast<int>(event.size.height);
        break;
    default: break;
    }
    return true;
#endif
}

// The operating system's handle of the window (an X window id on X11).
inline sf::WindowHandle nativeHandle(const sf::Window& window) {
#if SFML_VERSION_MAJOR >= 3
    return window.getNativeHandle();
#else
    return window.getSystemHandle();
#endif
}

// The pixels drawn into the window since the last clear, as RGBA rows from
// the top. Read before display(), which leaves the back buffer undefined.
struct WindowPixels {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;
};

inline WindowPixels captureWindow(const sf::RenderWindow& window) {
    WindowPixels out;
    sf::Texture texture;
#if SFML_VERSION_MAJOR >= 3
    if (!texture.resize(window.getSize())) {
        return out;
    }
#else
    if (!texture.create(window.getSize().x, window.getSize().y)) {
        return out;
    }
#endif
    texture.update(window);
    const sf::Image image = texture.copyToImage();
    out.width = image.getSize().x;
    out.height = image.getSize().y;
    const std::uint8_t* pixels = image.getPixelsPtr();
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(out.width) * out.height * 4);
    return out;
}

// Glyph and texture rectangles changed shape between SFML 2 and 3.
struct Rect {
    float left;
    float top;
    float width;
    float height;
};

template <class R> Rect rectOf(const R& r) {
#if SFML_VERSION_MAJOR >= 3
    return {static_cast<float>(r.position.x), static_cast<float>(r.position.y),
            static_cast<float>(r.size.x), static_cast<float>(r.size.y)};
#else
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
            static_cast<float>(r.height)};
#endif
}

template <class Source> void setLooping(Source& source, bool loop) {
#if SFML_VERSION_MAJOR >= 3
    source.setLooping(loop);
#else
    source.setLoop(loop);
#endif
}

inline std::unique_ptr<sf::Sound> makeSound(const sf::SoundBuffer& buffer) {
    return std::make_unique<sf::Sound>(buffer);
}

} // namespace tq::platform
