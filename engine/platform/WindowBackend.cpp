#include "engine/platform/WindowBackend.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/LogManager.h"
#include "engine/platform/AssetPath.h"
#include "engine/platform/CellBatch.h"
#include "engine/platform/EmbeddedFont.h"
#include "engine/platform/SfmlSeam.h"

namespace tq::platform {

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

WindowBackend::WindowBackend(const WindowGeometry& windowGeometry, std::string windowTitle,
                             std::string fontFileName)
    : base(windowGeometry), geometry(windowGeometry), viewWidth(windowGeometry.widthInPixels),
      viewHeight(windowGeometry.heightInPixels), laidOutWidth(0), laidOutHeight(0), startScale(1),
      resizable(false), fullscreen(false), keyRepeat(true),
      windowedWidth(static_cast<unsigned>(windowGeometry.widthInPixels)),
      windowedHeight(static_cast<unsigned>(windowGeometry.heightInPixels)),
      title(std::move(windowTitle)), fontFile(std::move(fontFileName)),
      font(std::make_unique<sf::Font>()), batch(std::make_unique<CellBatch>()), batching(true) {}

// The text refers to the font, so it goes first.
WindowBackend::~WindowBackend() {
    glyph.reset();
    cellBackground.reset();
    batch.reset();
    window.reset();
    font.reset();
}

int WindowBackend::open() {
    glyph.reset();
    cellBackground.reset();
    int scale = 1;
    if (startScale != 1) {
        // A larger window than the desktop holds would hide part of the grid.
        const sf::Vector2u desktop = desktopSize();
        const int fit =
            WindowScale::fitScale(base.widthInPixels, base.heightInPixels,
                                  static_cast<int>(desktop.x), static_cast<int>(desktop.y));
        scale = startScale == 0 ? fit : startScale;
        if (scale > fit) {
            LogManager::getInstance().writeLog(
                "DisplayManager: Scale %d does not fit the %ux%u desktop; using %d.", scale,
                desktop.x, desktop.y, fit);
            scale = fit;
        }
    }
    windowedWidth = static_cast<unsigned>(base.widthInPixels * scale);
    windowedHeight = static_cast<unsigned>(base.heightInPixels * scale);
    window = createWindow(windowedWidth, windowedHeight, title, WindowStyle{resizable, fullscreen});
    prepareWindow();
    batch->forgetGlyphs();
    if (openFontOrBuiltIn() != 0) {
        return -1;
    }
    // Render the printable characters now, so that the first frames do not
    // pay for putting their glyphs on the font's page.
    const unsigned size = geometry.characterSize();
    for (std::uint32_t c = 32; c < 127; ++c) {
        static_cast<void>(font->getGlyph(c, size, true));
    }
    // One cell drawn and cleared away: the graphics driver prepares its
    // drawing state now rather than in the first frame.
    batch->addRectangle(0.0f, 0.0f, static_cast<float>(geometry.cellWidth()),
                        static_cast<float>(geometry.cellHeight()), sf::Color(0, 0, 0, 255));
    batch->addGlyph(*font, size, 'x', 0.0f, 0.0f, sf::Color(255, 255, 255, 255));
    submitBatch();
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(static_cast<unsigned>(geometry.widthInPixels),
                   static_cast<unsigned>(geometry.heightInPixels));
    return 0;
}

int WindowBackend::openFontOrBuiltIn() {
    LogManager& log = LogManager::getInstance();
    const std::string file = findAsset(fontFile);
    std::error_code error;
    if (std::filesystem::exists(file, error) && openFont(*font, file)) {
        if (file != fontFile) {
            log.writeLog("DisplayManager: Using font file '%s'.", file.c_str());
        }
        return 0;
    }
    if (openFontFromMemory(*font, EMBEDDED_FONT, EMBEDDED_FONT_SIZE)) {
        log.writeLog("DisplayManager: Unable to open font file '%s', using the built-in font.",
                     fontFile.c_str());
        return 0;
    }
    // Without a font the window stays black; say why.
    log.writeLog("DisplayManager: Unable to open font file '%s'.", fontFile.c_str());
    return -1;
}

void WindowBackend::prepareWindow() {
    window->setMouseCursorVisible(false);
    window->setVerticalSyncEnabled(true);
    window->setKeyRepeatEnabled(keyRepeat);
    layOut();
    // A new back buffer holds whatever the driver left there; the first frame
    // starts from black like every later one.
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(static_cast<unsigned>(geometry.widthInPixels),
                   static_cast<unsigned>(geometry.heightInPixels));
}

void WindowBackend::layOut() {
    const sf::Vector2u size = window->getSize();
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    const WindowGeometry drawn = WindowScale::scaled(
        base, WindowScale::renderScale(base.widthInPixels, base.heightInPixels, width, height));
    if (drawn.widthInPixels != geometry.widthInPixels) {
        geometry = drawn;
        // Cells of the new size may land where the batch saw none.
        batch->assumeTouched();
    }
    placement = WindowScale::place(geometry.widthInPixels, geometry.heightInPixels, width, height);
    // Above scale 1 the view spans powers of two, so that its projection is
    // exact and a glyph lands on the same pixels whether its position is
    // added before drawing (the batch) or by its transform (sf::Text).
    viewWidth = geometry.widthInPixels;
    viewHeight = geometry.heightInPixels;
    if (geometry.widthInPixels != base.widthInPixels) {
        viewWidth = WindowScale::powerOfTwoAtLeast(viewWidth);
        viewHeight = WindowScale::powerOfTwoAtLeast(viewHeight);
    }
    const double across = static_cast<double>(placement.width) / geometry.widthInPixels;
    const double down = static_cast<double>(placement.height) / geometry.heightInPixels;
    setGridView(*window, static_cast<float>(viewWidth), static_cast<float>(viewHeight),
                static_cast<float>(placement.left), static_cast<float>(placement.top),
                static_cast<float>(viewWidth * across), static_cast<float>(viewHeight * down));
    laidOutWidth = size.x;
    laidOutHeight = size.y;
}

void WindowBackend::close() {
    batch->clear();
    if (window) {
        window->close();
    }
}

bool WindowBackend::isOpen() const { return window && window->isOpen(); }

void WindowBackend::drawCell(Vector view, char ch, Color color) {
    if (!isOpen()) {
        return;
    }
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const float px = view.x * cw;
    const float py = view.y * chh;
    // The background sits 1/10 cell left of and 1/5 cell below the glyph origin.
    const float backgroundX = px - cw / 10.0f;
    const float backgroundY = py + chh / 5.0f;
    const unsigned size = geometry.characterSize();
    const sf::Color black(0, 0, 0, 255);

    if (batching) {
        batch->addRectangle(backgroundX, backgroundY, cw, chh, black);
        batch->addGlyph(*font, size, ch, px, py, toSfColor(color));
        return;
    }

    // The reference path: two draw calls per character.
    flush();
    if (!cellBackground) {
        cellBackground = std::make_unique<sf::RectangleShape>(sf::Vector2f(0.0f, 0.0f));
        glyph = makeText(*font);
    }
    cellBackground->setSize(sf::Vector2f(cw, chh));
    cellBackground->setFillColor(black);
    cellBackground->setPosition(sf::Vector2f(backgroundX, backgroundY));
    window->draw(*cellBackground, sf::RenderStates::Default);

    glyph->setString(sf::String(ch));
    glyph->setStyle(sf::Text::Bold);
    glyph->setCharacterSize(size);
    glyph->setFillColor(toSfColor(color));
    glyph->setPosition(sf::Vector2f(px, py));
    window->draw(*glyph, sf::RenderStates::Default);
}

void WindowBackend::submitBatch() const {
    if (isOpen() && !batch->isEmpty()) {
        batch->flush(*window, *font, geometry.characterSize());
    }
}

void WindowBackend::blackenBands() const {
    if (!isOpen() ||
        (viewWidth == geometry.widthInPixels && viewHeight == geometry.heightInPixels)) {
        return;
    }
    const sf::Vector2u size = window->getSize();
    if (placement.left + placement.width >= static_cast<int>(size.x) &&
        placement.top + placement.height >= static_cast<int>(size.y)) {
        return; // the view's spare part lies outside the window
    }
    // What was drawn past the grid's right and bottom edges would show in
    // the bands.
    const float gw = static_cast<float>(geometry.widthInPixels);
    const float gh = static_cast<float>(geometry.heightInPixels);
    const float vw = static_cast<float>(viewWidth);
    const float vh = static_cast<float>(viewHeight);
    sf::RectangleShape band(sf::Vector2f(vw - gw, vh));
    band.setFillColor(sf::Color(0, 0, 0, 255));
    band.setPosition(sf::Vector2f(gw, 0.0f));
    window->draw(band, sf::RenderStates::Default);
    band.setSize(sf::Vector2f(gw, vh - gh));
    band.setPosition(sf::Vector2f(0.0f, gh));
    window->draw(band, sf::RenderStates::Default);
}

void WindowBackend::flush() const {
    submitBatch();
    blackenBands();
    // The caller may now draw into the window itself, where the batch cannot
    // see: until the next clear, backgrounds are drawn whole.
    batch->assumeTouched();
}

void WindowBackend::setBatching(bool batched) {
    submitBatch();
    batching = batched;
}

bool WindowBackend::isBatching() const { return batching; }

void WindowBackend::present() {
    if (!isOpen()) {
        return;
    }
    submitBatch();
    blackenBands();
    window->display();
    if (window->getSize().x != laidOutWidth || window->getSize().y != laidOutHeight) {
        layOut();
    }
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(static_cast<unsigned>(geometry.widthInPixels),
                   static_cast<unsigned>(geometry.heightInPixels));
}

bool WindowBackend::pollInput(InputEvent& event) {
    event = InputEvent();
    if (!isOpen()) {
        return false;
    }
    WindowEvent polled;
    if (!pollEvent(*window, polled)) {
        return false;
    }
    // Window pixels through the picture's placement into the grid's pixels.
    const Vector position = geometry.pixelsToCells(WindowScale::windowToGrid(
        placement, geometry.widthInPixels, geometry.heightInPixels,
        Vector(static_cast<float>(polled.x), static_cast<float>(polled.y))));
    switch (polled.kind) {
    case WindowEvent::Kind::KEY_PRESSED:
        event.kind = InputEvent::Kind::KEY_PRESSED;
        event.key = polled.key;
        break;
    case WindowEvent::Kind::KEY_RELEASED:
        event.kind = InputEvent::Kind::KEY_RELEASED;
        event.key = polled.key;
        break;
    case WindowEvent::Kind::MOUSE_MOVED:
        event.kind = InputEvent::Kind::MOUSE_MOVED;
        event.position = position;
        break;
    case WindowEvent::Kind::MOUSE_PRESSED:
        event.kind = InputEvent::Kind::MOUSE_PRESSED;
        event.button = polled.button;
        event.position = position;
        break;
    case WindowEvent::Kind::FOCUS_LOST: event.kind = InputEvent::Kind::FOCUS_LOST; break;
    case WindowEvent::Kind::RESIZED:
        // Positions polled after this one already use the new placement.
        layOut();
        break;
    case WindowEvent::Kind::OTHER:
        // Close requests, focus gained, wheel, releases and the rest: read and dropped.
        break;
    }
    return true;
}

void WindowBackend::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    if (isOpen()) {
        window->setKeyRepeatEnabled(enabled);
    }
}

void WindowBackend::setStartScale(int scale) { startScale = scale; }

void WindowBackend::setResizable(bool canResize) { resizable = canResize; }

void WindowBackend::setFullscreen(bool on) {
    if (on == fullscreen) {
        return;
    }
    fullscreen = on;
    if (!isOpen()) {
        return;
    }
    if (on) {
        windowedWidth = window->getSize().x;
        windowedHeight = window->getSize().y;
    }
    // The same window object opened anew: what was batched is for the old one.
    batch->clear();
    platform::openWindow(*window, windowedWidth, windowedHeight, title,
                         WindowStyle{resizable, fullscreen});
    prepareWindow();
}

bool WindowBackend::isFullscreen() const { return fullscreen; }

const WindowGeometry& WindowBackend::getGeometry() const { return geometry; }

WindowScale::Placement WindowBackend::getPlacement() const { return placement; }

sf::RenderWindow* WindowBackend::getWindow() const { return window.get(); }

} // namespace tq::platform
