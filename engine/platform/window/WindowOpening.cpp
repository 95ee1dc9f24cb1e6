#include "engine/platform/window/WindowOpening.h"

#include <algorithm>

#include "engine/platform/sfml/SfmlSeam.h"

namespace tq::platform {

void openWindow(sf::RenderWindow& window, unsigned width, unsigned height, const std::string& title,
                WindowStyle style) {
    recreateWindow(window, width, height, title, style.resizable, style.fullscreen);
    if (style.fullscreen) {
        return;
    }
    // Placed by hand: SFML 3.0 on X11 puts a window at (screen - size / 2),
    // SFML 2.5 centres it vertically by the screen's width; either puts it
    // partly off a wide screen. A window larger than the desktop keeps its
    // title bar on the screen.
    const sf::Vector2i desktop(desktopSize());
    const sf::Vector2i size(window.getSize());
    window.setPosition(
        sf::Vector2i(std::max(0, (desktop.x - size.x) / 2), std::max(0, (desktop.y - size.y) / 2)));
}

std::unique_ptr<sf::RenderWindow> createWindow(unsigned width, unsigned height,
                                               const std::string& title, WindowStyle style) {
    auto window = std::make_unique<sf::RenderWindow>();
    openWindow(*window, width, height, title, style);
    return window;
}

} // namespace tq::platform
