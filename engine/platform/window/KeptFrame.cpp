#include "engine/platform/window/KeptFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/BackBuffer.h"
#include "engine/platform/window/CellBatch.h"
#include "engine/platform/window/WholeGrid.h"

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

// Puts the runs' pixels back into the window from the scratch texture,
// whose rows run bottom up (BackBuffer::copyRuns).
void restoreRuns(sf::VertexArray& quads, const std::vector<FrameDamage::Run>& runs,
                 const sf::Texture& from, sf::RenderWindow& to) {
    quads.clear();
    const float h = static_cast<float>(to.getSize().y);
    for (const FrameDamage::Run& run : runs) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        const float r = static_cast<float>(run.left + run.width);
        const float b = static_cast<float>(run.top + run.height);
        addPixelQuad(quads, l, t, r, b, l, h - t, r, h - b, sf::Color(255, 255, 255, 255));
    }
    if (quads.getVertexCount() == 0) {
        return;
    }
    sf::RenderStates states(sf::BlendNone);
    states.texture = &from;
    to.setView(pixelView(to));
    to.draw(quads, states);
}

// The forced answers' scribble: a colour no frame of the engine draws whole.
const sf::Color SCRIBBLE(255, 0, 255, 255);

// Above this share of regions to touch, drawing a frame whole costs less
// than blackening, redrawing and putting back (frame_bench ChangingShare:
// with software OpenGL, scattered changes stop paying at about a tenth of
// the cells, a sixth of the regions changed and a third touched).
constexpr double WHOLE_SHARE = 0.25;

// The same for a grid frame (WholeGrid), which costs less to draw whole
// (frame_bench ChangingShare: redrawing in part stops paying between 2 and
// 5 per cent of the cells changed).
constexpr double GRID_WHOLE_SHARE = 0.1;

// A picture of unknown age is asked about again after this many frames, for
// the exposes SFML does not report.
constexpr int PROBE_AGAIN_AFTER = 600;

void addCell(const KeptFrame::Canvas& canvas, const KeptFrame::CellDraw& draw) {
    canvas.batch.addCell(canvas.font, canvas.geometry, draw.x, draw.y, draw.ch,
                         toSfColor(draw.foreground), toSfColor(draw.background));
}

} // namespace

KeptFrame::KeptFrame()
    : wholeGrid(std::make_unique<WholeGrid>()), pixelQuads(std::make_unique<sf::VertexArray>()),
      enabled(false), failed(false), stale(true), trackable(false), directFrame(false),
      composed(false), verdict(Verdict::UNKNOWN), probe(Probe::NONE), framesSinceProbe(0),
      forced(BufferAge::DRIVER), shownBeforeValid(false), wholeShare(WHOLE_SHARE) {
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
    shownNow.reset();
    shownBefore.reset();
    shownBeforeValid = false;
    failed = false;
    stale = true;
    directFrame = false;
    composed = false;
    verdict = Verdict::UNKNOWN;
    probe = Probe::NONE;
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
    verdict = Verdict::UNKNOWN;
    probe = Probe::NONE;
    shownBeforeValid = false;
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
    canvas.window.clear(sf::Color(0, 0, 0, 255));
    canvas.batch.cleared(static_cast<unsigned>(canvas.geometry.widthInPixels),
                         static_cast<unsigned>(canvas.geometry.heightInPixels));
    for (const CellDraw& draw : draws) {
        addCell(canvas, draw);
    }
    draws.clear();
}

void KeptFrame::skipFrame() { directFrame = true; }

void KeptFrame::missed() {
    directFrame = false;
    damage.invalidate();
    probe = Probe::NONE;
    shownBeforeValid = false;
}

void KeptFrame::forceBufferAge(BufferAge answer) {
    forced = answer;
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
    if (forced == BufferAge::TWO) {
        shownNow = std::make_unique<sf::Texture>();
        shownBefore = std::make_unique<sf::Texture>();
        if (!sizeTexture(*shownNow, size.x, size.y) || !sizeTexture(*shownBefore, size.x, size.y)) {
            return false;
        }
        shownBeforeValid = false;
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

int KeptFrame::pictureAge() {
    int age = 0;
    switch (forced) {
    case BufferAge::DRIVER: age = BackBuffer::age(); break;
    case BufferAge::ONE: age = 1; break;
    case BufferAge::TWO: age = 2; break;
    case BufferAge::UNKNOWN_KEPT:
    case BufferAge::UNKNOWN_LOST: age = 0; break;
    }
    if (age > 0) {
        return age;
    }
    if (verdict != Verdict::UNKNOWN && ++framesSinceProbe >= PROBE_AGAIN_AFTER) {
        verdict = Verdict::UNKNOWN;
    }
    if (verdict == Verdict::UNKNOWN && probe == Probe::NONE) {
        probe = Probe::WANTED;
    }
    return verdict == Verdict::KEPT ? 1 : 0;
}

void KeptFrame::redraw(const Canvas& canvas, FrameStats& stats, int age) {
    // Where each recorded draw may touch, in window pixels: the background
    // and glyph quads the batch builds, through the view.
    sf::RenderWindow& window = canvas.window;
    const sf::View gridView = window.getView();
    const WindowGeometry& geometry = canvas.geometry;
    const Rect port = rectOf(window.getViewport(gridView));
    const double across = port.width / static_cast<double>(geometry.widthInPixels);
    const double down = port.height / static_cast<double>(geometry.heightInPixels);
    // At one pixel per grid pixel only float rounding can move an edge;
    // otherwise leave room for the projection's own arithmetic.
    const double margin = (across == 1.0 && down == 1.0) ? 1.0 / 16.0 : 0.5;
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const unsigned size = geometry.characterSize();
    const int windowWidth = static_cast<int>(window.getSize().x);
    const int windowHeight = static_cast<int>(window.getSize().y);
    bool probeFound = false;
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
        const bool lit = canvas.batch.glyphExtent(canvas.font, size, draw.ch, gl, gt, gr, gb);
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
        if (probe == Probe::WANTED && shows && d.left >= 0 && d.top >= 0 && d.right < windowWidth &&
            d.bottom < windowHeight) {
            probeBox = FrameDamage::Run{d.left, d.top, d.right - d.left + 1, d.bottom - d.top + 1};
            probeFound = true;
        }
    }
    // A share of 1 means never drawn whole, for grids too.
    const bool grid = wholeShare < 1.0 && wholeGrid->isGrid(canvas, draws);
    damage.setWholeShare(grid ? std::min(wholeShare, GRID_WHOLE_SHARE) : wholeShare);
    damage.settle(age);
    if (probe == Probe::WANTED && !probeFound) {
        probeBox = FrameDamage::Run{};
    }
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
        window.clear(sf::Color(0, 0, 0, 255));
        canvas.batch.cleared(static_cast<unsigned>(geometry.widthInPixels),
                             static_cast<unsigned>(geometry.heightInPixels));
        if (wholeGrid->draw(canvas, draws, damage.getRedrawn())) {
            ++stats.gridFrames;
            return;
        }
        batchRedrawn();
        canvas.batch.flush(window, canvas.font, size);
        return;
    }
    if (damage.getChangedRuns().empty()) {
        return; // the back buffer shows this frame already
    }
    // Unchanged pixels the redrawn cells spill into wait in the scratch.
    const std::vector<FrameDamage::Run>& spilled = damage.getSpilledRuns();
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
    if (!spilled.empty() && !BackBuffer::copyRuns(spilledRows, *scratch, windowHeight)) {
        // Without the copy, drawing whole is the only sure way.
        window.clear(sf::Color(0, 0, 0, 255));
        canvas.batch.cleared(static_cast<unsigned>(geometry.widthInPixels),
                             static_cast<unsigned>(geometry.heightInPixels));
        for (const CellDraw& draw : draws) {
            addCell(canvas, draw);
        }
        canvas.batch.flush(window, canvas.font, size);
        damage.invalidate();
        return;
    }
    pixelQuads->clear();
    for (const FrameDamage::Run& run : damage.getChangedRuns()) {
        const float l = static_cast<float>(run.left);
        const float t = static_cast<float>(run.top);
        addPixelQuad(*pixelQuads, l, t, l + static_cast<float>(run.width),
                     t + static_cast<float>(run.height), 0.0f, 0.0f, 0.0f, 0.0f,
                     sf::Color(0, 0, 0, 255));
    }
    window.setView(pixelView(window));
    window.draw(*pixelQuads, sf::RenderStates(sf::BlendNone));
    // Drawn whole: the blackened pixels are not all the batch would assume.
    canvas.batch.assumeTouched();
    batchRedrawn();
    window.setView(gridView);
    canvas.batch.flush(window, canvas.font, size);
    restoreRuns(*pixelQuads, spilled, *scratch, window);
    window.setView(gridView);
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
    redraw(canvas, stats, pictureAge());
    composed = true;
    return true;
}

void KeptFrame::aboutToShow(const Canvas& canvas) {
    sf::RenderWindow& window = canvas.window;
    const int height = static_cast<int>(window.getSize().y);
    if (probe == Probe::WANTED && probeBox.width > 0 &&
        BackBuffer::read(probeBox.left, probeBox.top, probeBox.width, probeBox.height, height,
                         probeBefore)) {
        // Only lit pixels tell a kept picture from a cleared one.
        bool lit = false;
        for (std::size_t i = 0; i + 3 < probeBefore.size() && !lit; i += 4) {
            lit = (probeBefore[i] | probeBefore[i + 1] | probeBefore[i + 2]) != 0;
        }
        probe = lit ? Probe::TAKEN : Probe::WANTED;
    }
    if (forced == BufferAge::TWO && shownNow) {
        shownNow->update(window);
    }
}

void KeptFrame::shown(const Canvas& canvas) {
    draws.clear();
    composed = false;
    actOutForcedAge(canvas);
    if (probe != Probe::TAKEN) {
        return;
    }
    std::vector<std::uint8_t> after;
    const int height = static_cast<int>(canvas.window.getSize().y);
    const bool read = BackBuffer::read(probeBox.left, probeBox.top, probeBox.width, probeBox.height,
                                       height, after);
    verdict = read && after == probeBefore ? Verdict::KEPT : Verdict::LOST;
    probe = Probe::NONE;
    framesSinceProbe = 0;
}

void KeptFrame::actOutForcedAge(const Canvas& canvas) {
    sf::RenderWindow& window = canvas.window;
    if (forced == BufferAge::UNKNOWN_LOST) {
        window.clear(SCRIBBLE);
        return;
    }
    if (forced != BufferAge::TWO || !shownNow || !shownBefore) {
        return;
    }
    if (!shownBeforeValid) {
        window.clear(SCRIBBLE);
    } else {
        const sf::View view = window.getView();
        const float w = static_cast<float>(window.getSize().x);
        const float h = static_cast<float>(window.getSize().y);
        pixelQuads->clear();
        addPixelQuad(*pixelQuads, 0.0f, 0.0f, w, h, 0.0f, 0.0f, w, h,
                     sf::Color(255, 255, 255, 255));
        sf::RenderStates states(sf::BlendNone);
        states.texture = shownBefore.get();
        window.setView(pixelView(window));
        window.draw(*pixelQuads, states);
        window.setView(view);
    }
    std::swap(shownNow, shownBefore);
    shownBeforeValid = true;
}

} // namespace tq::platform
