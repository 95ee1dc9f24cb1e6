#include "engine/display/DisplayManager.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/core/LogManager.h"
#include "engine/platform/BackendFactory.h"
#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/WindowControl.h"
#include "engine/platform/pixels/PixelImage.h"
#ifdef TESSELINK_PIXELS
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/PngFile.h"
#endif
#include "engine/platform/system/AssetPath.h"
#include "engine/platform/system/PngHeader.h"
#include "engine/types/Utf8.h"
#include "engine/types/WindowGeometry.h"
#include "engine/world/Geometry.h"

namespace tq {

// The compositor keeps the glyphs it rasterised: made at the first capture.
struct DisplayManager::Pictures {
#ifdef TESSELINK_PIXELS
    platform::Compositor compositor;
#endif
};

namespace {

// The default window's geometry: what the grid is drawn at without a window.
constexpr platform::WindowGeometry DEFAULT_GEOMETRY{
    WINDOW_HORIZONTAL_PIXELS_DEFAULT, WINDOW_VERTICAL_PIXELS_DEFAULT,
    WINDOW_HORIZONTAL_CHARS_DEFAULT, WINDOW_VERTICAL_CHARS_DEFAULT};

// The geometry drawn at now: the backend's, else the chosen one.
platform::WindowGeometry drawnGeometry(const platform::DisplayBackend* backend,
                                       const platform::WindowGeometry& chosen) {
    const platform::WindowGeometry* drawn =
        backend != nullptr ? backend->getDrawnGeometry() : nullptr;
    return drawn != nullptr ? *drawn : chosen;
}

// What only a window does, when the backend has one.
platform::WindowControl* windowOf(platform::DisplayBackend* backend) {
    return backend != nullptr ? backend->window() : nullptr;
}

} // namespace

DisplayManager::DisplayManager()
    : request(DisplayRequest::AUTOMATIC), factory(std::make_unique<platform::BackendFactory>()),
      gridColumns(DEFAULT_GEOMETRY.widthInCells), gridRows(DEFAULT_GEOMETRY.heightInCells),
      cellPixelsWide(DEFAULT_GEOMETRY.cellWidth()), cellPixelsHigh(DEFAULT_GEOMETRY.cellHeight()),
      title(WINDOW_TITLE_DEFAULT), titleChosen(false), fontFile(FONT_FILE_DEFAULT),
      fontChosen(false), cellChosen(false) {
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
    const platform::DisplaySettings settings = displaySettings();
    if (!tilesetRefusal.empty()) {
        LogManager::getInstance().writeLog("%s", tilesetRefusal.c_str());
        tilesetRefusal.clear();
    }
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

bool DisplayManager::hasDisplay() const { return backend && backend->isOpen(); }

int DisplayManager::drawCh(Vector worldPosition, char32_t ch, Color color) const {
    return drawCh(worldPosition, ch, toRgb(color), toRgb(BLACK));
}

int DisplayManager::drawCh(Vector worldPosition, char ch, Color color) const {
    return drawCh(worldPosition, static_cast<char32_t>(static_cast<unsigned char>(ch)), color);
}

int DisplayManager::drawCh(Vector worldPosition, char ch, Rgb foreground, Rgb background) const {
    return drawCh(worldPosition, static_cast<char32_t>(static_cast<unsigned char>(ch)), foreground,
                  background);
}

int DisplayManager::drawCh(Vector worldPosition, char32_t ch, Rgb foreground,
                           Rgb background) const {
    if (!backend || !backend->isOpen()) {
        return -1;
    }
    backend->drawCell(worldToView(worldPosition), ch, foreground, background);
    return 0;
}

void DisplayManager::flush() const {
    if (platform::WindowControl* control = windowOf(backend.get())) {
        control->flush();
    }
}

void DisplayManager::applyOptions() {
    if (platform::WindowControl* control = windowOf(backend.get())) {
        control->setWindowOptions(options);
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

void DisplayManager::setComposited(bool composited) {
    options.composited = composited;
    applyOptions();
}

bool DisplayManager::isComposited() const { return options.composited; }

int DisplayManager::drawString(Vector worldPosition, const std::string& text, Color color,
                               TextAlign align) const {
    return drawString(worldPosition, text, toRgb(color), toRgb(BLACK), align);
}

int DisplayManager::drawString(Vector worldPosition, const std::string& text, Rgb foreground,
                               Rgb background, TextAlign align) const {
    if (text.empty()) {
        return 0;
    }
    // Decoded on the way, twice for a line not started at the position: a
    // line a frame costs no allocation.
    float x0 = worldPosition.x;
    if (align != TextAlign::LEFT) {
        const int n = static_cast<int>(countCodePoints(text));
        x0 -= static_cast<float>(align == TextAlign::CENTRE ? n / 2 : n - 1);
    }
    int i = 0;
    for (std::size_t at = 0; at < text.size(); ++i) {
        const char32_t ch = nextCodePoint(text, at);
        drawCh(Vector(x0 + static_cast<float>(i), worldPosition.y), ch, foreground, background);
    }
    return 0;
}

void DisplayManager::swapBuffers() {
    if (backend) {
        backend->present();
    }
}

sf::RenderWindow* DisplayManager::getWindow() const {
    // The window backend's object is an sf::RenderWindow.
    platform::WindowControl* control = windowOf(backend.get());
    return control != nullptr ? static_cast<sf::RenderWindow*>(control->windowObject()) : nullptr;
}

bool DisplayManager::windowIsOpen() const {
    return windowOf(backend.get()) != nullptr && backend->isOpen();
}

bool DisplayManager::shapeIsFixed(bool windowOnly) const {
    return windowOnly ? windowIsOpen() : hasDisplay();
}

int DisplayManager::setScale(int wanted) {
    if (shapeIsFixed(true)) {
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
    if (shapeIsFixed(true)) {
        LogManager::getInstance().writeLog(
            "DisplayManager: A resize frame is chosen before start-up.");
        return -1;
    }
    options.resizable = canResize;
    applyOptions();
    return 0;
}

int DisplayManager::setFullscreen(bool on) {
    if (backend && backend->window() == nullptr) {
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

platform::WindowGeometry DisplayManager::chosenGeometry() const {
    const platform::WindowGeometry chosen{gridColumns * cellPixelsWide, gridRows * cellPixelsHigh,
                                          gridColumns, gridRows};
    // 78 x 13 is 1014: the default window keeps its 10 pixels beyond the grid.
    if (chosen.widthInCells == DEFAULT_GEOMETRY.widthInCells &&
        chosen.heightInCells == DEFAULT_GEOMETRY.heightInCells &&
        cellPixelsWide == DEFAULT_GEOMETRY.cellWidth() &&
        cellPixelsHigh == DEFAULT_GEOMETRY.cellHeight()) {
        return DEFAULT_GEOMETRY;
    }
    return chosen;
}

int DisplayManager::checkShape(int columns, int rows, int width, int height) const {
    LogManager& log = LogManager::getInstance();
    if (shapeIsFixed(false)) {
        log.writeLog("DisplayManager: The grid is chosen before start-up; keeping %d x %d cells "
                     "of %d x %d pixels.",
                     gridColumns, gridRows, cellPixelsWide, cellPixelsHigh);
        return -1;
    }
    if (columns < GRID_CELLS_MIN || columns > GRID_CELLS_MAX || rows < GRID_CELLS_MIN ||
        rows > GRID_CELLS_MAX) {
        log.writeLog("DisplayManager: A grid of %d x %d cells is not %d to %d each way.", columns,
                     rows, GRID_CELLS_MIN, GRID_CELLS_MAX);
        return -1;
    }
    if (width < CELL_PIXELS_MIN || width > CELL_PIXELS_MAX || height < CELL_PIXELS_MIN ||
        height > CELL_PIXELS_MAX) {
        log.writeLog("DisplayManager: Cells of %d x %d pixels are not %d to %d each way.", width,
                     height, CELL_PIXELS_MIN, CELL_PIXELS_MAX);
        return -1;
    }
    // Both at most 1000 x 256: no overflow.
    if (columns * width > WINDOW_PIXELS_MAX || rows * height > WINDOW_PIXELS_MAX) {
        log.writeLog("DisplayManager: %d x %d cells of %d x %d pixels need a %d x %d window, "
                     "larger than %d each way.",
                     columns, rows, width, height, columns * width, rows * height,
                     WINDOW_PIXELS_MAX);
        return -1;
    }
    return 0;
}

int DisplayManager::setGridSize(int columns, int rows) {
    if (checkShape(columns, rows, cellPixelsWide, cellPixelsHigh) != 0) {
        return -1;
    }
    gridColumns = columns;
    gridRows = rows;
    return 0;
}

int DisplayManager::setCellSize(int widthPixels, int heightPixels) {
    if (checkShape(gridColumns, gridRows, widthPixels, heightPixels) != 0) {
        return -1;
    }
    cellPixelsWide = widthPixels;
    cellPixelsHigh = heightPixels;
    // The default cell asked for again is as good as none asked for: a tile
    // sheet chosen later still sizes it.
    cellChosen = widthPixels != DEFAULT_GEOMETRY.cellWidth() ||
                 heightPixels != DEFAULT_GEOMETRY.cellHeight();
    return 0;
}

int DisplayManager::setFont(const std::string& ttfPath) {
    if (hasDisplay()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: The font is chosen before start-up; keeping '%s'.", fontFile.c_str());
        return -1;
    }
    fontChosen = !ttfPath.empty();
    fontFile = fontChosen ? ttfPath : FONT_FILE_DEFAULT;
    return 0;
}

int DisplayManager::setTileset(const std::string& pngPath, int columns, int rows,
                               const Charmap& charmap, TileColouring colouring) {
    LogManager& log = LogManager::getInstance();
    if (hasDisplay()) {
        log.writeLog("DisplayManager: The tile sheet is chosen before start-up.");
        return -1;
    }
    if (pngPath.empty()) {
        // Back to the font alone, and to the default cell where the sheet sized it.
        if (!cellChosen && checkShape(gridColumns, gridRows, DEFAULT_GEOMETRY.cellWidth(),
                                      DEFAULT_GEOMETRY.cellHeight()) != 0) {
            return -1;
        }
        if (!cellChosen) {
            cellPixelsWide = DEFAULT_GEOMETRY.cellWidth();
            cellPixelsHigh = DEFAULT_GEOMETRY.cellHeight();
        }
        tileset = Tileset();
        return 0;
    }
    tilesetRefusal.clear();
    const std::string file = platform::findAsset(pngPath);
    int width = 0;
    int height = 0;
    std::string reason;
    if (platform::readPngSize(file, width, height, reason) != 0) {
        return refuseTileset("DisplayManager: Tile sheet '" + pngPath + "' is not used: " + reason +
                             ".");
    }
    // At most a million tiles: a tile's index and the count stay ints.
    constexpr long long TILES_MAX = 1 << 20;
    if (columns < 1 || rows < 1 || width % columns != 0 || height % rows != 0 ||
        static_cast<long long>(columns) * rows > TILES_MAX) {
        return refuseTileset("DisplayManager: Tile sheet '" + pngPath + "' of " +
                             std::to_string(width) + " x " + std::to_string(height) +
                             " pixels does not divide into " + std::to_string(columns) + " x " +
                             std::to_string(rows) + " tiles.");
    }
    const int tileWidth = width / columns;
    const int tileHeight = height / rows;
    if (!cellChosen) {
        if (checkShape(gridColumns, gridRows, tileWidth, tileHeight) != 0) {
            return -1;
        }
        cellPixelsWide = tileWidth;
        cellPixelsHigh = tileHeight;
    }
    tileset.path = file;
    tileset.columns = columns;
    tileset.rows = rows;
    tileset.charmap = charmap;
    tileset.colouring = colouring;
    tileset.tileWidth = tileWidth;
    tileset.tileHeight = tileHeight;
    return 0;
}

int DisplayManager::refuseTileset(const std::string& why) {
    LogManager& log = LogManager::getInstance();
    // A game chooses its sheet before start-up, mostly before the log is
    // open; the line waits for it then.
    if (log.isStarted()) {
        log.writeLog("%s", why.c_str());
    } else {
        tilesetRefusal = why;
    }
    return -1;
}

int DisplayManager::setTitle(const std::string& newTitle) {
    title = newTitle;
    // The default title asked for again is as good as none asked for.
    titleChosen = title != WINDOW_TITLE_DEFAULT;
    if (backend) {
        backend->setTitle(title);
    }
    return 0;
}

std::string DisplayManager::getTitle() const { return title; }

int DisplayManager::getWidthInCells() const { return gridColumns; }
int DisplayManager::getHeightInCells() const { return gridRows; }
int DisplayManager::getWidthInPixels() const {
    return drawnGeometry(backend.get(), chosenGeometry()).widthInPixels;
}
int DisplayManager::getHeightInPixels() const {
    return drawnGeometry(backend.get(), chosenGeometry()).heightInPixels;
}
int DisplayManager::cellWidth() const {
    return drawnGeometry(backend.get(), chosenGeometry()).cellWidth();
}
int DisplayManager::cellHeight() const {
    return drawnGeometry(backend.get(), chosenGeometry()).cellHeight();
}
Vector DisplayManager::cellsToPixels(Vector cells) const {
    return drawnGeometry(backend.get(), chosenGeometry()).cellsToPixels(cells);
}
Vector DisplayManager::pixelsToCells(Vector pixels) const {
    return drawnGeometry(backend.get(), chosenGeometry()).pixelsToCells(pixels);
}

platform::DisplaySettings DisplayManager::displaySettings() const {
    platform::DisplaySettings settings{chosenGeometry(), title, fontFile, options, titleChosen};
    settings.fontChosen = fontChosen;
    settings.tileset = tileset;
    return settings;
}

int DisplayManager::captureScreen(platform::PixelImage& out) const {
    const platform::CellGrid* cells = backend != nullptr ? backend->shownCells() : nullptr;
    if (cells == nullptr || cells->getFrameStats().frames == 0) {
        LogManager::getInstance().writeLog("DisplayManager: No frame has been shown to capture.");
        return -1;
    }
    const platform::WindowGeometry chosen = chosenGeometry();
    const platform::WindowGeometry drawn = drawnGeometry(backend.get(), chosen);
    // The window's scale, read off its cells: whole multiples of the chosen ones.
    const int scale = chosen.cellWidth() > 0 && drawn.cellWidth() >= chosen.cellWidth()
                          ? drawn.cellWidth() / chosen.cellWidth()
                          : 1;
#ifdef TESSELINK_PIXELS
    if (!pictures) {
        pictures = std::make_unique<Pictures>();
    }
    return pictures->compositor.compose(*cells, true, chosen, scale, displaySettings(), out) == 0
               ? 0
               : -1;
#else
    static_cast<void>(scale);
    static_cast<void>(out);
    LogManager::getInstance().writeLog(
        "DisplayManager: This build draws no pictures of its cells.");
    return -1;
#endif
}

int DisplayManager::saveScreenshot(const std::string& path) const {
    LogManager& log = LogManager::getInstance();
    if (path.empty()) {
        log.writeLog("DisplayManager: A screenshot needs a file name.");
        return -1;
    }
    const platform::CellGrid* cells = backend != nullptr ? backend->shownCells() : nullptr;
    if (cells == nullptr || cells->getFrameStats().frames == 0) {
        log.writeLog("DisplayManager: No screenshot saved to '%s': no frame has been shown.",
                     path.c_str());
        return -1;
    }
    // Each of these logs its own failure.
    platform::PixelImage image;
    if (captureScreen(image) != 0) {
        return -1;
    }
#ifdef TESSELINK_PIXELS
    if (platform::PngFile::write(path, image) != 0) {
        return -1;
    }
#endif
    log.writeLog("DisplayManager: Screenshot saved to '%s'.", path.c_str());
    return 0;
}

int DisplayManager::saveScreenshot() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
        LogManager::getInstance().writeLog(
            "DisplayManager: No screenshot: the clock is unreadable.");
        return -1;
    }
    // A second shot in the same second must not overwrite the first.
    std::string path = std::string("shot-") + stamp + ".png";
    struct stat existing {};
    for (int n = 2; ::stat(path.c_str(), &existing) == 0; ++n) {
        if (n > 999) {
            LogManager::getInstance().writeLog(
                "DisplayManager: No screenshot: too many this second.");
            return -1;
        }
        path = std::string("shot-") + stamp + "-" + std::to_string(n) + ".png";
    }
    return saveScreenshot(path);
}

} // namespace tq
