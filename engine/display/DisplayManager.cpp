#include "engine/display/DisplayManager.h"

#include <cstdlib>

#include "engine/core/LogManager.h"
#include "engine/platform/DisplayProbe.h"
#include "engine/platform/TerminalBackend.h"
#include "engine/platform/WindowBackend.h"
#include "engine/world/Geometry.h"

namespace tq {

DisplayManager::DisplayManager()
    : geometry{WINDOW_HORIZONTAL_PIXELS_DEFAULT, WINDOW_VERTICAL_PIXELS_DEFAULT,
               WINDOW_HORIZONTAL_CHARS_DEFAULT, WINDOW_VERTICAL_CHARS_DEFAULT},
      request(DisplayRequest::AUTOMATIC), window(nullptr), batching(true) {
    setType("DisplayManager");
}

DisplayManager::~DisplayManager() {
    window = nullptr;
    backend.reset();
}

DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

void DisplayManager::requestDisplay(DisplayRequest wanted) { request = wanted; }

DisplayRequest DisplayManager::wantedDisplay() const {
    if (request != DisplayRequest::AUTOMATIC) {
        return request;
    }
    const char* value = std::getenv("TESSELINK_DISPLAY");
    bool valid = true;
    const DisplayRequest wanted = platform::parseDisplayRequest(value, valid);
    if (!valid) {
        LogManager::getInstance().writeLog(
            "DisplayManager: Ignoring TESSELINK_DISPLAY '%s'; it takes window or terminal.", value);
    }
    return wanted;
}

int DisplayManager::startUp() {
    if (backend && backend->isOpen()) {
        return 0;
    }
    const DisplayRequest wanted = wantedDisplay();
    if (wanted == DisplayRequest::TERMINAL) {
        return startTerminal(false);
    }
    // Held until the window has its own connection: an X server that resets
    // when its last client leaves would otherwise refuse the window.
    const platform::DisplayProbe probe;
    const bool terminalAvailable = !probe.available() && platform::standardStreamsAreTerminal();
    if (platform::chooseDisplay(wanted, probe.available(), terminalAvailable) ==
        platform::DisplayKind::TERMINAL) {
        return startTerminal(true);
    }
    if (!probe.available()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: No display available, running without a window.");
        return -1;
    }
    if (window == nullptr) {
        auto created = std::make_unique<platform::WindowBackend>(geometry, WINDOW_TITLE_DEFAULT,
                                                                 FONT_FILE_DEFAULT);
        created->setBatching(batching);
        window = created.get();
        backend = std::move(created);
    }
    if (backend->open() != 0) {
        return -1;
    }
    return Manager::startUp();
}

int DisplayManager::startTerminal(bool automatic) {
    window = nullptr;
    backend =
        std::make_unique<platform::TerminalBackend>(geometry.widthInCells, geometry.heightInCells);
    LogManager::getInstance().writeLog(automatic
                                           ? "DisplayManager: No display available, running in "
                                             "the terminal."
                                           : "DisplayManager: Running in the terminal.");
    if (backend->open() != 0) {
        backend.reset();
        return -1;
    }
    return Manager::startUp();
}

void DisplayManager::shutDown() {
    if (backend) {
        backend->close();
    }
    Manager::shutDown();
}

platform::DisplayBackend* DisplayManager::getBackend() const { return backend.get(); }

int DisplayManager::drawCh(Vector worldPosition, char ch, Color color) const {
    if (!backend || !backend->isOpen()) {
        return -1;
    }
    backend->drawCell(worldToView(worldPosition), ch, color);
    return 0;
}

void DisplayManager::flush() const {
    if (window != nullptr) {
        window->flush();
    }
}

void DisplayManager::setBatching(bool batched) {
    batching = batched;
    if (window != nullptr) {
        window->setBatching(batched);
    }
}

bool DisplayManager::isBatching() const { return batching; }

int DisplayManager::drawString(Vector worldPosition, const std::string& text, Color color) const {
    const int n = static_cast<int>(text.size());
    const float x0 = worldPosition.x - static_cast<float>(n / 2);
    for (int i = 0; i < n; ++i) {
        drawCh(Vector(x0 + static_cast<float>(i), worldPosition.y),
               text[static_cast<std::size_t>(i)], color);
    }
    return 0;
}

void DisplayManager::swapBuffers() {
    if (backend) {
        backend->present();
    }
}

sf::RenderWindow* DisplayManager::getWindow() const {
    return window != nullptr ? window->getWindow() : nullptr;
}

int DisplayManager::getWidthInCells() const { return geometry.widthInCells; }
int DisplayManager::getHeightInCells() const { return geometry.heightInCells; }
int DisplayManager::getWidthInPixels() const { return geometry.widthInPixels; }
int DisplayManager::getHeightInPixels() const { return geometry.heightInPixels; }
int DisplayManager::cellWidth() const { return geometry.cellWidth(); }
int DisplayManager::cellHeight() const { return geometry.cellHeight(); }
Vector DisplayManager::cellsToPixels(Vector cells) const { return geometry.cellsToPixels(cells); }
Vector DisplayManager::pixelsToCells(Vector pixels) const { return geometry.pixelsToCells(pixels); }

} // namespace tq
