/*
 * Composes the window's frames in memory and gets them on screen, either straight through `screen`
 * or through an OpenGL texture copied to the back buffer. Cell draws collect in `draws`. compose()
 * has `damage` work out which areas changed, repaints those in `picture` on several threads and
 * sends them on, and shown() or missed() then ends the frame. `changes` keeps recent frames'
 * changed runs, newest first, while framesKnown and screenStale say how far the back buffer and
 * the window can be relied on. When composing cannot work, the recorded draws are handed back for
 * drawing another way.
 */
#include "engine/platform/window/CompositedPresent.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/BufferAge.h"

namespace tq::platform {

namespace {

// A box's right and bottom edges are exclusive, like a run's left + width, so areas that merely
// share an edge do not overlap: a box ending at 8 misses a run starting at 8.
bool overlaps(const Compositor::Box& box, const FrameDamage::Run& run) {
    return box.left < run.left + run.width && run.left < box.right &&
           box.top < run.top + run.height && run.top < box.bottom;
}

// The first region's corner for regions of `size` pixels lined up with `edge`:
// in (-size, 0].
int regionOrigin(int edge, int size) {
    // In C++ the remainder takes the sign of `edge`, so only a positive one needs moving back by a
    // region. With size 8, edge 5 gives -3 (the next region then starts at 5), edge -3 stays -3
    // and edge 16 gives 0.
    const int rest = edge % size;
    return rest > 0 ? rest - size : rest;
}

} // namespace

// `usable` starts false, so nothing is recorded until laidOut() reports a grid of whole window
// pixels. `stale` starts true, so the first prepare() sets everything up.
CompositedPresent::CompositedPresent()
    : team(WorkerTeam::sizeForMachine(MAX_PARTS)), route(Route::BY_DRIVER),
      bufferAge(std::make_unique<BufferAge>()), framesKnown(0), enabled(true), tracked(true),
      usable(false), failed(false), stale(true), directFrame(false), composed(false), direct(false),
      whole(false), screenStale(true), staging(false) {}

// Defined here, where BufferAge is a complete type, because unique_ptr needs that to delete it.
CompositedPresent::~CompositedPresent() = default;

// Starts afresh when switched either way: frames shown while composing was off never reached
// `picture`, so no earlier frame may count as known.
void CompositedPresent::setEnabled(bool on) {
    enabled = on;
    directFrame = false;
    damage.invalidate();
    pictureMayBeLost();
}

bool CompositedPresent::isEnabled() const { return enabled; }

void CompositedPresent::setDamageTracking(bool on) { tracked = on; }

// Only marks the layout stale. The texture, picture and regions are rebuilt by the next prepare(),
// which has the canvas at hand.
void CompositedPresent::laidOut(bool gridPixelsAreWindowPixels) {
    usable = gridPixelsAreWindowPixels;
    stale = true;
    composed = false;
    pictureMayBeLost();
}

// OpenGL objects can only be deleted with a context current, so `blit` is released only if the
// window is open and can be activated. Clearing `failed` gives composing another chance after an
// earlier fail().
void CompositedPresent::forget(sf::RenderWindow* window) {
    if (window != nullptr && window->isOpen() && window->setActive(true)) {
        blit.release();
    } else {
        blit.abandon();
    }
    texture.reset();
    screen.release();
    direct = false;
    failed = false;
    stale = true;
    directFrame = false;
    composed = false;
    draws.clear();
    pictureMayBeLost();
}

// With framesKnown at 0 every buffer age counts as too old, so the next copyToBackBuffer() copies
// the whole picture. screenStale does the same for the direct route.
void CompositedPresent::pictureMayBeLost() {
    framesKnown = 0;
    screenStale = true;
    bufferAge->pictureMayBeLost();
}

// The two ways of being off last differently: `directFrame` ends with shown() or missed(), while
// `failed` stays until forget().
bool CompositedPresent::isRecording() const { return enabled && usable && !failed && !directFrame; }

// A draw added after compose() makes that result out of date, so `composed` is dropped and the
// next compose() works again.
void CompositedPresent::record(const KeptFrame::CellDraw& draw) {
    draws.push_back(draw);
    composed = false;
}

void CompositedPresent::dropRecorded() {
    draws.clear();
    composed = false;
}

// Swapping hands the draws over without copying. What the caller had in `out` lands in `draws` and
// is cleared, which leaves its storage for the next frame.
void CompositedPresent::takeRecorded(std::vector<KeptFrame::CellDraw>& out) {
    out.swap(draws);
    draws.clear();
    composed = false;
}

void CompositedPresent::skipFrame() { directFrame = true; }

// `picture` still matches the last composed frame, so `damage` is not invalidated. Only what the
// window and its buffers hold has become unknown.
void CompositedPresent::missed() {
    directFrame = false;
    composed = false;
    draws.clear();
    framesKnown = 0;
    // The window shows what was drawn the other way.
    screenStale = true;
    bufferAge->frameMissed();
}

void CompositedPresent::setBufferAge(std::unique_ptr<BufferAge> age) {
    bufferAge = std::move(age);
    pictureMayBeLost();
}

// Turns recording off through isRecording() until forget(), and lets go of both ways to the screen
// so that prepare() cannot take either for ready.
void CompositedPresent::fail(const char* why) {
    LogManager::getInstance().writeLog(
        "WindowBackend: Cannot present composed frames (%s); drawing them instead.", why);
    failed = true;
    texture.reset();
    screen.release();
    direct = false;
}

void CompositedPresent::setRoute(Route chosen) {
    route = chosen;
    stale = true;
}

bool CompositedPresent::showsItself() const { return direct; }

// screenStale matters here because a frame may be composed on the direct route yet have gone to
// the back buffer instead.
bool CompositedPresent::frameOnScreen() const { return direct && composed && !screenStale; }

std::vector<std::uint8_t> CompositedPresent::shownPixels() const {
    return frameOnScreen() ? screen.readBack() : std::vector<std::uint8_t>();
}

// False is no failure of composing: prepare() then tries the texture. BY_DRIVER takes the direct
// way only with a software driver, and an attach that fails is logged without setting `failed`.
bool CompositedPresent::attachScreen(const Canvas& canvas) {
    screen.release();
    direct = false;
    if (route == Route::BLIT ||
        (route == Route::BY_DRIVER && !FramebufferBlit::driverIsSoftware())) {
        return false;
    }
    const char* why = "";
    direct = screen.attach(canvas.window, canvas.geometry.widthInPixels,
                           canvas.geometry.heightInPixels, why);
    if (!direct) {
        LogManager::getInstance().writeLog(
            "WindowBackend: Cannot put composed frames into the window (%s); copying them "
            "through OpenGL.",
            why);
    }
    return direct;
}

bool CompositedPresent::attachBlit(const Canvas& canvas) {
    const char* why = "";
    if (!makeTexture(canvas, why)) {
        fail(why);
        return false;
    }
    return true;
}

// `texture` is reset on each failure because prepare() and compose() take a non-null one as sized
// and attached.
bool CompositedPresent::makeTexture(const Canvas& canvas, const char*& why) {
    texture = std::make_unique<sf::Texture>();
    if (!sizeTexture(*texture, static_cast<unsigned>(canvas.geometry.widthInPixels),
                     static_cast<unsigned>(canvas.geometry.heightInPixels))) {
        texture.reset();
        why = "no texture of the window's size";
        return false;
    }
    if (!blit.attach(*texture, why)) {
        texture.reset();
        return false;
    }
    return true;
}

bool CompositedPresent::prepare(const Canvas& canvas) {
    // Being up to date is not enough: after fail() nothing is stale, yet neither a texture nor the
    // screen is left to send to.
    if (!stale && (texture || direct)) {
        return true;
    }
    const WindowGeometry& geometry = canvas.geometry;
    texture.reset();
    if (!canvas.window.setActive(true)) {
        fail("the window's context cannot be made current");
        return false;
    }
    if (!attachScreen(canvas) && !attachBlit(canvas)) {
        return false;
    }
    picture.reset(geometry.widthInPixels, geometry.heightInPixels);
    // The font and sheet change only with a new window, which comes here.
    compositor.prepare(geometry, canvas.settings);
    // Each thread paints with its own: a compositor keeps what it has
    // rasterised as it goes. The first says what cannot be read.
    helpers.resize(static_cast<std::size_t>(team.size() - 1));
    // Part 0 paints with `compositor` and part n with helpers[n - 1], hence one helper fewer than
    // the team has threads. Existing helpers are kept but prepared again for the new geometry.
    for (std::unique_ptr<Compositor>& helper : helpers) {
        if (!helper) {
            helper = std::make_unique<Compositor>();
            helper->setQuiet(true);
        }
        helper->prepare(geometry, canvas.settings);
    }
    // Regions of a cell each, lined up with the backgrounds of cells at
    // whole positions.
    const int regionWidth = std::max(1, geometry.cellWidth());
    // At least 1, since regionOrigin() takes a remainder by this size.
    const int regionHeight = std::max(1, geometry.cellHeight());
    // The first pixel whose centre lies on or past the edge: an edge at 2.5 gives pixel 2, one at
    // 2.6 gives pixel 3.
    const int firstX = static_cast<int>(std::ceil(geometry.backgroundLeft() - 0.5f));
    const int firstY =
        static_cast<int>(std::ceil(geometry.glyphTop() + geometry.backgroundTop() - 0.5f));
    damage.setLayout(geometry.widthInPixels, geometry.heightInPixels,
                     regionOrigin(firstX, regionWidth), regionOrigin(firstY, regionHeight),
                     regionWidth, regionHeight);
    // The kept runs were measured on the old picture, so they go together with the count of frames
    // they covered.
    changes.clear();
    framesKnown = 0;
    screenStale = true;
    stale = false;
    return true;
}

// Finds what changed, then paints and stages it band by band. `staging` must be set beforehand,
// and the result is left in changes.front() for sending.
void CompositedPresent::composePicture(const Canvas& canvas) {
    const WindowGeometry& geometry = canvas.geometry;
    boxes.clear();
    const bool probing = bufferAge->wantsProbe();
    FrameDamage::Run probeBox;
    damage.beginFrame();
    for (const KeptFrame::CellDraw& draw : draws) {
        const Compositor::Box box = compositor.reach(geometry, draw.x, draw.y, draw.ch);
        // One box per draw, without gaps, because paintBand() uses the same index for `boxes` and
        // `draws`.
        boxes.push_back(box);
        FrameDamage::Draw d;
        d.x = draw.x;
        d.y = draw.y;
        d.ch = draw.ch;
        d.foreground = draw.foreground;
        d.background = draw.background;
        d.left = box.left;
        d.top = box.top;
        // FrameDamage::Draw takes the last pixel inside, not the one after it: a box from 10 to 18
        // becomes 10 to 17.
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
    // Moves the last list to the front: frames 3, 2, 1 become 1, 3, 2, and list 1 is then refilled
    // for frame 4. Afterwards changes[0] is this frame and changes[i] the one i frames earlier.
    std::rotate(changes.begin(), changes.end() - 1, changes.end());
    std::vector<FrameDamage::Run>& changed = changes.front();
    changed.clear();
    whole = damage.isWhole();
    if (whole) {
        changed.push_back(allOfPicture());
    } else {
        changed.assign(damage.getChangedRuns().begin(), damage.getChangedRuns().end());
    }
    // What the X window's image lacks: this frame's changes, and the last
    // frame's where it took turns with another.
    const std::vector<FrameDamage::Run> none;
    const std::vector<FrameDamage::Run>& toStage = staging ? screen.runsToStage(changed) : none;
    const int parts = partsFor(toStage.size() > changed.size() ? toStage : changed);
    // Bands share no rows, so threads never paint the same pixel. Staging uses the same split, so
    // each thread reads only rows it has itself finished.
    team.run(parts, [&](int part) {
        paintBand(geometry, part, parts);
        // Staged while the band's pixels are fresh in this core's cache.
        for (const FrameDamage::Run& run : toStage) {
            screen.stage(picture, band(run, part, parts));
        }
    });
}

int CompositedPresent::partsFor(const std::vector<FrameDamage::Run>& runs) const {
    long long area = 0;
    for (const FrameDamage::Run& run : runs) {
        area += static_cast<long long>(run.width) * run.height;
    }
    // Below an eighth of the window, waking threads costs more than it saves.
    const long long all = static_cast<long long>(picture.getWidth()) * picture.getHeight();
    // For a 1920 x 1080 picture the limit is 259,200 changed pixels: from there on the whole team
    // works, below it one thread does.
    return area * 8 >= all ? team.size() : 1;
}

// Multiplying before dividing leaves no gap or overlap between bands. A height of 100 in 3 parts
// gives rows 0-33, 33-66 and 66-100, ends excluded. A run at rows 30 to 40 then has 3 rows in the
// first band, 7 in the second and a height of 0 in the third.
FrameDamage::Run CompositedPresent::band(const FrameDamage::Run& run, int part, int parts) const {
    const long long height = picture.getHeight();
    const int top = static_cast<int>(height * part / parts);
    const int bottom = static_cast<int>(height * (part + 1) / parts);
    const int from = std::max(run.top, top);
    const int to = std::min(run.top + run.height, bottom);
    return FrameDamage::Run{run.left, from, run.width, std::max(0, to - from)};
}

void CompositedPresent::paintBand(const WindowGeometry& geometry, int part, int parts) {
    Compositor& painter = part == 0 ? compositor : *helpers[static_cast<std::size_t>(part - 1)];
    for (const FrameDamage::Run& changed : changes.front()) {
        const FrameDamage::Run run = band(changed, part, parts);
        if (run.width <= 0 || run.height <= 0) {
            continue;
        }
        // Black first, so that pixels no draw covers any more lose what the last frame left there.
        picture.blacken(run.left, run.top, run.left + run.width, run.top + run.height);
        // Every draw touching the run, in order, kept inside it: its
        // pixels come out as the whole frame's would.
        const Compositor::Box clip{run.left, run.top, run.left + run.width, run.top + run.height};
        const auto paint = [&](std::size_t at) {
            if (overlaps(boxes[at], run)) {
                const KeptFrame::CellDraw& draw = draws[at];
                painter.drawCellInto(picture, geometry, draw.x, draw.y,
                                     CellGrid::Cell{draw.ch, draw.foreground, draw.background, 0},
                                     clip);
            }
        };
        // The redrawn list holds indices into `draws`. When everything changed it is bypassed and
        // all draws are tried; either way paint() skips those outside this run.
        if (whole) {
            for (std::size_t i = 0; i < draws.size(); ++i) {
                paint(i);
            }
        } else {
            for (const int i : damage.getRedrawn()) {
                paint(static_cast<std::size_t>(i));
            }
        }
    }
}

FrameDamage::Run CompositedPresent::allOfPicture() const {
    return FrameDamage::Run{0, 0, picture.getWidth(), picture.getHeight()};
}

// The parameter hides the member `whole`: it says the window needs everything, even if only part
// of the picture changed.
void CompositedPresent::putOnScreen(bool whole) {
    screen.send(whole ? std::vector<FrameDamage::Run>{allOfPicture()} : changes.front());
}

void CompositedPresent::upload(const std::vector<FrameDamage::Run>& runs) {
    blit.upload(picture.bytes().data(), picture.getWidth(), runs);
}

void CompositedPresent::copyToBackBuffer(const Canvas& canvas) {
    const int age = bufferAge->pictureAge();
    toCopy.clear();
    // An age of 1 means the buffer holds the previous frame, so changes[0] is enough; an age of 2
    // adds changes[1]. An age of zero or less, or one reaching past the frames known or kept,
    // leaves the contents unknown and everything is copied.
    if (age <= 0 || age > framesKnown || static_cast<std::size_t>(age) > changes.size()) {
        toCopy.push_back(allOfPicture());
    } else {
        // What changed since the frame the back buffer holds.
        for (int i = 0; i < age; ++i) {
            const std::vector<FrameDamage::Run>& frame = changes[static_cast<std::size_t>(i)];
            toCopy.insert(toCopy.end(), frame.begin(), frame.end());
        }
    }
    blit.copy(toCopy, static_cast<int>(canvas.window.getSize().y));
}

// True means the frame is composed and sent on. False means the draws, in their order, are now in
// `fallback` for the caller, and recording stays off for the rest of the frame.
bool CompositedPresent::compose(const Canvas& canvas, FrameStats& stats,
                                std::vector<KeptFrame::CellDraw>& fallback, bool backBuffer) {
    // A composed frame is not done twice, except when it is wanted in the back buffer on the
    // direct route, where composing for the window leaves that buffer untouched.
    if (composed && !(backBuffer && direct)) {
        return true;
    }
    const char* why = "";
    // Where frames go straight into the X window, one wanted in the back
    // buffer is copied there as through OpenGL, and shown by the swap.
    const bool throughOpenGL = prepare(canvas) && canvas.window.setActive(true) &&
                               (!backBuffer || !direct || texture || makeTexture(canvas, why));
    if (!throughOpenGL) {
        fallback.swap(draws);
        draws.clear();
        directFrame = true;
        return false;
    }
    // Settled before composePicture(), which stages into the window's image only when this is set.
    staging = direct && !backBuffer;
    // The server must have read the last frame's image before this one is
    // staged into it.
    bool exposed = false;
    if (staging && screenStale) {
        screen.waitForOpenGL();
    }
    if (staging && !screen.beginPut(exposed)) {
        fail("the X server refused the picture");
        fallback.swap(draws);
        draws.clear();
        directFrame = true;
        return false;
    }
    composePicture(canvas);
    if (staging) {
        // Both flags mean the window's contents cannot be relied on, so the changed runs alone
        // would leave old pixels around them. screenStale is cleared only after it has been read
        // here.
        putOnScreen(exposed || screenStale);
        screenStale = false;
    } else if (direct) {
        screen.forgetStaged();
        // The texture is only kept up to date here: all of it goes.
        upload({allOfPicture()});
        // Must come before the copy: it makes copyToBackBuffer() take the whole picture whatever
        // the buffer's age.
        framesKnown = 0;
        copyToBackBuffer(canvas);
        // The swap will change the window without `screen`, so the next direct frame has to be
        // sent whole.
        screenStale = true;
    } else {
        // The texture received every earlier frame's changes and needs only this frame's. The back
        // buffer may be several frames behind, which copyToBackBuffer() makes up for.
        upload(changes.front());
        copyToBackBuffer(canvas);
    }
    // shareSum divided by frames gives the average share redrawn.
    const double share = damage.getRedrawnShare();
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
    composed = true;
    return true;
}

// The direct route needs no buffer ages, as its copies to the back buffer are always whole.
void CompositedPresent::aboutToShow(const Canvas& canvas) {
    if (!direct) {
        bufferAge->aboutToShow(canvas.window);
    }
}

// Ends a composed frame: recording may start again, and one more entry of `changes` can be matched
// to a buffer's age. Call it after compose(), since it drops the draws.
void CompositedPresent::shown(const Canvas& canvas) {
    draws.clear();
    composed = false;
    directFrame = false;
    ++framesKnown;
    if (!direct) {
        bufferAge->shown(canvas.window);
    }
}

} // namespace tq::platform
