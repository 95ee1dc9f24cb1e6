#include "engine/platform/window/WindowBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/system/AssetPath.h"
#include "engine/platform/window/CellBatch.h"
#include "engine/platform/window/EmbeddedFont.h"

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
                             std::string fontFileName, const WindowOptions& options)
    : base(windowGeometry), geometry(windowGeometry), viewWidth(windowGeometry.widthInPixels),
      viewHeight(windowGeometry.heightInPixels), laidOutWidth(0), laidOutHeight(0),
      startScale(options.scale), resizable(options.resizable), fullscreen(options.fullscreen),
      keyRepeat(true), windowedWidth(static_cast<unsigned>(windowGeometry.widthInPixels)),
      windowedHeight(static_cast<unsigned>(windowGeometry.heightInPixels)),
      title(std::move(windowTitle)), fontFile(std::move(fontFileName)),
      font(std::make_unique<sf::Font>()), batch(std::make_unique<CellBatch>()),
      batching(options.batching), pixelQuads(std::make_unique<sf::VertexArray>()),
      damageTracking(options.damageTracking), keptFailed(false), keptStale(true), trackable(false),
      directFrame(false), composed(false) {
    pixelQuads->setPrimitiveType(sf::PrimitiveType::Triangles);
}

// The text refers to the font, so it goes first.
WindowBackend::~WindowBackend() {
    glyph.reset();
    cellBackground.reset();
    batch.reset();
    scratch.reset();
    kept.reset();
    window.reset();
    font.reset();
}

int WindowBackend::open() {
    glyph.reset();
    cellBackground.reset();
    // Pictures kept for the old window are not kept for the new one.
    scratch.reset();
    kept.reset();
    keptFailed = false;
    keptStale = true;
    directFrame = false;
    composed = false;
    frameDraws.clear();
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
            log.writeLog("WindowBackend: Using font file '%s'.", file.c_str());
        }
        return 0;
    }
    if (openFontFromMemory(*font, EMBEDDED_FONT, EMBEDDED_FONT_SIZE)) {
        log.writeLog("WindowBackend: Unable to open font file '%s', using the built-in font.",
                     fontFile.c_str());
        return 0;
    }
    // Without a font the window stays black; say why.
    log.writeLog("WindowBackend: Unable to open font file '%s'.", fontFile.c_str());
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
    // What was recorded for the old layout goes to the window as it is.
    drawDirectly();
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
    // A picture in a texture gets the window's pixels only where grid pixels
    // are window pixels: scaled or shrunk, the software rasteriser puts a
    // glyph edge pixel a level apart now and then, so those frames are drawn
    // straight into the window.
    trackable = geometry.widthInPixels == base.widthInPixels &&
                placement.width == geometry.widthInPixels &&
                placement.height == geometry.heightInPixels;
    keptStale = true;
    composed = false;
}

void WindowBackend::close() {
    batch->clear();
    frameDraws.clear();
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

    if (batching) {
        if (recording()) {
            frameDraws.push_back(CellDraw{px, py, ch, color});
            composed = false;
        } else {
            addCell(px, py, ch, color);
        }
        return;
    }

    // The reference path: two draw calls per character.
    drawDirectly();
    directFrame = true;
    flush();
    if (!cellBackground) {
        cellBackground = std::make_unique<sf::RectangleShape>(sf::Vector2f(0.0f, 0.0f));
        glyph = makeText(*font);
    }
    // The background sits 1/10 cell left of and 1/5 cell below the glyph origin.
    cellBackground->setSize(sf::Vector2f(cw, chh));
    cellBackground->setFillColor(sf::Color(0, 0, 0, 255));
    cellBackground->setPosition(sf::Vector2f(px - cw / 10.0f, py + chh / 5.0f));
    window->draw(*cellBackground, sf::RenderStates::Default);

    glyph->setString(sf::String(ch));
    glyph->setStyle(sf::Text::Bold);
    glyph->setCharacterSize(geometry.characterSize());
    glyph->setFillColor(toSfColor(color));
    glyph->setPosition(sf::Vector2f(px, py));
    window->draw(*glyph, sf::RenderStates::Default);
}

void WindowBackend::addCell(float px, float py, char ch, Color color) {
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    // The background sits 1/10 cell left of and 1/5 cell below the glyph origin.
    batch->addRectangle(px - cw / 10.0f, py + chh / 5.0f, cw, chh, sf::Color(0, 0, 0, 255));
    batch->addGlyph(*font, geometry.characterSize(), ch, px, py, toSfColor(color));
}

bool WindowBackend::recording() const {
    return damageTracking && batching && trackable && !directFrame && !keptFailed && isOpen();
}

void WindowBackend::drawDirectly() {
    if (!recording()) {
        return;
    }
    directFrame = true;
    composed = false;
    damage.invalidate();
    // A kept frame is not cleared after it is shown.
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(static_cast<unsigned>(geometry.widthInPixels),
                   static_cast<unsigned>(geometry.heightInPixels));
    for (const CellDraw& draw : frameDraws) {
        addCell(draw.x, draw.y, draw.ch, draw.color);
    }
    frameDraws.clear();
}

void WindowBackend::submitBatch() const {
    if (isOpen() && !batch->isEmpty()) {
        batch->flush(*window, *font, geometry.characterSize());
    }
}

void WindowBackend::blackenBands(sf::RenderTarget& target) const {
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
    target.draw(band, sf::RenderStates::Default);
    band.setSize(sf::Vector2f(gw, vh - gh));
    band.setPosition(sf::Vector2f(0.0f, gh));
    target.draw(band, sf::RenderStates::Default);
}

void WindowBackend::flush() {
    drawDirectly();
    submitBatch();
    if (isOpen()) {
        blackenBands(*window);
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
    damageTracking = tracked;
    damage.invalidate();
}

void WindowBackend::composeFrame() {
    if (recording()) {
        if (compose()) {
            return;
        }
    }
    submitBatch();
    if (isOpen()) {
        blackenBands(*window);
    }
}

FrameStats WindowBackend::getFrameStats() const { return stats; }

void WindowBackend::countFrame(double share) {
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
}

bool WindowBackend::prepareKept() {
    const sf::Vector2u size = window->getSize();
    const sf::Vector2u wanted = size;
    const Rect port = rectOf(window->getViewport(window->getView()));
    if (kept && !keptStale && kept->getSize() == wanted) {
        return true;
    }
    // Made anew for each layout: one resized or kept across a change of
    // window showed stale pixels.
    kept = std::make_unique<sf::RenderTexture>();
    scratch = std::make_unique<sf::RenderTexture>();
    if (!sizeRenderTexture(*kept, wanted.x, wanted.y) ||
        !sizeRenderTexture(*scratch, wanted.x, wanted.y)) {
        LogManager::getInstance().writeLog(
            "WindowBackend: Unable to keep a %ux%u picture of the frame; drawing every frame "
            "whole.",
            wanted.x, wanted.y);
        keptFailed = true;
        scratch.reset();
        kept.reset();
        return false;
    }
    // The window's view at the same pixels, so the picture gets the window's pixels.
    setGridView(*kept, static_cast<float>(viewWidth), static_cast<float>(viewHeight), port.left,
                port.top, port.width, port.height);
    keptView = std::make_unique<sf::View>(kept->getView());
    // Regions of a cell each, lined up with the background of a cell at a
    // whole position, which then covers exactly one region.
    const double across = port.width / static_cast<double>(viewWidth);
    const double down = port.height / static_cast<double>(viewHeight);
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const int regionWidth = std::max(1, static_cast<int>(std::lround(cw * across)));
    const int regionHeight = std::max(1, static_cast<int>(std::lround(chh * down)));
    const int firstX = static_cast<int>(std::ceil(port.left + (-cw / 10.0f) * across - 0.5));
    const int firstY = static_cast<int>(std::ceil(port.top + (chh / 5.0f) * down - 0.5));
    damage.setLayout(
        static_cast<int>(size.x), static_cast<int>(size.y),
        firstX % regionWidth > 0 ? firstX % regionWidth - regionWidth : firstX % regionWidth,
        firstY % regionHeight > 0 ? firstY % regionHeight - regionHeight : firstY % regionHeight,
        regionWidth, regionHeight);
    keptStale = false;
    return true;
}

namespace {

void addPixelQuad(sf::VertexArray& quads, float left, float top, float right, float bottom,
                  float u1, float v1, float u2, float v2, sf::Color color) {
    quads.append(sf::Vertex{sf::Vector2f(left, top), color, sf::Vector2f(u1, v1)});
    quads.append(sf::Vertex{sf::Vector2f(right, top), color, sf::Vector2f(u2, v1)});
    quads.append(sf::Vertex{sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2)});
    quads.append(sf::Vertex{sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2)});
    quads.append(sf::Vertex{sf::Vector2f(right, top), color, sf::Vector2f(u2, v1)});
    quads.append(sf::Vertex{sf::Vector2f(right, bottom), color, sf::Vector2f(u2, v2)});
}

// Copies the runs' pixels from one texture of the target's size to the target.
void copyRuns(sf::VertexArray& quads, const std::vector<FrameDamage::Run>& runs,
              const sf::Texture& from, sf::RenderTarget& to) {
    quads.clear();
    for (const FrameDamage::Run& run : runs) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        const float r = static_cast<float>(run.left + run.width);
        const float b = static_cast<float>(run.top + run.height);
        addPixelQuad(quads, l, t, r, b, l, t, r, b, sf::Color(255, 255, 255, 255));
    }
    if (quads.getVertexCount() == 0) {
        return;
    }
    sf::RenderStates states(sf::BlendNone);
    states.texture = &from;
    to.setView(pixelView(to));
    to.draw(quads, states);
}

} // namespace

void WindowBackend::redrawInKept() {
    // Where each recorded draw may touch, in the picture's pixels: the
    // background and glyph quads the batch builds, through the view.
    const sf::View& gridView = *keptView;
    const Rect port = rectOf(kept->getViewport(gridView));
    const double across = port.width / static_cast<double>(viewWidth);
    const double down = port.height / static_cast<double>(viewHeight);
    // At one pixel per grid pixel only float rounding can move an edge;
    // otherwise leave room for the projection's own arithmetic.
    const double margin = (across == 1.0 && down == 1.0) ? 1.0 / 16.0 : 0.5;
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const unsigned size = geometry.characterSize();
    damage.beginFrame();
    for (const CellDraw& draw : frameDraws) {
        double left = draw.x - cw / 10.0f;
        double top = draw.y + chh / 5.0f;
        double right = left + cw;
        double bottom = top + chh;
        float gl = 0.0f;
        float gt = 0.0f;
        float gr = 0.0f;
        float gb = 0.0f;
        if (batch->glyphExtent(*font, size, draw.ch, gl, gt, gr, gb)) {
            left = std::min(left, static_cast<double>(gl + draw.x));
            top = std::min(top, static_cast<double>(gt + draw.y));
            right = std::max(right, static_cast<double>(gr + draw.x));
            bottom = std::max(bottom, static_cast<double>(gb + draw.y));
        }
        // A pixel is covered when its centre is inside; NaN reaches everywhere.
        const auto low = [margin](double v, double origin, double scale) {
            const double p = std::ceil(origin + v * scale - 0.5 - margin);
            return p >= -1.0e8 ? (p <= 1.0e8 ? static_cast<int>(p) : 100000000) : -100000000;
        };
        const auto high = [margin](double v, double origin, double scale) {
            const double p = std::floor(origin + v * scale - 0.5 + margin);
            return p <= 1.0e8 ? (p >= -1.0e8 ? static_cast<int>(p) : -100000000) : 100000000;
        };
        FrameDamage::Draw d;
        d.x = draw.x;
        d.y = draw.y;
        d.ch = draw.ch;
        d.color = draw.color;
        d.left = low(left, port.left, across);
        d.top = low(top, port.top, down);
        d.right = high(right, port.left, across);
        d.bottom = high(bottom, port.top, down);
        damage.add(d);
    }
    damage.settle();
    countFrame(damage.getRedrawnShare());

    // The draws to make again, in their order, into the batch.
    const auto batchRedrawn = [this] {
        for (const int i : damage.getRedrawn()) {
            const CellDraw& draw = frameDraws[static_cast<std::size_t>(i)];
            addCell(draw.x, draw.y, draw.ch, draw.color);
        }
    };
    if (damage.isWhole()) {
        kept->clear(sf::Color(0, 0, 0, 255));
        batch->cleared(static_cast<unsigned>(geometry.widthInPixels),
                       static_cast<unsigned>(geometry.heightInPixels));
        batchRedrawn();
        kept->setView(gridView);
        batch->flush(*kept, *font, size);
        blackenBands(*kept);
        kept->display();
        return;
    }
    if (damage.getChangedRuns().empty()) {
        return;
    }
    // Unchanged pixels the redrawn cells spill into wait in the scratch.
    copyRuns(*pixelQuads, damage.getSpilledRuns(), kept->getTexture(), *scratch);
    scratch->display();
    pixelQuads->clear();
    for (const FrameDamage::Run& run : damage.getChangedRuns()) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        addPixelQuad(*pixelQuads, l, t, l + static_cast<float>(run.width),
                     t + static_cast<float>(run.height), 0.0f, 0.0f, 0.0f, 0.0f,
                     sf::Color(0, 0, 0, 255));
    }
    kept->setView(pixelView(*kept));
    kept->draw(*pixelQuads, sf::RenderStates(sf::BlendNone));
    // Drawn whole: the blackened pixels are not all the batch would assume.
    batch->assumeTouched();
    batchRedrawn();
    kept->setView(gridView);
    batch->flush(*kept, *font, size);
    blackenBands(*kept);
    copyRuns(*pixelQuads, damage.getSpilledRuns(), scratch->getTexture(), *kept);
    kept->setView(gridView);
    kept->display();
}

bool WindowBackend::compose() {
    if (composed) {
        return true;
    }
    if (!prepareKept()) {
        drawDirectly();
        return false;
    }
    redrawInKept();
    // The picture onto the window pixel for pixel, bands and all.
    const sf::View gridView = window->getView();
    const sf::Vector2u size = window->getSize();
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    pixelQuads->clear();
    addPixelQuad(*pixelQuads, 0.0f, 0.0f, w, h, 0.0f, 0.0f, w, h, sf::Color(255, 255, 255, 255));
    sf::RenderStates states(sf::BlendNone);
    states.texture = &kept->getTexture();
    window->setView(pixelView(*window));
    window->draw(*pixelQuads, states);
    window->setView(gridView);
    composed = true;
    return true;
}

void WindowBackend::present() {
    if (!isOpen()) {
        return;
    }
    if (recording() && compose()) {
        window->display();
        frameDraws.clear();
        composed = false;
        if (window->getSize().x != laidOutWidth || window->getSize().y != laidOutHeight) {
            layOut();
        }
        return;
    }
    submitBatch();
    blackenBands(*window);
    window->display();
    if (window->getSize().x != laidOutWidth || window->getSize().y != laidOutHeight) {
        layOut();
    }
    window->clear(sf::Color(0, 0, 0, 255));
    batch->cleared(static_cast<unsigned>(geometry.widthInPixels),
                   static_cast<unsigned>(geometry.heightInPixels));
    countFrame(1.0);
    // The kept picture missed this frame.
    directFrame = false;
    damage.invalidate();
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

bool WindowBackend::hasWindow() const { return true; }

void WindowBackend::setWindowOptions(const WindowOptions& options) {
    // Only what changed: setting a value again must not end a kept picture.
    if (options.batching != batching) {
        setBatching(options.batching);
    }
    if (options.damageTracking != damageTracking) {
        setDamageTracking(options.damageTracking);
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
        windowedWidth = window->getSize().x;
        windowedHeight = window->getSize().y;
    }
    // The same window object opened anew: what was batched is for the old one.
    batch->clear();
    frameDraws.clear();
    platform::openWindow(*window, windowedWidth, windowedHeight, title,
                         WindowStyle{resizable, fullscreen});
    prepareWindow();
}

const WindowGeometry* WindowBackend::getDrawnGeometry() const { return &geometry; }

WindowScale::Placement WindowBackend::getPlacement() const { return placement; }

sf::RenderWindow* WindowBackend::getWindow() {
    drawDirectly();
    return window.get();
}

const sf::RenderWindow* WindowBackend::getWindowForReading() const { return window.get(); }

} // namespace tq::platform
