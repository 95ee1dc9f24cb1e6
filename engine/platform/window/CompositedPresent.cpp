#include "engine/platform/window/CompositedPresent.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/BufferAge.h"

namespace tq::platform {

namespace {

bool overlaps(const Compositor::Box& box, const FrameDamage::Run& run) {
    return box.left < run.left + run.width && run.left < box.right &&
           box.top < run.top + run.height && run.top < box.bottom;
}

// Opaque black over `count` pixels.
void fillBlack(std::uint8_t* pixels, std::size_t count) {
    const std::uint8_t black[4] = {0, 0, 0, 255};
    std::uint32_t word = 0;
    std::memcpy(&word, black, 4);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(pixels + 4 * i, &word, 4);
    }
}

// The first region's corner for regions of `size` pixels lined up with `edge`:
// in (-size, 0].
int regionOrigin(int edge, int size) {
    const int rest = edge % size;
    return rest > 0 ? rest - size : rest;
}

} // namespace

CompositedPresent::CompositedPresent()
    : bufferAge(std::make_unique<BufferAge>()), framesKnown(0), enabled(true), tracked(true),
      usable(false), failed(false), stale(true), directFrame(false), composed(false) {}

CompositedPresent::~CompositedPresent() = default;

void CompositedPresent::setEnabled(bool on) {
    enabled = on;
    directFrame = false;
    damage.invalidate();
    pictureMayBeLost();
}

bool CompositedPresent::isEnabled() const { return enabled; }

void CompositedPresent::setDamageTracking(bool on) { tracked = on; }

void CompositedPresent::laidOut(bool gridPixelsAreWindowPixels) {
    usable = gridPixelsAreWindowPixels;
    stale = true;
    composed = false;
    pictureMayBeLost();
}

void CompositedPresent::forget(sf::RenderWindow* window) {
    if (window != nullptr && window->isOpen() && window->setActive(true)) {
        blit.release();
    } else {
        blit.abandon();
    }
    texture.reset();
    failed = false;
    stale = true;
    directFrame = false;
    composed = false;
    draws.clear();
    pictureMayBeLost();
}

void CompositedPresent::pictureMayBeLost() {
    framesKnown = 0;
    bufferAge->pictureMayBeLost();
}

bool CompositedPresent::isRecording() const { return enabled && usable && !failed && !directFrame; }

void CompositedPresent::record(const KeptFrame::CellDraw& draw) {
    draws.push_back(draw);
    composed = false;
}

void CompositedPresent::dropRecorded() {
    draws.clear();
    composed = false;
}

void CompositedPresent::takeRecorded(std::vector<KeptFrame::CellDraw>& out) {
    out.swap(draws);
    draws.clear();
    composed = false;
}

void CompositedPresent::skipFrame() { directFrame = true; }

void CompositedPresent::missed() {
    directFrame = false;
    composed = false;
    draws.clear();
    framesKnown = 0;
    bufferAge->frameMissed();
}

void CompositedPresent::setBufferAge(std::unique_ptr<BufferAge> age) {
    bufferAge = std::move(age);
    pictureMayBeLost();
}

void CompositedPresent::fail(const char* why) {
    LogManager::getInstance().writeLog(
        "WindowBackend: Cannot present composed frames (%s); drawing them instead.", why);
    failed = true;
    texture.reset();
}

bool CompositedPresent::prepare(const Canvas& canvas) {
    if (!stale && texture) {
        return true;
    }
    const WindowGeometry& geometry = canvas.geometry;
    texture = std::make_unique<sf::Texture>();
    if (!sizeTexture(*texture, static_cast<unsigned>(geometry.widthInPixels),
                     static_cast<unsigned>(geometry.heightInPixels))) {
        fail("no texture of the window's size");
        return false;
    }
    const char* why = "";
    if (!canvas.window.setActive(true) || !blit.attach(*texture, why)) {
        fail(why[0] != '\0' ? why : "the window's context cannot be made current");
        return false;
    }
    picture.reset(geometry.widthInPixels, geometry.heightInPixels);
    // The font and sheet change only with a new window, which comes here.
    compositor.prepare(geometry, canvas.settings);
    // Regions of a cell each, lined up with the backgrounds of cells at
    // whole positions.
    const int regionWidth = std::max(1, geometry.cellWidth());
    const int regionHeight = std::max(1, geometry.cellHeight());
    const int firstX = static_cast<int>(std::ceil(geometry.backgroundLeft() - 0.5f));
    const int firstY =
        static_cast<int>(std::ceil(geometry.glyphTop() + geometry.backgroundTop() - 0.5f));
    damage.setLayout(geometry.widthInPixels, geometry.heightInPixels,
                     regionOrigin(firstX, regionWidth), regionOrigin(firstY, regionHeight),
                     regionWidth, regionHeight);
    changes.clear();
    framesKnown = 0;
    stale = false;
    return true;
}

void CompositedPresent::composePicture(const Canvas& canvas) {
    const WindowGeometry& geometry = canvas.geometry;
    boxes.clear();
    const bool probing = bufferAge->wantsProbe();
    FrameDamage::Run probeBox;
    damage.beginFrame();
    for (const KeptFrame::CellDraw& draw : draws) {
        const Compositor::Box box = compositor.reach(geometry, draw.x, draw.y, draw.ch);
        boxes.push_back(box);
        FrameDamage::Draw d;
        d.x = draw.x;
        d.y = draw.y;
        d.ch = draw.ch;
        d.foreground = draw.foreground;
        d.background = draw.background;
        d.left = box.left;
        d.top = box.top;
        d.right = box.right - 1;
        d.bottom = box.bottom - 1;
        damage.add(d);
        // The probe reads back the last cell drawn wholly inside with
        // something lit.
        const bool shows = draw.foreground != toRgb(BLACK) || draw.background != toRgb(BLACK);
        if (probing && shows && box.left >= 0 && box.top >= 0 && box.right <= picture.getWidth() &&
            box.bottom <= picture.getHeight()) {
            probeBox =
                FrameDamage::Run{box.left, box.top, box.right - box.left, box.bottom - box.top};
        }
    }
    if (probing) {
        bufferAge->probeAt(probeBox);
    }
    // The picture always holds the last composed frame.
    damage.settle(tracked ? 1 : 0);
    // The oldest frame's list makes room for this one's, keeping its storage.
    if (changes.size() < static_cast<std::size_t>(FrameDamage::MAX_AGE)) {
        changes.emplace_back();
    }
    std::rotate(changes.begin(), changes.end() - 1, changes.end());
    std::vector<FrameDamage::Run>& changed = changes.front();
    changed.clear();
    if (damage.isWhole()) {
        const FrameDamage::Run all{0, 0, picture.getWidth(), picture.getHeight()};
        changed.push_back(all);
        fillBlack(picture.bytes().data(), picture.bytes().size() / 4);
        const Compositor::Box clip{0, 0, all.width, all.height};
        for (const KeptFrame::CellDraw& draw : draws) {
            compositor.drawCellInto(picture, geometry, draw.x, draw.y,
                                    CellGrid::Cell{draw.ch, draw.foreground, draw.background, 0},
                                    clip);
        }
    } else {
        changed.assign(damage.getChangedRuns().begin(), damage.getChangedRuns().end());
        for (const FrameDamage::Run& run : changed) {
            for (int y = run.top; y < run.top + run.height; ++y) {
                fillBlack(picture.at(run.left, y), static_cast<std::size_t>(run.width));
            }
            // Every draw touching the run, in order, kept inside it: its
            // pixels come out as the whole frame's would.
            const Compositor::Box clip{run.left, run.top, run.left + run.width,
                                       run.top + run.height};
            for (const int i : damage.getRedrawn()) {
                const std::size_t at = static_cast<std::size_t>(i);
                if (overlaps(boxes[at], run)) {
                    const KeptFrame::CellDraw& draw = draws[at];
                    compositor.drawCellInto(
                        picture, geometry, draw.x, draw.y,
                        CellGrid::Cell{draw.ch, draw.foreground, draw.background, 0}, clip);
                }
            }
        }
    }
}

void CompositedPresent::upload(const std::vector<FrameDamage::Run>& runs) {
    blit.upload(picture.bytes().data(), picture.getWidth(), runs);
}

void CompositedPresent::copyToBackBuffer(const Canvas& canvas) {
    const int age = bufferAge->pictureAge();
    toCopy.clear();
    if (age <= 0 || age > framesKnown || static_cast<std::size_t>(age) > changes.size()) {
        toCopy.push_back(FrameDamage::Run{0, 0, picture.getWidth(), picture.getHeight()});
    } else {
        // What changed since the frame the back buffer holds.
        for (int i = 0; i < age; ++i) {
            const std::vector<FrameDamage::Run>& frame = changes[static_cast<std::size_t>(i)];
            toCopy.insert(toCopy.end(), frame.begin(), frame.end());
        }
    }
    blit.copy(toCopy, static_cast<int>(canvas.window.getSize().y));
}

bool CompositedPresent::compose(const Canvas& canvas, FrameStats& stats,
                                std::vector<KeptFrame::CellDraw>& fallback) {
    if (composed) {
        return true;
    }
    if (!prepare(canvas) || !canvas.window.setActive(true)) {
        fallback.swap(draws);
        draws.clear();
        directFrame = true;
        return false;
    }
    composePicture(canvas);
    upload(changes.front());
    copyToBackBuffer(canvas);
    const double share = damage.getRedrawnShare();
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
    composed = true;
    return true;
}

void CompositedPresent::aboutToShow(const Canvas& canvas) { bufferAge->aboutToShow(canvas.window); }

void CompositedPresent::shown(const Canvas& canvas) {
    draws.clear();
    composed = false;
    directFrame = false;
    ++framesKnown;
    bufferAge->shown(canvas.window);
}

} // namespace tq::platform
