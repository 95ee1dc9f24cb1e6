#include "engine/display/DisplayManager.h"

#include "engine/core/LogManager.h"
#include "engine/platform/BackendFactory.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/world/Geometry.h"

namespace tq {

namespace {

// The default window's geometry: what the grid is drawn at without a window.
constexpr platform::WindowGeometry DEFAULT_GEOMETRY{
    WINDOW_HORIZONTAL_PIXELS_DEFAULT, WINDOW_VERTICAL_PIXELS_DEFAULT,
    WINDOW_HORIZONTAL_CHARS_DEFAULT, WINDOW_VERTICAL_CHARS_DEFAULT};

// The geometry drawn at now: the backend's, else the default one.
const platform::WindowGeometry& drawnGeometry(const platform::DisplayBackend* backend) {
    const platform::WindowGeometry* drawn =
        backend != nullptr ? backend->getDrawnGeometry() : nullptr;
    return drawn != nullptr ? *drawn : DEFAULT_GEOMETRY;
}

} // namespace

DisplayManager::DisplayManager()
    : request(DisplayRequest::AUTOMATIC), factory(std::make_unique<platform::BackendFactory>()) {
    setType("DisplayManager");
}

DisplayManager::~DisplayManager() {
    backend.reset();
    factory.reset();
}

DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

void DisplayManager::requestDisplay(DisplayRequest wanted) { request = wanted; }

int DisplayManager::setBackend(std::unique_ptr<platform::DisplayBackend> handed) {
    if (isStarted()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: A display backend is handed in before start-up.");
        return -1;
    }
    // One left open by a start-up that failed on its font, say.
    if (backend) {
        backend->close();
        backend.reset();
    }
    factory->handIn(std::move(handed));
    return 0;
}

int DisplayManager::startUp() {
    if (backend && backend->isOpen()) {
        return 0;
    }
    const platform::BackendFactory::Settings settings{DEFAULT_GEOMETRY, WINDOW_TITLE_DEFAULT,
                                                      FONT_FILE_DEFAULT, options};
    if (factory->open(backend, request, settings) != 0) {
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
    return drawCh(worldPosition, ch, toRgb(color), toRgb(BLACK));
}

int DisplayManager::drawCh(Vector worldPosition, char ch, Rgb foreground, Rgb background) const {
    if (!backend || !backend->isOpen()) {
        return -1;
    }
    backend->drawCell(worldToView(worldPosition), ch, foreground, background);
    return 0;
}

void DisplayManager::flush() const {
    if (backend) {
        backend->flush();
    }
}

void DisplayManager::applyOptions() {
    if (backend) {
        backend->setWindowOptions(options);
    }
}

void DisplayManager::setBatching(bool batched) {
    options.batching = batched;
    applyOptions();
}

bool DisplayManager::isBatching() const { return options.batching; }

void DisplayManager::setDamageTracking(bool tracked) {
    options.damageTracking = tracked;
    applyOptions();
}

bool DisplayManager::isDamageTracking() const { return options.damageTracking; }

int DisplayManager::drawString(Vector worldPosition, const std::string& text, Color color) const {
    return drawString(worldPosition, text, toRgb(color), toRgb(BLACK));
}

int DisplayManager::drawString(Vector worldPosition, const std::string& text, Rgb foreground,
                               Rgb background) const {
    const int n = static_cast<int>(text.size());
    const float x0 = worldPosition.x - static_cast<float>(n / 2);
    for (int i = 0; i < n; ++i) {
        drawCh(Vector(x0 + static_cast<float>(i), worldPosition.y),
               text[static_cast<std::size_t>(i)], foreground, background);
    }
    return 0;
}

void DisplayManager::swapBuffers() {
    if (backend) {
        backend->present();
    }
}

sf::RenderWindow* DisplayManager::getWindow() const {
    return backend ? backend->getWindow() : nullptr;
}

bool DisplayManager::windowIsOpen() const {
    return backend && backend->hasWindow() && backend->isOpen();
}

int DisplayManager::setScale(int wanted) {
    if (windowIsOpen()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: The scale is chosen before start-up; keeping %d.", options.scale);
        return -1;
    }
    if (wanted != SCALE_FIT && (wanted < 1 || wanted > SCALE_MAX)) {
        LogManager::getInstance().writeLog(
            "DisplayManager: Scale %d is not 1 to %d or fit; keeping %d.", wanted, SCALE_MAX,
            options.scale);
        return -1;
    }
    options.scale = wanted;
    applyOptions();
    return 0;
}

int DisplayManager::getScale() const { return options.scale; }

int DisplayManager::setResizable(bool canResize) {
    if (windowIsOpen()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: A resize frame is chosen before start-up.");
        return -1;
    }
    options.resizable = canResize;
    applyOptions();
    return 0;
}

int DisplayManager::setFullscreen(bool on) {
    if (backend && !backend->hasWindow()) {
        LogManager::getInstance().writeLog("DisplayManager: Fullscreen needs the window.");
        return -1;
    }
    const bool changed = on != options.fullscreen;
    options.fullscreen = on;
    applyOptions();
    if (changed && windowIsOpen()) {
        LogManager::getInstance().writeLog(on ? "DisplayManager: Fullscreen on."
                                              : "DisplayManager: Fullscreen off.");
    }
    return 0;
}

bool DisplayManager::isFullscreen() const { return options.fullscreen; }

int DisplayManager::getWidthInCells() const { return DEFAULT_GEOMETRY.widthInCells; }
int DisplayManager::getHeightInCells() const { return DEFAULT_GEOMETRY.heightInCells; }
int DisplayManager::getWidthInPixels() const { return drawnGeometry(backend.get()).widthInPixels; }
int DisplayManager::getHeightInPixels() const {
    return drawnGeometry(backend.get()).heightInPixels;
}
int DisplayManager::cellWidth() const { return drawnGeometry(backend.get()).cellWidth(); }
int DisplayManager::cellHeight() const { return drawnGeometry(backend.get()).cellHeight(); }
Vector DisplayManager::cellsToPixels(Vector cells) const {
    return drawnGeometry(backend.get()).cellsToPixels(cells);
}
Vector DisplayManager::pixelsToCells(Vector pixels) const {
    return drawnGeometry(backend.get()).pixelsToCells(pixels);
}

} // namespace tq
