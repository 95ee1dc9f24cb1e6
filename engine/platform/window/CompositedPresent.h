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
    bool compose(const Canvas& canvas, FrameStats& stats,
                 std::vector<KeptFrame::CellDraw>& fallback);
    // Around the present of a composed frame.
    void aboutToShow(const Canvas& canvas);
    void shown(const Canvas& canvas);
    // A frame not composed here was shown (or drawn over): the next is
    // recorded again and copied whole.
    void missed();

    // What says which frame the back buffer holds (a test's double).
    void setBufferAge(std::unique_ptr<BufferAge> age);

private:
    // Refuses composing as a driver without blits would, for tests.
    friend class WindowTestAccess;

    bool prepare(const Canvas& canvas);
    void composePicture(const Canvas& canvas);
    void upload(const std::vector<FrameDamage::Run>& runs);
    void copyToBackBuffer(const Canvas& canvas);
    void fail(const char* why);

    Compositor compositor;
    PixelImage picture;
    FrameDamage damage;
    FramebufferBlit blit;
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
};

} // namespace tq::platform
