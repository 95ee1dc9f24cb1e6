#pragma once

// Reads back what a window shows, for tests and tools. Header-only, so that
// a program built outside the engine's tree can use it too.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/sfml/SfmlSeam.h"

namespace tq::platform {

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
    if (!sizeTexture(texture, window.getSize().x, window.getSize().y)) {
        return out;
    }
    texture.update(window);
    const sf::Image image = texture.copyToImage();
    out.width = image.getSize().x;
    out.height = image.getSize().y;
    const std::uint8_t* pixels = image.getPixelsPtr();
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(out.width) * out.height * 4);
    return out;
}

} // namespace tq::platform
