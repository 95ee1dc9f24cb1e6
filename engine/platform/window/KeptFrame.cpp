#include "engine/platform/window/KeptFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/CellBatch.h"

namespace tq::platform {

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

void addCell(const KeptFrame::Canvas& canvas, const KeptFrame::CellDraw& draw) {
    canvas.batch.addCell(canvas.font, canvas.geometry, draw.x, draw.y, draw.ch,
                         toSfColor(draw.color));
}

} // namespace

KeptFrame::KeptFrame()
    : pixelQuads(std::make_unique<sf::VertexArray>()), enabled(false), failed(false), stale(true),
      trackable(false), directFrame(false), composed(false) {
    pixelQuads->setPrimitiveType(sf::PrimitiveType::Triangles);
}

KeptFrame::~KeptFrame() = default;

void KeptFrame::setEnabled(bool on) {
    enabled = on;
    damage.invalidate();
}

bool KeptFrame::isEnabled() const { return enabled; }

void KeptFrame::forget() {
    scratch.reset();
    picture.reset();
    failed = false;
    stale = true;
    directFrame = false;
    composed = false;
    draws.clear();
}

void KeptFrame::laidOut(bool gridPixelsAreWindowPixels) {
    trackable = gridPixelsAreWindowPixels;
    stale = true;
    composed = false;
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
    // A kept frame is not cleared after it is shown.
    canvas.window.clear(sf::Color(0, 0, 0, 255));
    canvas.batch.cleared(static_cast<unsigned>(canvas.geometry.widthInPixels),
                         static_cast<unsigned>(canvas.geometry.heightInPixels));
    for (const CellDraw& draw : draws) {
        addCell(canvas, draw);
    }
    draws.clear();
}

void KeptFrame::skipFrame() { directFrame = true; }

void KeptFrame::shown() {
    draws.clear();
    composed = false;
}

void KeptFrame::missed() {
    directFrame = false;
    damage.invalidate();
}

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
    const Rect port = rectOf(window.getViewport(window.getView()));
    if (picture && !stale && picture->getSize() == size) {
        return true;
    }
    // Made anew for each layout: one resized or kept across a change of
    // window showed stale pixels.
    picture = std::make_unique<sf::RenderTexture>();
    scratch = std::make_unique<sf::RenderTexture>();
    if (!sizeRenderTexture(*picture, size.x, size.y) ||
        !sizeRenderTexture(*scratch, size.x, size.y)) {
        LogManager::getInstance().writeLog(
            "WindowBackend: Unable to keep a %ux%u picture of the frame; drawing every frame "
            "whole.",
            size.x, size.y);
        scratch.reset();
        picture.reset();
        return false;
    }
    // The window's view at the same pixels, so the picture gets the window's
    // pixels. The view spans the grid alone at one grid pixel per window pixel.
    const float gw = static_cast<float>(canvas.geometry.widthInPixels);
    const float gh = static_cast<float>(canvas.geometry.heightInPixels);
    setGridView(*picture, gw, gh, port.left, port.top, port.width, port.height);
    gridView = std::make_unique<sf::View>(picture->getView());
    // Regions of a cell each, lined up with the background of a cell at a
    // whole position, which then covers exactly one region.
    const double across = port.width / static_cast<double>(gw);
    const double down = port.height / static_cast<double>(gh);
    const float cw = static_cast<float>(canvas.geometry.cellWidth());
    const float chh = static_cast<float>(canvas.geometry.cellHeight());
    const int regionWidth = std::max(1, static_cast<int>(std::lround(cw * across)));
    const int regionHeight = std::max(1, static_cast<int>(std::lround(chh * down)));
    const int firstX = static_cast<int>(std::ceil(port.left + (-cw / 10.0f) * across - 0.5));
    const int firstY = static_cast<int>(std::ceil(port.top + (chh / 5.0f) * down - 0.5));
    damage.setLayout(
        static_cast<int>(size.x), static_cast<int>(size.y),
        firstX % regionWidth > 0 ? firstX % regionWidth - regionWidth : firstX % regionWidth,
        firstY % regionHeight > 0 ? firstY % regionHeight - regionHeight : firstY % regionHeight,
        regionWidth, regionHeight);
    stale = false;
    return true;
}

void KeptFrame::redraw(const Canvas& canvas, FrameStats& stats) {
    // Where each recorded draw may touch, in the picture's pixels: the
    // background and glyph quads the batch builds, through the view.
    const WindowGeometry& geometry = canvas.geometry;
    const Rect port = rectOf(picture->getViewport(*gridView));
    const double across = port.width / static_cast<double>(geometry.widthInPixels);
    const double down = port.height / static_cast<double>(geometry.heightInPixels);
    // At one pixel per grid pixel only float rounding can move an edge;
    // otherwise leave room for the projection's own arithmetic.
    const double margin = (across == 1.0 && down == 1.0) ? 1.0 / 16.0 : 0.5;
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const unsigned size = geometry.characterSize();
    damage.beginFrame();
    for (const CellDraw& draw : draws) {
        double left = draw.x - cw / 10.0f;
        double top = draw.y + chh / 5.0f;
        double right = left + cw;
        double bottom = top + chh;
        float gl = 0.0f;
        float gt = 0.0f;
        float gr = 0.0f;
        float gb = 0.0f;
        if (canvas.batch.glyphExtent(canvas.font, size, draw.ch, gl, gt, gr, gb)) {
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
        d.color = draw.color;
        d.left = columns.first;
        d.top = rows.first;
        d.right = columns.last;
        d.bottom = rows.last;
        damage.add(d);
    }
    damage.settle();
    const double share = damage.getRedrawnShare();
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;

    // The draws to make again, in their order, into the batch.
    const auto batchRedrawn = [this, &canvas] {
        for (const int i : damage.getRedrawn()) {
            addCell(canvas, draws[static_cast<std::size_t>(i)]);
        }
    };
    if (damage.isWhole()) {
        picture->clear(sf::Color(0, 0, 0, 255));
        canvas.batch.cleared(static_cast<unsigned>(geometry.widthInPixels),
                             static_cast<unsigned>(geometry.heightInPixels));
        batchRedrawn();
        picture->setView(*gridView);
        canvas.batch.flush(*picture, canvas.font, size);
        picture->display();
        return;
    }
    if (damage.getChangedRuns().empty()) {
        return;
    }
    // Unchanged pixels the redrawn cells spill into wait in the scratch.
    copyRuns(*pixelQuads, damage.getSpilledRuns(), picture->getTexture(), *scratch);
    scratch->display();
    pixelQuads->clear();
    for (const FrameDamage::Run& run : damage.getChangedRuns()) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        addPixelQuad(*pixelQuads, l, t, l + static_cast<float>(run.width),
                     t + static_cast<float>(run.height), 0.0f, 0.0f, 0.0f, 0.0f,
                     sf::Color(0, 0, 0, 255));
    }
    picture->setView(pixelView(*picture));
    picture->draw(*pixelQuads, sf::RenderStates(sf::BlendNone));
    // Drawn whole: the blackened pixels are not all the batch would assume.
    canvas.batch.assumeTouched();
    batchRedrawn();
    picture->setView(*gridView);
    canvas.batch.flush(*picture, canvas.font, size);
    copyRuns(*pixelQuads, damage.getSpilledRuns(), scratch->getTexture(), *picture);
    picture->setView(*gridView);
    picture->display();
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
    redraw(canvas, stats);
    // The picture onto the window pixel for pixel, bands and all.
    sf::RenderWindow& window = canvas.window;
    const sf::View windowView = window.getView();
    const sf::Vector2u size = window.getSize();
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    pixelQuads->clear();
    addPixelQuad(*pixelQuads, 0.0f, 0.0f, w, h, 0.0f, 0.0f, w, h, sf::Color(255, 255, 255, 255));
    sf::RenderStates states(sf::BlendNone);
    states.texture = &picture->getTexture();
    window.setView(pixelView(window));
    window.draw(*pixelQuads, states);
    window.setView(windowView);
    composed = true;
    return true;
}

} // namespace tq::platform
