#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/window/DisplayProbe.h"
#include "engine/platform/window/WindowBackend.h"

namespace tq::platform {

namespace {

// SFML aborts when it cannot reach a display: ask first, and keep asking's
// connection until the window has its own.
bool windowAvailable(std::shared_ptr<void>& held) {
    auto probe = std::make_shared<DisplayProbe>();
    const bool available = probe->available();
    held = std::move(probe);
    return available;
}

std::unique_ptr<DisplayBackend> makeWindow(const DisplaySettings& settings) {
    return std::make_unique<WindowBackend>(settings.geometry, settings.title, settings.fontFile,
                                           settings.options, settings.tileset);
}

const DisplayEntry WINDOW_DISPLAY{"window", windowAvailable, makeWindow};

} // namespace

const DisplayEntry* windowDisplay() { return &WINDOW_DISPLAY; }

} // namespace tq::platform
