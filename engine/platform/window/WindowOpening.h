#pragma once

#include <memory>
#include <string>

namespace sf {
class RenderWindow;
} // namespace sf

namespace tq::platform {

// How a window is opened: title bar only (the default), with a resize frame
// as well, or fullscreen at the desktop's size.
struct WindowStyle {
    bool resizable = false;
    bool fullscreen = false;
};

// Opens the window anew in place (a fullscreen one ignores the size), so
// that pointers to it stay valid. A window is centred on the desktop.
void openWindow(sf::RenderWindow& window, unsigned width, unsigned height, const std::string& title,
                WindowStyle style = WindowStyle());

std::unique_ptr<sf::RenderWindow> createWindow(unsigned width, unsigned height,
                                               const std::string& title,
                                               WindowStyle style = WindowStyle());

} // namespace tq::platform
