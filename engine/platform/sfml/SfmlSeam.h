#pragma once

// Every difference between SFML 3 and SFML 2.5 lives here, as small inline
// helpers. The rest of the engine calls these and never tests the version.

#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>
#include <SFML/Window.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/sfml/WindowEvent.h"

namespace tq::platform {

// The ` key: SFML 3 names it Grave, SFML 2 Tilde.
#if SFML_VERSION_MAJOR >= 3
inline constexpr sf::Keyboard::Key GRAVE_KEY = sf::Keyboard::Key::Grave;
#else
inline constexpr sf::Keyboard::Key GRAVE_KEY = sf::Keyboard::Tilde;
#endif

// The software compositor places glyphs as SFML 2.5 does; SFML 3 places its
// glyph quads otherwise, so only a 2.5 window shows exactly the composed
// pixels.
inline constexpr bool WINDOW_GLYPHS_AS_COMPOSED = SFML_VERSION_MAJOR < 3;

// The desktop's size in pixels.
inline sf::Vector2u desktopSize() {
#if SFML_VERSION_MAJOR >= 3
    return sf::VideoMode::getDesktopMode().size;
#else
    const sf::VideoMode mode = sf::VideoMode::getDesktopMode();
    return sf::Vector2u(mode.width, mode.height);
#endif
}

// A window title from UTF-8 text; bytes that are not UTF-8 become
// replacement characters.
inline sf::String titleText(const std::string& title) {
    return sf::String::fromUtf8(title.begin(), title.end());
}

// Creates the window anew in place, so that pointers to it stay valid:
// at the size with a title bar (and a resize frame when asked), or
// fullscreen at the desktop's size.
inline void recreateWindow(sf::RenderWindow& window, unsigned width, unsigned height,
                           const std::string& title, bool resizable, bool fullscreen) {
    const std::uint32_t frame =
        resizable ? (sf::Style::Titlebar | sf::Style::Resize) : sf::Style::Titlebar;
#if SFML_VERSION_MAJOR >= 3
    if (fullscreen) {
        window.create(sf::VideoMode::getDesktopMode(), titleText(title), frame,
                      sf::State::Fullscreen, sf::ContextSettings());
        return;
    }
    window.create(sf::VideoMode({width, height}, 32), titleText(title), frame, sf::State::Windowed,
                  sf::ContextSettings());
#else
    if (fullscreen) {
        window.create(sf::VideoMode::getDesktopMode(), titleText(title), sf::Style::Fullscreen,
                      sf::ContextSettings());
        return;
    }
    window.create(sf::VideoMode(width, height, 32), titleText(title), frame, sf::ContextSettings());
#endif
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

// Gives a texture the size, dropping what it held.
inline bool sizeTexture(sf::Texture& texture, unsigned width, unsigned height) {
#if SFML_VERSION_MAJOR >= 3
    return texture.resize({width, height});
#else
    return texture.create(width, height);
#endif
}

// Makes the image width x height RGBA pixels, copied from `pixels`.
inline void imageFromPixels(sf::Image& image, unsigned width, unsigned height,
                            const std::uint8_t* pixels) {
#if SFML_VERSION_MAJOR >= 3
    image.resize({width, height}, pixels);
#else
    image.create(width, height, pixels);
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
        out.key = key->code;
    } else if (const auto* released = event->getIf<sf::Event::KeyReleased>()) {
        out.kind = WindowEvent::Kind::KEY_RELEASED;
        out.key = released->code;
    } else if (const auto* text = event->getIf<sf::Event::TextEntered>()) {
        out.kind = WindowEvent::Kind::TEXT_ENTERED;
        out.unicode = text->unicode;
    } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>()) {
        out.kind = WindowEvent::Kind::MOUSE_MOVED;
        out.x = moved->position.x;
        out.y = moved->position.y;
    } else if (const auto* pressed = event->getIf<sf::Event::MouseButtonPressed>()) {
        out.kind = WindowEvent::Kind::MOUSE_PRESSED;
        out.button = pressed->button;
        out.x = pressed->position.x;
        out.y = pressed->position.y;
    } else if (event->is<sf::Event::FocusLost>()) {
        out.kind = WindowEvent::Kind::FOCUS_LOST;
    } else if (event->is<sf::Event::FocusGained>()) {
        out.kind = WindowEvent::Kind::FOCUS_GAINED;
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
        out.key = event.key.code;
        break;
    case sf::Event::KeyReleased:
        out.kind = WindowEvent::Kind::KEY_RELEASED;
        out.key = event.key.code;
        break;
    case sf::Event::TextEntered:
        out.kind = WindowEvent::Kind::TEXT_ENTERED;
        out.unicode = static_cast<char32_t>(event.text.unicode);
        break;
    case sf::Event::MouseMoved:
        out.kind = WindowEvent::Kind::MOUSE_MOVED;
        out.x = event.mouseMove.x;
        out.y = event.mouseMove.y;
        break;
    case sf::Event::MouseButtonPressed:
        out.kind = WindowEvent::Kind::MOUSE_PRESSED;
        out.button = event.mouseButton.button;
        out.x = event.mouseButton.x;
        out.y = event.mouseButton.y;
        break;
    case sf::Event::LostFocus: out.kind = WindowEvent::Kind::FOCUS_LOST; break;
    case sf::Event::GainedFocus: out.kind = WindowEvent::Kind::FOCUS_GAINED; break;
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
