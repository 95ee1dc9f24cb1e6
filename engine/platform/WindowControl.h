#pragma once

#include "engine/types/WindowOptions.h"

namespace tq::platform {

// What only a backend that draws into a window does. DisplayBackend::window()
// hands it out; the other backends have none.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    // Takes the window's settings: the scale and resize frame for the next
    // open, the rest at once (fullscreen switches while open).
    virtual void setWindowOptions(const WindowOptions& options) = 0;
    // Submits what has been drawn so far, so that the window holds the frame.
    virtual void flush() = 0;
    // The window library's own window object, for a caller that draws into
    // it or reads it (this frame is then drawn whole); none before the
    // window is made. Untyped, so that the seam names no window library:
    // DisplayManager::getWindow hands it out by its type.
    virtual void* windowObject() = 0;
};

} // namespace tq::platform
