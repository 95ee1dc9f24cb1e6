#include "engine/platform/window/WindowBackend.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/LogManager.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/EmbeddedFont.h"
#include "engine/platform/sfml/SfmlKeys.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/system/AssetPath.h"
#include "engine/platform/system/RegularFile.h"
#include "engine/platform/window/CellBatch.h"
#include "engine/platform/window/GlyphSources.h"
#include "engine/platform/window/WindowOpening.h"

namespace tq::platform {

WindowBackend::WindowBackend(const WindowGeometry& windowGeometry, std::string windowTitle,
                             std::string fontFileName, const WindowOptions& options,
                             const Tileset& sheet)
    : base(windowGeometry), geometry(windowGeometry),
      shownGrid(windowGeometry.widthInCells, windowGeometry.heightInCells),
      viewWidth(windowGeometry.widthInPixels), viewHeight(windowGeometry.heightInPixels),
      laidOutWidth(0), laidOutHeight(0), startScale(options.scale), resizable(options.resizable),
      fullscreen(options.fullscreen), keyRepeat(true),
      windowedWidth(static_cast<unsigned>(windowGeometry.widthInPixels)),
      windowedHeight(static_cast<unsigned>(windowGeometry.heightInPixels)),
      title(std::move(windowTitle)), fontFile(std::move(fontFileName)), tileset(sheet),
      font(std::make_unique<sf::Font>()), sources(std::make_unique<GlyphSources>()),
      batch(std::make_unique<CellBatch>()), batching(options.batching), composedInWindow(false),
      drewThisFrame(false) {
    keptFrame.setEnabled(options.damageTracking);
    composite.setEnabled(options.composited);
    composite.setDamageTracking(options.damageTracking);
}

// The text refers to the font, so it goes first.
WindowBackend::~WindowBackend() {
    glyph.reset();
    cellBackground.reset();
    batch.reset();
    keptFrame.forget();
    composite.forget(renderWindow.get());
    renderWindow.reset();
    // The sheet's texture goes while the window's context is still there.
    sources.reset();
    font.reset();
}

int WindowBackend::open() {
    glyph.reset();
    cellBackground.reset();
    // What the old window's back buffer held says nothing about the new one's.
    keptFrame.forget();
    composite.forget(renderWindow.get());
    composedInWindow = false;
    int scale = 1;
    if (startScale != 1) {
        // A larger window than the desktop holds would hide part of the grid.
        const sf::Vector2u desktop = desktopSize();
        const int fit =
            WindowScale::fitScale(base.widthInPixels, base.heightInPixels,
                                  static_cast<int>(desktop.x), static_cast<int>(desktop.y));
        scale = startScale == SCALE_FIT ? fit : startScale;
        if (scale > fit) {
            LogManager::getInstance().writeLog(
                "WindowBackend: Scale %d does not fit the %ux%u desktop; using %d.", scale,
                desktop.x, desktop.y, fit);
            scale = fit;
        }
    }
    windowedWidth = static_cast<unsigned>(base.widthInPixels * scale);
    windowedHeight = static_cast<unsigned>(base.heightInPixels * scale);
    renderWindow =
        createWindow(windowedWidth, windowedHeight, title, WindowStyle{resizable, fullscreen});
    prepareWindow();
    batch->setSources(nullptr);
    if (openFontOrBuiltIn() != 0) {
        return -1;
    }
    // Composed frames read the sheet the window could open, or none.
    drawnWith.tileset = sources->openSheet(tileset) == 0 ? tileset : Tileset();
    batch->setSources(sources.get());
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
    batch->clearTarget(*renderWindow, geometry);
    return 0;
}

int WindowBackend::openFontOrBuiltIn() {
    LogManager& log = LogManager::getInstance();
    // The default file is looked for unasked: without it the built-in font,
    // the same glyphs, is no news. A font the game named is.
    const bool named = fontFile != DEFAULT_FONT_FILE;
    const std::string file = findAsset(fontFile);
    std::error_code error;
    std::string reason;
    if (isSpecialFile(file, reason)) {
        // A FIFO would block the font's reader, and start-up with it.
        log.writeLog("WindowBackend: Refused font file '%s': %s.", file.c_str(), reason.c_str());
    } else if (std::filesystem::exists(file, error) && openFont(*font, file)) {
        if (file != fontFile && named) {
            log.writeLog("WindowBackend: Using font file '%s'.", file.c_str());
        }
        sources->useFont(file, false);
        drawnWith.fontFile = file;
        drawnWith.fontChosen = true;
        return 0;
    }
    if (openFontFromMemory(*font, EMBEDDED_FONT, EMBEDDED_FONT_SIZE)) {
        sources->useFont("", true);
        drawnWith.fontFile = "";
        drawnWith.fontChosen = true;
        if (named) {
            log.writeLog("WindowBackend: Unable to open font file '%s', using the built-in font.",
                         fontFile.c_str());
        }
        return 0;
    }
    // Without a font the window stays black; say why.
    log.writeLog("WindowBackend: Unable to open font file '%s'.", fontFile.c_str());
    return -1;
}

void WindowBackend::prepareWindow() {
    renderWindow->setMouseCursorVisible(false);
    renderWindow->setVerticalSyncEnabled(true);
    renderWindow->setKeyRepeatEnabled(keyRepeat);
    layOut();
    // A new back buffer holds whatever the driver left there; the first frame
    // starts from black like every later one.
    batch->clearTarget(*renderWindow, geometry);
}

void WindowBackend::layOut() {
    // What was recorded for the old layout goes to the window as it is.
    drawDirectly();
    const sf::Vector2u size = renderWindow->getSize();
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
    batch->setWholePixels(placement.width == geometry.widthInPixels &&
                          placement.height == geometry.heightInPixels);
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
    setGridView(*renderWindow, static_cast<float>(viewWidth), static_cast<float>(viewHeight),
                static_cast<float>(placement.left), static_cast<float>(placement.top),
                static_cast<float>(viewWidth * across), static_cast<float>(viewHeight * down));
    laidOutWidth = size.x;
    laidOutHeight = size.y;
    // Frames are tracked only where grid pixels are window pixels; scaled or
    // shrunk they are drawn whole.
    keptFrame.laidOut(geometry.widthInPixels == base.widthInPixels &&
                      placement.width == geometry.widthInPixels &&
                      placement.height == geometry.heightInPixels);
    // Composed frames are copied pixel for pixel: only into a window of the
    // grid's own size at the scale drawn.
    composite.laidOut(width == geometry.widthInPixels && height == geometry.heightInPixels &&
                      placement.left == 0 && placement.top == 0);
    if (batching && !compositing()) {
        keptFrame.warmUp(canvas());
    }
}

void WindowBackend::close() {
    batch->clear();
    keptFrame.dropRecorded();
    composite.dropRecorded();
    if (renderWindow) {
        renderWindow->close();
    }
}

bool WindowBackend::isOpen() const { return renderWindow && renderWindow->isOpen(); }

void WindowBackend::drawCell(Vector view, char32_t ch, Rgb foreground, Rgb background) {
    if (!isOpen()) {
        return;
    }
    shownGrid.draw(view, ch, foreground, background);
    drewThisFrame = true;
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    // The glyph origin: the cell's corner, raised where descenders need it.
    const float px = view.x * cw;
    const float py = view.y * chh + geometry.glyphTop();

    if (batching) {
        if (compositing()) {
            // Composed, a glyph between whole pixels goes to the nearest
            // (Compositor): the window shows it sharp, where a texture
            // sampled between its pixels blurs it.
            composite.record(KeptFrame::CellDraw{px, py, ch, foreground, background});
            return;
        }
        leaveComposed();
        if (recording()) {
            keptFrame.record(KeptFrame::CellDraw{px, py, ch, foreground, background});
        } else {
            batch->addCell(*font, geometry, px, py, ch, toSfColor(foreground),
                           toSfColor(background));
        }
        return;
    }

    // The reference path: two draw calls per character.
    drawDirectly();
    leaveComposed();
    keptFrame.skipFrame();
    flush();
    if (!cellBackground) {
        cellBackground = std::make_unique<sf::RectangleShape>(sf::Vector2f(0.0f, 0.0f));
        glyph = makeText(*font);
    }
    cellBackground->setSize(sf::Vector2f(cw, chh));
    cellBackground->setFillColor(toSfColor(background));
    cellBackground->setPosition(
        sf::Vector2f(px + geometry.backgroundLeft(), py + geometry.backgroundTop()));
    renderWindow->draw(*cellBackground, sf::RenderStates::Default);

    // A sheet's own tile first, then what the engine draws itself, then
    // the fonts.
    if (drawTileOrBox(ch, px, py, foreground, true)) {
        return;
    }
    if (glyphShapes(ch, geometry.cellWidth(), geometry.cellHeight(), shapeRects)) {
        // Drawn from its geometry, on the background's whole pixels; the
        // alpha blends a shade over the background.
        const sf::Color colour = toSfColor(foreground);
        for (const ShapeRect& r : shapeRects) {
            cellBackground->setSize(
                sf::Vector2f(static_cast<float>(r.width), static_cast<float>(r.height)));
            cellBackground->setFillColor(sf::Color(colour.r, colour.g, colour.b, r.coverage));
            cellBackground->setPosition(
                sf::Vector2f(px + geometry.backgroundLeft() + static_cast<float>(r.left),
                             py + geometry.backgroundTop() + static_cast<float>(r.top)));
            renderWindow->draw(*cellBackground, sf::RenderStates::Default);
        }
        return;
    }
    if (drawTileOrBox(ch, px, py, foreground, false)) {
        return;
    }
    // A code point the font lacks comes from the built-in font, or is
    // replaced by one it has.
    const GlyphSources::Source& source = sources->sourceOf(ch);
    const sf::Font* from = source.kind == GlyphSources::Kind::FALLBACK && sources->fallbackFont()
                               ? sources->fallbackFont()
                               : font.get();
    glyph->setFont(*from);
    glyph->setString(sf::String(source.drawn));
    glyph->setStyle(sf::Text::Bold);
    glyph->setCharacterSize(geometry.characterSize());
    glyph->setFillColor(toSfColor(foreground));
    glyph->setPosition(sf::Vector2f(px, py));
    renderWindow->draw(*glyph, sf::RenderStates::Default);
}

bool WindowBackend::drawTileOrBox(char32_t ch, float px, float py, Rgb foreground, bool tile) {
    const GlyphSources::Source& source = sources->sourceOf(ch);
    const float left = px + geometry.backgroundLeft();
    const float top = py + geometry.backgroundTop();
    if (tile && source.kind == GlyphSources::Kind::TILE) {
        GlyphSources::TileQuad q{};
        if (!sources->tileQuad(source.tile, left, top, static_cast<float>(geometry.cellWidth()),
                               static_cast<float>(geometry.cellHeight()), q)) {
            return true; // nothing of it shows
        }
        sf::Vertex quad[6];
        setQuad(quad, q.left, q.top, q.right, q.bottom, q.u1, q.v1, q.u2, q.v2,
                sources->ownColours() ? sf::Color(255, 255, 255, 255) : toSfColor(foreground));
        sf::RenderStates states;
        states.texture = sources->sheetTexture();
        renderWindow->draw(quad, 6, sf::PrimitiveType::Triangles, states);
        return true;
    }
    if (!tile && source.kind == GlyphSources::Kind::BOX) {
        float edges[4][4];
        missingBoxEdges(geometry.cellWidth(), geometry.cellHeight(), edges);
        cellBackground->setFillColor(toSfColor(foreground));
        for (const auto& e : edges) {
            cellBackground->setSize(sf::Vector2f(e[2] - e[0], e[3] - e[1]));
            cellBackground->setPosition(sf::Vector2f(left + e[0], top + e[1]));
            renderWindow->draw(*cellBackground, sf::RenderStates::Default);
        }
        return true;
    }
    return false;
}

bool WindowBackend::recording() const { return batching && isOpen() && keptFrame.isRecording(); }

void WindowBackend::drawDirectly() {
    endCompositing(false);
    if (recording()) {
        keptFrame.drawDirectly(canvas());
    }
}

bool WindowBackend::compositing() const { return batching && isOpen() && composite.isRecording(); }

CompositedPresent::Canvas WindowBackend::compositedCanvas() {
    return CompositedPresent::Canvas{*renderWindow, geometry, drawnWith};
}

void WindowBackend::endCompositing(bool compose) {
    if (!compositing()) {
        return;
    }
    fallbackDraws.clear();
    if (compose && composite.compose(compositedCanvas(), stats, fallbackDraws, true)) {
        composite.skipFrame();
        // The back buffer holds the frame so far, which the batch did not
        // draw; what comes is drawn over it.
        composedInWindow = false;
        keptFrame.skipFrame();
        batch->assumeTouched();
        return;
    }
    if (!compose) {
        composite.takeRecorded(fallbackDraws);
    }
    composite.skipFrame();
    drawTheOtherWays();
}

void WindowBackend::drawTheOtherWays() {
    leaveComposed();
    for (const KeptFrame::CellDraw& d : fallbackDraws) {
        if (recording()) {
            keptFrame.record(d);
        } else {
            batch->addCell(*font, geometry, d.x, d.y, d.ch, toSfColor(d.foreground),
                           toSfColor(d.background));
        }
    }
    fallbackDraws.clear();
}

void WindowBackend::leaveComposed() {
    if (composedInWindow && isOpen()) {
        composedInWindow = false;
        batch->clearTarget(*renderWindow, geometry);
    }
}

KeptFrame::Canvas WindowBackend::canvas() {
    return KeptFrame::Canvas{*renderWindow, *batch, *font, geometry};
}

void WindowBackend::submitBatch() const {
    if (isOpen() && !batch->isEmpty()) {
        batch->flush(*renderWindow, *font, geometry.characterSize());
    }
}

void WindowBackend::blackenBands(sf::RenderTarget& target) const {
    if (!isOpen() ||
        (viewWidth == geometry.widthInPixels && viewHeight == geometry.heightInPixels)) {
        return;
    }
    const sf::Vector2u size = renderWindow->getSize();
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
    target.draw(band, sf::RenderStates::Default);
    band.setSize(sf::Vector2f(gw, vh - gh));
    band.setPosition(sf::Vector2f(0.0f, gh));
    target.draw(band, sf::RenderStates::Default);
}

void WindowBackend::flush() {
    endCompositing(true);
    drawDirectly();
    leaveComposed();
    submitBatch();
    if (isOpen()) {
        blackenBands(*renderWindow);
    }
    // The caller may now draw into the window itself, where the batch cannot
    // see: until the next clear, backgrounds are drawn whole.
    batch->assumeTouched();
}

void WindowBackend::setBatching(bool batched) {
    if (!batched) {
        drawDirectly();
    }
    submitBatch();
    batching = batched;
}

void WindowBackend::setDamageTracking(bool tracked) {
    if (!tracked) {
        drawDirectly();
    }
    keptFrame.setEnabled(tracked);
    composite.setDamageTracking(tracked);
}

void WindowBackend::setComposited(bool composited) {
    if (!composited) {
        endCompositing(false);
    }
    composite.setEnabled(composited);
    if (composited && drewThisFrame) {
        // What this frame drew went the other ways: composing starts with the next.
        composite.skipFrame();
    }
}

void WindowBackend::composeFrame() {
    if (compositing()) {
        fallbackDraws.clear();
        if (composite.compose(compositedCanvas(), stats, fallbackDraws)) {
            composedInWindow = false;
            return;
        }
        // Could not: the frame goes to the window the other ways.
        drawTheOtherWays();
    }
    leaveComposed();
    if (recording() && keptFrame.compose(canvas(), stats)) {
        return;
    }
    submitBatch();
    if (isOpen()) {
        blackenBands(*renderWindow);
    }
}

FrameStats WindowBackend::getFrameStats() const { return stats; }

void WindowBackend::countFrame(double share) {
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
}

void WindowBackend::present() {
    if (!isOpen()) {
        return;
    }
    shownGrid.present();
    drewThisFrame = false;
    if (compositing()) {
        const CompositedPresent::Canvas c = compositedCanvas();
        fallbackDraws.clear();
        if (composite.compose(c, stats, fallbackDraws)) {
            composite.aboutToShow(c);
            if (!composite.showsItself()) {
                renderWindow->display();
            }
            composite.shown(c);
            composedInWindow = true;
            // What damage tracking kept is not what the back buffer holds.
            keptFrame.missed();
            if (renderWindow->getSize().x != laidOutWidth ||
                renderWindow->getSize().y != laidOutHeight) {
                layOut();
            }
            return;
        }
        // It cannot serve: this frame is drawn the other ways.
        drawTheOtherWays();
    }
    leaveComposed();
    if (recording() && keptFrame.compose(canvas(), stats)) {
        keptFrame.aboutToShow(canvas());
        renderWindow->display();
        keptFrame.shown(canvas());
        composite.missed();
        if (renderWindow->getSize().x != laidOutWidth ||
            renderWindow->getSize().y != laidOutHeight) {
            layOut();
        }
        return;
    }
    submitBatch();
    blackenBands(*renderWindow);
    renderWindow->display();
    if (renderWindow->getSize().x != laidOutWidth || renderWindow->getSize().y != laidOutHeight) {
        layOut();
    }
    batch->clearTarget(*renderWindow, geometry);
    countFrame(1.0);
    keptFrame.missed();
    composite.missed();
}

bool WindowBackend::pollInput(InputEvent& event) {
    event = InputEvent();
    if (!isOpen()) {
        return false;
    }
    WindowEvent polled;
    if (!pollEvent(*renderWindow, polled)) {
        return false;
    }
    // Window pixels through the picture's placement into the grid's pixels.
    const Vector position = geometry.pixelsToCells(WindowScale::windowToGrid(
        placement, geometry.widthInPixels, geometry.heightInPixels,
        Vector(static_cast<float>(polled.x), static_cast<float>(polled.y))));
    switch (polled.kind) {
    case WindowEvent::Kind::KEY_PRESSED:
        event.kind = InputEvent::Kind::KEY_PRESSED;
        event.key = toKeyboardKey(polled.key);
        break;
    case WindowEvent::Kind::KEY_RELEASED:
        event.kind = InputEvent::Kind::KEY_RELEASED;
        event.key = toKeyboardKey(polled.key);
        break;
    case WindowEvent::Kind::TEXT_ENTERED:
        // Enter, Tab, Backspace and Escape come as characters too: keys only.
        if (isTypedCharacter(polled.unicode)) {
            event.kind = InputEvent::Kind::TEXT_ENTERED;
            event.character = polled.unicode;
        }
        break;
    case WindowEvent::Kind::MOUSE_MOVED:
        event.kind = InputEvent::Kind::MOUSE_MOVED;
        event.position = position;
        break;
    case WindowEvent::Kind::MOUSE_PRESSED:
        event.kind = InputEvent::Kind::MOUSE_PRESSED;
        event.button = toMouseButton(polled.button);
        event.position = position;
        break;
    case WindowEvent::Kind::FOCUS_LOST:
        event.kind = InputEvent::Kind::FOCUS_LOST;
        keptFrame.pictureMayBeLost();
        composite.pictureMayBeLost();
        break;
    case WindowEvent::Kind::FOCUS_GAINED:
        // A window coming back may have had its back buffer taken.
        keptFrame.pictureMayBeLost();
        composite.pictureMayBeLost();
        break;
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
        renderWindow->setKeyRepeatEnabled(enabled);
    }
}

WindowControl* WindowBackend::window() { return this; }

void WindowBackend::setWindowOptions(const WindowOptions& options) {
    // Only what changed: setting a value again must not end a kept picture.
    if (options.batching != batching) {
        setBatching(options.batching);
    }
    if (options.damageTracking != keptFrame.isEnabled()) {
        setDamageTracking(options.damageTracking);
    }
    if (options.composited != composite.isEnabled()) {
        setComposited(options.composited);
    }
    startScale = options.scale;
    resizable = options.resizable;
    setFullscreen(options.fullscreen);
}

void WindowBackend::setFullscreen(bool on) {
    if (on == fullscreen) {
        return;
    }
    fullscreen = on;
    if (!isOpen()) {
        return;
    }
    if (on) {
        windowedWidth = renderWindow->getSize().x;
        windowedHeight = renderWindow->getSize().y;
    }
    // The same window object opened anew: what was batched is for the old one.
    batch->clear();
    keptFrame.dropRecorded();
    composite.forget(renderWindow.get());
    composedInWindow = false;
    platform::openWindow(*renderWindow, windowedWidth, windowedHeight, title,
                         WindowStyle{resizable, fullscreen});
    prepareWindow();
}

void WindowBackend::setTitle(const std::string& newTitle) {
    title = newTitle;
    if (isOpen()) {
        renderWindow->setTitle(titleText(title));
    }
}

const WindowGeometry* WindowBackend::getDrawnGeometry() const { return &geometry; }

WindowScale::Placement WindowBackend::getPlacement() const { return placement; }

void* WindowBackend::windowObject() {
    drewThisFrame = true;
    endCompositing(true);
    drawDirectly();
    leaveComposed();
    return renderWindow.get();
}

const sf::RenderWindow* WindowBackend::getWindowForReading() const { return renderWindow.get(); }

const CellGrid* WindowBackend::shownCells() const { return &shownGrid; }

} // namespace tq::platform
