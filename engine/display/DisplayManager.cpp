#include "engine/display/DisplayManager.h"

#include <cstdlib>

#include "engine/core/LogManager.h"
#include "engine/platform/window/DisplayProbe.h"
#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/platform/window/WindowBackend.h"
#include "engine/world/Geometry.h"

namespace tq {

DisplayManager::DisplayManager()
    : geometry{WINDOW_HORIZONTAL_PIXELS_DEFAULT, WINDOW_VERTICAL_PIXELS_DEFAULT,
               WINDOW_HORIZONTAL_CHARS_DEFAULT, WINDOW_VERTICAL_CHARS_DEFAULT},
      request(DisplayRequest::AUTOMATIC), window(nullptr), batching(true), damageTracking(false),
      scale(1), resizable(false), fullscreen(false) {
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
        created->setDamageTracking(damageTracking);
        created->setStartScale(scale);
        created->setResizable(resizable);
        created->setFullscreen(fullscreen);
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

void DisplayManager::setDamageTracking(bool tracked) {
    damageTracking = tracked;
    if (window != nullptr) {
        window->setDamageTracking(tracked);
    }
}

bool DisplayManager::isDamageTracking() const { return damageTracking; }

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

bool DisplayManager::windowIsOpen() const { return window != nullptr && window->isOpen(); }

int DisplayManager::setScale(int wanted) {
    if (windowIsOpen()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: The scale is chosen before start-up; keeping %d.", scale);
        return -1;
    }
    if (wanted != SCALE_FIT && (wanted < 1 || wanted > SCALE_MAX)) {
        LogManager::getInstance().writeLog(
            "DisplayManager: Scale %d is not 1 to %d or fit; keeping %d.", wanted, SCALE_MAX,
            scale);
        return -1;
    }
    scale = wanted;
    if (window != nullptr) {
        window->setStartScale(scale);
    }
    return 0;
}

int DisplayManager::getScale() const { return scale; }

int DisplayManager::setResizable(bool canResize) {
    if (windowIsOpen()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: A resize frame is chosen before start-up.");
        return -1;
    }
    resizable = canResize;
    if (window != nullptr) {
        window->setResizable(resizable);
    }
    return 0;
}

int DisplayManager::setFullscreen(bool on) {
    if (backend && window == nullptr) {
        LogManager::getInstance().writeLog("DisplayManager: Fullscreen needs the window.");
        return -1;
    }
    const bool changed = on != fullscreen;
    fullscreen = on;
    if (window != nullptr) {
        window->setFullscreen(on);
    }
    if (changed && windowIsOpen()) {
        LogManager::getInstance().writeLog(on ? "DisplayManager: Fullscreen on."
                                              : "DisplayManager: Fullscreen off.");
    }
    return 0;
}

bool DisplayManager::isFullscreen() const { return fullscreen; }

const platform::WindowGeometry& DisplayManager::currentGeometry() const {
    return window != nullptr ? window->getGeometry() : geometry;
}

int DisplayManager::getWidthInCells() const { return geometry.widthInCells; }
int DisplayManager::getHeightInCells() const { return geometry.heightInCells; }
int DisplayManager::getWidthInPixels() const { return currentGeometry().widthInPixels; }
int DisplayManager::getHeightInPixels() const { return currentGeometry().heightInPixels; }
int DisplayManager::cellWidth() const { return currentGeometry().cellWidth(); }
int DisplayManager::cellHeight() const { return currentGeometry().cellHeight(); }
Vector DisplayManager::cellsToPixels(Vector cells) const {
    return currentGeometry().cellsToPixels(cells);
}
Vector DisplayManager::pixelsToCells(Vector pixels) const {
    return currentGeometry().pixelsToCells(pixels);
}

} // namespace tq
