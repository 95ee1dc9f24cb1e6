#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/display/DisplayManager.h"
#include "engine/platform/window/BufferAge.h"
#include "engine/platform/window/WindowBackend.h"
#include "engine/platform/window/WindowScale.h"

namespace tq::platform {

// What only tests read of the window backend: the frame composed for
// reading back without being shown, where the grid's picture sits, and
// what the back buffer is said to hold.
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
    // What says which frame the back buffer holds after a present (a
    // double); from the next frame.
    static void useBufferAge(WindowBackend& window, std::unique_ptr<BufferAge> age) {
        window.keptFrame.setBufferAge(std::move(age));
    }
    // The same for composed frames.
    static void useComposedBufferAge(WindowBackend& window, std::unique_ptr<BufferAge> age) {
        window.composite.setBufferAge(std::move(age));
    }
    // How composed frames reach the window, from the next window or layout.
    static void useComposedRoute(WindowBackend& window, CompositedPresent::Route route) {
        window.composite.setRoute(route);
    }
    // True when the frame drawn so far was composed and put straight into
    // the X window (composeFrame), not into the back buffer.
    static bool frameOnScreen(const WindowBackend& window) {
        return window.composite.frameOnScreen();
    }
    // What the X window shows then (RGBA rows from the top); empty when it
    // is not wholly on the screen.
    static std::vector<std::uint8_t> composedOnScreen(const WindowBackend& window) {
        return window.composite.shownPixels();
    }
    // Composing fails from the next frame as where the driver cannot blit,
    // logged with `why`.
    static void refuseComposing(WindowBackend& window, const char* why) {
        window.composite.fail(why);
    }
    // Above this share of regions to touch a tracked frame is drawn whole.
    static void setWholeShare(WindowBackend& window, double share) {
        window.keptFrame.setWholeShare(share);
    }
    static double wholeShare(const WindowBackend& window) {
        return window.keptFrame.getWholeShare();
    }
};

} // namespace tq::platform
