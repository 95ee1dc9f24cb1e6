#pragma once

#include "engine/display/DisplayManager.h"
#include "engine/platform/window/WindowBackend.h"
#include "engine/platform/window/WindowScale.h"

namespace tq::platform {

// What only tests read of the window backend: the frame composed for
// reading back without being shown, and where the grid's picture sits.
// Not installed.
class WindowTestAccess {
public:
    // The display manager's window backend; nullptr when it uses another.
    static WindowBackend* backend() {
        return dynamic_cast<WindowBackend*>(DisplayManager::getInstance().getBackend());
    }
    // Puts the frame drawn so far into the window as present() will show
    // it, without showing it and without ending damage tracking; the
    // window to read it from.
    static const sf::RenderWindow* composeFrame(WindowBackend& window) {
        window.composeFrame();
        return window.getWindowForReading();
    }
    static WindowScale::Placement placement(const WindowBackend& window) {
        return window.getPlacement();
    }
};

} // namespace tq::platform
