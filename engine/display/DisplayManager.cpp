#include "engine/display/DisplayManager.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/LogManager.h"
#include "engine/platform/AssetPath.h"
#include "engine/platform/CellBatch.h"
#include "engine/platform/DisplayProbe.h"
#include "engine/platform/EmbeddedFont.h"
#include "engine/platform/SfmlSeam.h"
#include "engine/world/Geometry.h"

namespace tq {

namespace {

sf::Color toSfColor(Color color) {
    switch (color) {
    case BLACK: return sf::Color(0, 0, 0, 255);
    case RED: return sf::Color(255, 0, 0, 255);
    case GREEN: return sf::Color(0, 255, 0, 255);
    case YELLOW: return sf::Color(255, 255, 0, 255);
    case BLUE: return sf::Color(0, 0, 255, 255);
    case MAGENTA: return sf::Color(255, 0, 255, 255);
    case CYAN: return sf::Color(0, 255, 255, 255);
    case WHITE: return sf::Color(255, 255, 255, 255);
    }
    // Not an engine colour: draw in the default colour rather than guess.
    return sf::Color(255, 255, 255, 255);
}

} // namespace

DisplayManager::DisplayManager()
    : font(std::make_unique<sf::Font>()), widthInPixels(WINDOW_HORIZONTAL_PIXELS_DEFAULT),
      heightInPixels(WINDOW_VERTICAL_PIXELS_DEFAULT), widthInCells(WINDOW_HORIZONTAL_CHARS_DEFAULT),
      heightInCells(WINDOW_VERTICAL_CHARS_DEFAULT), batch(std::make_unique<platform::CellBatch>()),
      batching(true) {
    setType("DisplayManager");
}

// The text refers to the font, so it goes first.
DisplayManager::~DisplayManager() {
    glyph.reset();
    cellBackground.reset();
    batch.reset();
    window.reset();
    font.reset();
}

DisplayManager& DisplayManager::getInstance() {
    static DisplayManager instance;
    return instance;
}

int DisplayManager::startUp() {
    // A window closed by an earlier shut-down is replaced by a new one.
    if (window && window->isOpen()) {
        return 0;
    }
    const platform::DisplayProbe probe;
    if (!probe.available()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: No display available, running without a window.");
        return -1;
    }
    glyph.reset();
    cellBackground.reset();
    window = platform::createWindow(static_cast<unsigned>(widthInPixels),
                                    static_cast<unsigned>(heightInPixels), WINDOW_TITLE_DEFAULT);
    window->setMouseCursorVisible(false);
    window->setVerticalSyncEnabled(true);
    // A new back buffer holds whatever the driver left there; the first frame
    // starts from black like every later one.
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(window->getSize().x, window->getSize().y);
    batch->forgetGlyphs();
    if (openFont() != 0) {
        return -1;
    }
    // Render the printable characters now, so that the first frames do not
    // pay for putting their glyphs on the font's page.
    const unsigned size =
        static_cast<unsigned>(cellHeight() > cellWidth() ? 2 * cellWidth() : 2 * cellHeight());
    for (std::uint32_t c = 32; c < 127; ++c) {
        static_cast<void>(font->getGlyph(c, size, true));
    }
    // One cell drawn and cleared away: the graphics driver prepares its
    // drawing state now rather than in the first frame.
    batch->addRectangle(0.0f, 0.0f, static_cast<float>(cellWidth()),
                        static_cast<float>(cellHeight()), sf::Color(0, 0, 0, 255));
    batch->addGlyph(*font, size, 'x', 0.0f, 0.0f, sf::Color(255, 255, 255, 255));
    submitBatch();
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(window->getSize().x, window->getSize().y);
    return Manager::startUp();
}

int DisplayManager::openFont() {
    LogManager& log = LogManager::getInstance();
    const std::string file = platform::findAsset(FONT_FILE_DEFAULT);
    std::error_code error;
    if (std::filesystem::exists(file, error) && platform::openFont(*font, file)) {
        if (file != FONT_FILE_DEFAULT) {
            log.writeLog("DisplayManager: Using font file '%s'.", file.c_str());
        }
        return 0;
    }
    if (platform::openFontFromMemory(*font, platform::EMBEDDED_FONT,
                                     platform::EMBEDDED_FONT_SIZE)) {
        log.writeLog("DisplayManager: Unable to open font file '%s', using the built-in font.",
                     FONT_FILE_DEFAULT);
        return 0;
    }
    // Without a font the window stays black; say why.
    log.writeLog("DisplayManager: Unable to open font file '%s'.", FONT_FILE_DEFAULT);
    return -1;
}

void DisplayManager::shutDown() {
    batch->clear();
    if (window) {
        window->close();
    }
    Manager::shutDown();
}

int DisplayManager::drawCh(Vector worldPosition, char ch, Color color) const {
    if (!window || !window->isOpen()) {
        return -1;
    }
    const Vector view = worldToView(worldPosition);
    const float cw = static_cast<float>(cellWidth());
    const float chh = static_cast<float>(cellHeight());
    const float px = view.x * cw;
    const float py = view.y * chh;
    // The background sits 1/10 cell left of and 1/5 cell below the glyph origin.
    const float backgroundX = px - cw / 10.0f;
    const float backgroundY = py + chh / 5.0f;
    const int size = cellHeight() > cellWidth() ? 2 * cellWidth() : 2 * cellHeight();
    const sf::Color black(0, 0, 0, 255);

    if (batching) {
        batch->addRectangle(backgroundX, backgroundY, cw, chh, black);
        batch->addGlyph(*font, static_cast<unsigned>(size), ch, px, py, toSfColor(color));
        return 0;
    }

    // The reference path: two draw calls per character.
    flush();
    if (!cellBackground) {
        cellBackground = std::make_unique<sf::RectangleShape>(sf::Vector2f(0.0f, 0.0f));
        glyph = platform::makeText(*font);
    }
    cellBackground->setSize(sf::Vector2f(cw, chh));
    cellBackground->setFillColor(black);
    cellBackground->setPosition(sf::Vector2f(backgroundX, backgroundY));
    window->draw(*cellBackground, sf::RenderStates::Default);

    glyph->setString(sf::String(ch));
    glyph->setStyle(sf::Text::Bold);
    glyph->setCharacterSize(static_cast<unsigned>(size));
    glyph->setFillColor(toSfColor(color));
    glyph->setPosition(sf::Vector2f(px, py));
    window->draw(*glyph, sf::RenderStates::Default);
    return 0;
}

void DisplayManager::submitBatch() const {
    if (window && window->isOpen() && !batch->isEmpty()) {
        const int size = cellHeight() > cellWidth() ? 2 * cellWidth() : 2 * cellHeight();
        batch->flush(*window, *font, static_cast<unsigned>(size));
    }
}

void DisplayManager::flush() const {
    submitBatch();
    // The caller may now draw into the window itself, where the batch cannot
    // see: until the next clear, backgrounds are drawn whole.
    batch->assumeTouched();
}

void DisplayManager::setBatching(bool batched) {
    submitBatch();
    batching = batched;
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
    if (!window || !window->isOpen()) {
        return;
    }
    submitBatch();
    window->display();
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(window->getSize().x, window->getSize().y);
}

sf::RenderWindow* DisplayManager::getWindow() const { return window.get(); }

int DisplayManager::getWidthInCells() const { return widthInCells; }
int DisplayManager::getHeightInCells() const { return heightInCells; }
int DisplayManager::getWidthInPixels() const { return widthInPixels; }
int DisplayManager::getHeightInPixels() const { return heightInPixels; }
int DisplayManager::cellWidth() const { return widthInPixels / widthInCells; }
int DisplayManager::cellHeight() const { return heightInPixels / heightInCells; }

Vector DisplayManager::cellsToPixels(Vector cells) const {
    return Vector(cells.x * static_cast<float>(cellWidth()),
                  cells.y * static_cast<float>(cellHeight()));
}

Vector DisplayManager::pixelsToCells(Vector pixels) const {
    return Vector(pixels.x / static_cast<float>(cellWidth()),
                  pixels.y / static_cast<float>(cellHeight()));
}

} // namespace tq
