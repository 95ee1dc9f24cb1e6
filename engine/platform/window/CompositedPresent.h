#pragma once

#include <memory>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/window/FrameDamage.h"
#include "engine/platform/window/FramebufferBlit.h"
#include "engine/platform/window/KeptFrame.h"
#include "engine/platform/window/WorkerTeam.h"
#include "engine/platform/window/X11Present.h"
#include "engine/types/WindowGeometry.h"

namespace sf {
class RenderWindow;
class Texture;
} // namespace sf

namespace tq::platform {

class BufferAge;

// The window's frame composed on the CPU (Compositor) into a picture kept
// between frames, uploaded to a texture only where it changed, and copied
// into the back buffer with a framebuffer blit only where the back buffer
// lacks it (BufferAge). With a software OpenGL driver this costs less than
// drawing quads: the driver's cost is per pixel it fills, and here it only
// copies. The window then shows exactly the composed pixels.
//
// Under a software driver, whose swap copies the whole window every frame,
// the picture's changed rectangles go straight into the X window instead
// (X11Present): no texture, no blit and no swap. A frame that changes much
// is painted in bands on a few threads.
//
// Serves only where grid pixels are window pixels at a whole scale, the
// window's size the grid's; elsewhere, and where the driver cannot blit,
// the window draws as before.
class CompositedPresent {
public:
    // The window backend's state, lent for one call: the open window with
    // its context, the geometry drawn at now, the font and sheet it draws.
    struct Canvas {
        sf::RenderWindow& window;
        const WindowGeometry& geometry;
        const DisplaySettings& settings;
    };

    CompositedPresent();
    ~CompositedPresent();
    CompositedPresent(const CompositedPresent&) = delete;
    CompositedPresent& operator=(const CompositedPresent&) = delete;

    // From this frame on, which is recorded whole: the caller says when
    // it is not (skipFrame).
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Off: every frame composed, uploaded and copied whole.
    void setDamageTracking(bool tracked);

    // The window was laid out anew; `usable` says whether its pixels are
    // the grid's at a whole scale. The picture is made again.
    void laidOut(bool usable);
    // The window's context is about to go (the window closes or is opened
    // anew): what lives in it is deleted, with the window still there, or
    // dropped when `window` is null. A failure is tried again.
    void forget(sf::RenderWindow* window);
    // The back buffer may have lost its picture: the next copy is whole.
    void pictureMayBeLost();

    // True while this frame's cells are to be recorded here.
    bool isRecording() const;
    void record(const KeptFrame::CellDraw& draw);
    void dropRecorded();
    // Hands over what was recorded, for the window to draw.
    void takeRecorded(std::vector<KeptFrame::CellDraw>& out);
    // This frame goes to the window another way from now on (a cell was
    // drawn straight into it).
    void skipFrame();

    // Puts the recorded frame into the back buffer; a second call before
    // the next record() does nothing. False when it cannot serve (logged
    // once): the recorded draws are then in `fallback`, for the window to
    // draw, and no later frame is recorded until forget().
    // With `backBuffer`, the frame must end up in the back buffer, for the
    // caller to read or draw over, even where frames go straight into the
    // X window; where the driver cannot copy it there, the draws are in
    // `fallback` (nothing is logged).
    bool compose(const Canvas& canvas, FrameStats& stats,
                 std::vector<KeptFrame::CellDraw>& fallback, bool backBuffer = false);
    // True when composed frames reach the window without display().
    bool showsItself() const;
    // Around the present of a composed frame.
    void aboutToShow(const Canvas& canvas);
    void shown(const Canvas& canvas);
    // A frame not composed here was shown (or drawn over): the next is
    // recorded again and copied whole.
    void missed();

    // What says which frame the back buffer holds (a test's double).
    void setBufferAge(std::unique_ptr<BufferAge> age);

    // How composed frames reach the window: chosen by the driver, or one
    // way for tests and benchmarks. From the next window or layout.
    enum class Route { BY_DRIVER, BLIT, X11 };
    void setRoute(Route route);
    // True when this frame was put straight into the X window.
    bool frameOnScreen() const;
    // What the X window shows, as RGBA rows from the top, when this frame
    // was put there; empty otherwise, or when the window is not wholly on
    // the screen (the server keeps no pixels of what lies off it).
    std::vector<std::uint8_t> shownPixels() const;

private:
    // Refuses composing as a driver without blits would, for tests.
    friend class WindowTestAccess;

    // Threads painting one frame, the caller's included, where the machine
    // has as many: eight measured faster than four on a full frame.
    static constexpr int MAX_PARTS = 8;

    bool prepare(const Canvas& canvas);
    // Frames to go straight into the X window; false to go through OpenGL.
    bool attachScreen(const Canvas& canvas);
    bool attachBlit(const Canvas& canvas);
    // The texture and framebuffer object the back buffer is copied from;
    // false, with the reason, when the driver cannot.
    bool makeTexture(const Canvas& canvas, const char*& why);
    // How many threads share work on `runs`.
    int partsFor(const std::vector<FrameDamage::Run>& runs) const;
    // The rows of `run` that thread `part` of `parts` takes.
    FrameDamage::Run band(const FrameDamage::Run& run, int part, int parts) const;
    // Paints thread `part`'s rows of this frame's changes, and stages them
    // for the X window when frames go there.
    void paintBand(const WindowGeometry& geometry, int part, int parts);
    FrameDamage::Run allOfPicture() const;
    // Sends the staged changes to the X window, or the whole picture.
    void putOnScreen(bool whole);
    void composePicture(const Canvas& canvas);
    void upload(const std::vector<FrameDamage::Run>& runs);
    void copyToBackBuffer(const Canvas& canvas);
    void fail(const char* why);

    Compositor compositor;
    std::vector<std::unique_ptr<Compositor>> helpers;
    WorkerTeam team;
    PixelImage picture;
    FrameDamage damage;
    FramebufferBlit blit;
    X11Present screen;
    Route route;
    std::unique_ptr<sf::Texture> texture;
    std::unique_ptr<BufferAge> bufferAge;
    std::vector<KeptFrame::CellDraw> draws;
    // What each of this frame's draws may touch.
    std::vector<Compositor::Box> boxes;
    // What each recent composed frame changed in the picture, newest first;
    // an empty list for none.
    std::vector<std::vector<FrameDamage::Run>> changes;
    std::vector<FrameDamage::Run> toCopy;
    // Composed frames shown since the back buffer's picture was last unknown.
    int framesKnown;
    bool enabled;
    bool tracked;
    bool usable;
    bool failed;
    bool stale;
    bool directFrame;
    bool composed;
    // Frames go through `screen`, not the back buffer.
    bool direct;
    // This frame is painted whole.
    bool whole;
    // The X window may show something else than the picture (drawn the
    // other way, or lost): the next put is whole.
    bool screenStale;
    // This frame's changes go into the X window's image as they are painted.
    bool staging;
};

} // namespace tq::platform
