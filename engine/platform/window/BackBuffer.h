#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/window/FrameDamage.h"

namespace sf {
class Texture;
} // namespace sf

namespace tq::platform {

// The few OpenGL calls SFML has no word for, on the window's back buffer:
// how old its picture is, reading pixels back and copying rectangles of it
// into a texture. Functions are looked up through SFML's context, so the
// engine links no OpenGL library of its own. Each call needs the window's
// context active, and leaves the texture binding as it found it.
class BackBuffer {
public:
    // The driver's buffer age for the current drawable: 1 or more when it
    // knows which frame the back buffer holds, 0 when it does not say (no
    // GLX, no buffer age extension, or an answer of 0).
    static int age();

    // RGBA rows from the top of the rectangle at (left, top) in window
    // pixels of a window `windowHeight` tall; false when nothing was read.
    static bool read(int left, int top, int width, int height, int windowHeight,
                     std::vector<std::uint8_t>& rgba);

    // Copies the runs from the back buffer into the same places of a
    // texture of the window's size, whose rows then run bottom up.
    static bool copyRuns(const std::vector<FrameDamage::Run>& runs, const sf::Texture& texture,
                         int windowHeight);
};

} // namespace tq::platform
