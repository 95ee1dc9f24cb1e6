#include "engine/platform/window/KeptFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/BackBuffer.h"
#include "engine/platform/window/BufferAge.h"
#include "engine/platform/window/CellBatch.h"
#include "engine/platform/window/WholeGrid.h"

namespace tq::platform {

namespace {

void addPixelQuad(std::vector<sf::Vertex>& quads, float left, float top, float right, float bottom,
                  float u1, float v1, float u2, float v2, sf::Color color) {
    quads.resize(quads.size() + 6);
    setQuad(&quads[quads.size() - 6], left, top, right, bottom, u1, v1, u2, v2, color);
}

// Draws the quads over the window's own pixels, replacing what is there.
void drawOverPixels(sf::RenderWindow& window, const std::vector<sf::Vertex>& quads,
                    const sf::Texture* texture) {
    sf::RenderStates states(sf::BlendNone);
    states.texture = texture;
    window.setView(pixelView(window));
    window.draw(quads.data(), quads.size(), sf::PrimitiveType::Triangles, states);
}

// Above this share of regions to touch, drawing a frame whole costs less
// than blackening, redrawing and putting back (frame_bench ChangingShare:
// with software OpenGL, scattered changes stop paying at about a tenth of
// the cells, a sixth of the regions changed and a third touched).
constexpr double WHOLE_SHARE = 0.25;

// The same for a grid frame (WholeGrid), which costs less to draw whole
// (frame_bench ChangingShare: redrawing in part stops paying between 2 and
// 5 per cent of the cells changed).
constexpr double GRID_WHOLE_SHARE = 0.1;

void addCell(const KeptFrame::Canvas& canvas, const KeptFrame::CellDraw& draw) {
    canvas.batch.addCell(canvas.font, canvas.geometry, draw.x, draw.y, draw.ch,
                         toSfColor(draw.foreground), toSfColor(draw.background));
}

} // namespace

KeptFrame::KeptFrame()
    : wholeGrid(std::make_unique<WholeGrid>()), bufferAge(std::make_unique<BufferAge>()),
      enabled(false), failed(false), stale(true), trackable(false), directFrame(false),
      composed(false), wholeShare(WHOLE_SHARE) {}

KeptFrame::~KeptFrame() = default;

void KeptFrame::setEnabled(bool on) {
    enabled = on;
    damage.invalidate();
}

bool KeptFrame::isEnabled() const { return enabled; }

void KeptFrame::forget() {
    scratch.reset();
    failed = false;
    stale = true;
    directFrame = false;
    composed = false;
    bufferAge->pictureMayBeLost();
    draws.clear();
}

void KeptFrame::laidOut(bool gridPixelsAreWindowPixels) {
    trackable = gridPixelsAreWindowPixels;
    stale = true;
    composed = false;
    pictureMayBeLost();
}

void KeptFrame::warmUp(const Canvas& canvas) {
    if (!isRecording() || !prepare(canvas)) {
        return;
    }
    // A software driver gives a texture its memory at the first copy into
    // it, which costs more than a frame: pay that here, with one pixel.
    static_cast<void>(BackBuffer::copyRuns({FrameDamage::Run{0, 0, 1, 1}}, *scratch,
                                           static_cast<int>(canvas.window.getSize().y)));
}

void KeptFrame::pictureMayBeLost() {
    damage.invalidate();
    bufferAge->pictureMayBeLost();
}

bool KeptFrame::isRecording() const { return enabled && trackable && !directFrame && !failed; }

void KeptFrame::record(const CellDraw& draw) {
    draws.push_back(draw);
    composed = false;
}

void KeptFrame::dropRecorded() { draws.clear(); }

void KeptFrame::drawDirectly(const Canvas& canvas) {
    directFrame = true;
    composed = false;
    damage.invalidate();
    canvas.batch.clearTarget(canvas.window, canvas.geometry);
    for (const CellDraw& draw : draws) {
        addCell(canvas, draw);
    }
    draws.clear();
}

void KeptFrame::skipFrame() { directFrame = true; }

void KeptFrame::missed() {
    directFrame = false;
    damage.invalidate();
    bufferAge->frameMissed();
}

void KeptFrame::setBufferAge(std::unique_ptr<BufferAge> age) {
    bufferAge = std::move(age);
    stale = true;
    pictureMayBeLost();
}

void KeptFrame::setWholeShare(double share) { wholeShare = std::min(std::max(share, 0.0), 1.0); }

double KeptFrame::getWholeShare() const { return wholeShare; }

KeptFrame::Span KeptFrame::coveredSpan(double from, double to, double origin, double scale,
                                       double margin) {
    // A pixel is covered when its centre is inside; NaN fails every
    // comparison and so reaches everywhere.
    const double first = std::ceil(origin + from * scale - 0.5 - margin);
    const double last = std::floor(origin + to * scale - 0.5 + margin);
    constexpr double LIMIT = 1.0e8;
    constexpr int LIMIT_INT = 100000000;
    return Span{first >= -LIMIT ? (first <= LIMIT ? static_cast<int>(first) : LIMIT_INT)
                                : -LIMIT_INT,
                last <= LIMIT ? (last >= -LIMIT ? static_cast<int>(last) : -LIMIT_INT) : LIMIT_INT};
}

bool KeptFrame::prepare(const Canvas& canvas) {
    sf::RenderWindow& window = canvas.window;
    const sf::Vector2u size = window.getSize();
    if (scratch && !stale && scratch->getSize() == size) {
        return true;
    }
    scratch = std::make_unique<sf::Texture>();
    if (!sizeTexture(*scratch, size.x, size.y)) {
        LogManager::getInstance().writeLog(
            "WindowBackend: Unable to keep a %ux%u picture of the frame; drawing every frame "
            "whole.",
            size.x, size.y);
        scratch.reset();
        return false;
    }
    // Regions of a cell each, lined up with the background of a cell at a
    // whole position, which then covers exactly one region.
    const Rect port = rectOf(window.getViewport(window.getView()));
    const float gw = static_cast<float>(canvas.geometry.widthInPixels);
    const float gh = static_cast<float>(canvas.geometry.heightInPixels);
    const double across = port.width / static_cast<double>(gw);
    const double down = port.height / static_cast<double>(gh);
    const float cw = static_cast<float>(canvas.geometry.cellWidth());
    const float chh = static_cast<float>(canvas.geometry.cellHeight());
    const int regionWidth = std::max(1, static_cast<int>(std::lround(cw * across)));
    const int regionHeight = std::max(1, static_cast<int>(std::lround(chh * down)));
    const float bandLeft = canvas.geometry.backgroundLeft();
    const float bandTop = canvas.geometry.glyphTop() + canvas.geometry.backgroundTop();
    const int firstX = static_cast<int>(std::ceil(port.left + bandLeft * across - 0.5));
    const int firstY = static_cast<int>(std::ceil(port.top + bandTop * down - 0.5));
    damage.setLayout(
        static_cast<int>(size.x), static_cast<int>(size.y),
        firstX % regionWidth > 0 ? firstX % regionWidth - regionWidth : firstX % regionWidth,
        firstY % regionHeight > 0 ? firstY % regionHeight - regionHeight : firstY % regionHeight,
        regionWidth, regionHeight);
    stale = false;
    return true;
}

void KeptFrame::redraw(const Canvas& canvas, FrameStats& stats, int age) {
    collectDamage(canvas, age);
    countFrame(stats);
    if (damage.isWhole()) {
        drawWhole(canvas, stats);
        return;
    }
    if (damage.getChangedRuns().empty()) {
        return; // the back buffer shows this frame already
    }
    if (!keepSpilled(canvas)) {
        // Without the copy, drawing whole is the only sure way.
        canvas.batch.clearTarget(canvas.window, canvas.geometry);
        drawAll(canvas);
        damage.invalidate();
        return;
    }
    const sf::View gridView = canvas.window.getView();
    redrawChanged(canvas);
    restoreSpilled(canvas);
    canvas.window.setView(gridView);
}

void KeptFrame::collectDamage(const Canvas& canvas, int age) {
    // Where each recorded draw may touch, in window pixels: the background
    // and glyph quads the batch builds, through the view.
    const sf::RenderWindow& window = canvas.window;
    const WindowGeometry& geometry = canvas.geometry;
    const Rect port = rectOf(window.getViewport(window.getView()));
    const double across = port.width / static_cast<double>(geometry.widthInPixels);
    const double down = port.height / static_cast<double>(geometry.heightInPixels);
    // At one pixel per grid pixel only float rounding can move an edge;
    // otherwise leave room for the projection's own arithmetic.
    const double margin = (across == 1.0 && down == 1.0) ? 1.0 / 16.0 : 0.5;
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const int windowWidth = static_cast<int>(window.getSize().x);
    const int windowHeight = static_cast<int>(window.getSize().y);
    const bool probing = bufferAge->wantsProbe();
    FrameDamage::Run probeBox;
    damage.beginFrame();
    for (const CellDraw& draw : draws) {
        double left = draw.x + geometry.backgroundLeft();
        double top = draw.y + geometry.backgroundTop();
        double right = left + cw;
        double bottom = top + chh;
        float gl = 0.0f;
        float gt = 0.0f;
        float gr = 0.0f;
        float gb = 0.0f;
        const bool lit = canvas.batch.glyphExtent(canvas.font, geometry, draw.ch, gl, gt, gr, gb);
        if (lit) {
            left = std::min(left, static_cast<double>(gl + draw.x));
            top = std::min(top, static_cast<double>(gt + draw.y));
            right = std::max(right, static_cast<double>(gr + draw.x));
            bottom = std::max(bottom, static_cast<double>(gb + draw.y));
        }
        const Span columns = coveredSpan(left, right, port.left, across, margin);
        const Span rows = coveredSpan(top, bottom, port.top, down, margin);
        FrameDamage::Draw d;
        d.x = draw.x;
        d.y = draw.y;
        d.ch = draw.ch;
        d.foreground = draw.foreground;
        d.background = draw.background;
        d.left = columns.first;
        d.top = rows.first;
        d.right = columns.last;
        d.bottom = rows.last;
        damage.add(d);
        // The probe reads back the last glyph drawn wholly inside the window.
        const bool shows =
            (lit && draw.foreground != toRgb(BLACK)) || draw.background != toRgb(BLACK);
        if (probing && shows && d.left >= 0 && d.top >= 0 && d.right < windowWidth &&
            d.bottom < windowHeight) {
            probeBox = FrameDamage::Run{d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1};
        }
    }
    // A share of 1 means never drawn whole, for grids too.
    const bool grid = wholeShare < 1.0 && wholeGrid->isGrid(canvas, draws);
    damage.setWholeShare(grid ? std::min(wholeShare, GRID_WHOLE_SHARE) : wholeShare);
    damage.settle(age);
    if (probing) {
        bufferAge->probeAt(probeBox);
    }
}

void KeptFrame::countFrame(FrameStats& stats) const {
    const double share = damage.getRedrawnShare();
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
}

void KeptFrame::drawWhole(const Canvas& canvas, FrameStats& stats) {
    canvas.batch.clearTarget(canvas.window, canvas.geometry);
    if (wholeGrid->draw(canvas, draws, damage.getRedrawn())) {
        ++stats.gridFrames;
        return;
    }
    for (const int i : damage.getRedrawn()) {
        addCell(canvas, draws[static_cast<std::size_t>(i)]);
    }
    canvas.batch.flush(canvas.window, canvas.font, canvas.geometry.characterSize());
}

bool KeptFrame::keepSpilled(const Canvas& canvas) {
    const std::vector<FrameDamage::Run>& spilled = damage.getSpilledRuns();
    if (spilled.empty()) {
        return true;
    }
    // One copy per row of regions, from its first spilled pixel to its last:
    // a few wider copies cost less than many narrow ones.
    spilledRows.clear();
    for (const FrameDamage::Run& run : spilled) {
        if (!spilledRows.empty() && spilledRows.back().top == run.top) {
            FrameDamage::Run& row = spilledRows.back();
            const int right = std::max(row.left + row.width, run.left + run.width);
            row.left = std::min(row.left, run.left);
            row.width = right - row.left;
        } else {
            spilledRows.push_back(run);
        }
    }
    return BackBuffer::copyRuns(spilledRows, *scratch, static_cast<int>(canvas.window.getSize().y));
}

void KeptFrame::redrawChanged(const Canvas& canvas) {
    sf::RenderWindow& window = canvas.window;
    const sf::View gridView = window.getView();
    pixelQuads.clear();
    for (const FrameDamage::Run& run : damage.getChangedRuns()) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        addPixelQuad(pixelQuads, l, t, l + static_cast<float>(run.width),
                     t + static_cast<float>(run.height), 0.0f, 0.0f, 0.0f, 0.0f,
                     sf::Color(0, 0, 0, 255));
    }
    drawOverPixels(window, pixelQuads, nullptr);
    // Drawn whole: the blackened pixels are not all the batch would assume.
    canvas.batch.assumeTouched();
    for (const int i : damage.getRedrawn()) {
        addCell(canvas, draws[static_cast<std::size_t>(i)]);
    }
    window.setView(gridView);
    canvas.batch.flush(window, canvas.font, canvas.geometry.characterSize());
}

void KeptFrame::restoreSpilled(const Canvas& canvas) {
    // The scratch's rows run bottom up (BackBuffer::copyRuns).
    sf::RenderWindow& window = canvas.window;
    pixelQuads.clear();
    const float h = static_cast<float>(window.getSize().y);
    for (const FrameDamage::Run& run : damage.getSpilledRuns()) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        const float r = static_cast<float>(run.left + run.width);
        const float b = static_cast<float>(run.top + run.height);
        addPixelQuad(pixelQuads, l, t, r, b, l, h - t, r, h - b, sf::Color(255, 255, 255, 255));
    }
    if (!pixelQuads.empty()) {
        drawOverPixels(window, pixelQuads, scratch.get());
    }
}

void KeptFrame::drawAll(const Canvas& canvas) {
    for (const CellDraw& draw : draws) {
        addCell(canvas, draw);
    }
    canvas.batch.flush(canvas.window, canvas.font, canvas.geometry.characterSize());
}

bool KeptFrame::compose(const Canvas& canvas, FrameStats& stats) {
    if (composed) {
        return true;
    }
    if (!prepare(canvas)) {
        // What was recorded goes to the window after all; no later frame is recorded.
        drawDirectly(canvas);
        failed = true;
        return false;
    }
    if (!canvas.window.setActive(true)) {
        drawDirectly(canvas);
        return false;
    }
    redraw(canvas, stats, bufferAge->pictureAge());
    composed = true;
    return true;
}

void KeptFrame::aboutToShow(const Canvas& canvas) { bufferAge->aboutToShow(canvas.window); }

void KeptFrame::shown(const Canvas& canvas) {
    draws.clear();
    composed = false;
    bufferAge->shown(canvas.window);
}

} // namespace tq::platform
