#pragma once

namespace tq {

// DisplayManager::setScale: the largest whole scale at which the window fits
// the desktop.
inline constexpr int SCALE_FIT = 0;
// The largest scale anyone asks for: a grid 8 times the default already
// covers an 8K screen.
inline constexpr int SCALE_MAX = 8;

namespace platform {

// What only a window has: how large it opens and how it draws. The display
// manager keeps one value and hands it to its backend whenever it changes;
// backends without a window ignore it.
struct WindowOptions {
    // 1 to SCALE_MAX, or SCALE_FIT; read when the window opens.
    int scale = 1;
    // A resize frame; read when the window opens.
    bool resizable = false;
    // Switched at once while the window is open.
    bool fullscreen = false;
    // Each frame submitted in draw calls of many quads rather than two per
    // character.
    bool batching = true;
    // Only the cells whose drawing changed are drawn again, with the same
    // pixels; measured no slower than drawing whole in any workload.
    bool damageTracking = true;
    // With batching, where grid pixels are window pixels at a whole scale:
    // each frame composed on the CPU and copied into the window where it
    // changed, rather than drawn with quads. Off by default: measured no
    // faster than the quads on a software driver, and the quads keep the
    // pixels games have always had.
    bool composited = false;
};

} // namespace platform
} // namespace tq
