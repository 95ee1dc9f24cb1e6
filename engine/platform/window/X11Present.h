#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/window/FrameDamage.h"

namespace sf {
class Window;
} // namespace sf

namespace tq::platform {

// Puts rectangles of a picture straight into an X window, through two
// shared memory images (MIT-SHM) taking turns where the server offers them
// and a plain image otherwise. With a software OpenGL driver this is the cheapest way to the
// screen: the driver's swap copies the whole window each frame, where this
// copies only what changed, and there is no texture to upload or blit.
//
// Its own connection to the server, so that SFML's event queue is left
// alone: on it the window's exposes are asked for, and answered by putting
// the whole picture again with the next frame.
class X11Present {
public:
    X11Present();
    ~X11Present();
    X11Present(const X11Present&) = delete;
    X11Present& operator=(const X11Present&) = delete;

    // Ready to put pictures of the size into the window; false, with the
    // reason in `why`, when it is no X window, the display cannot be
    // reached or the window's pixels are not 24-bit true colour.
    bool attach(const sf::Window& window, int width, int height, const char*& why);
    bool isAttached() const;
    // Lets go of the window and what was made for it.
    void release();

    // Putting a frame, in four steps. First: false when the server refused
    // (the window gone), and nothing more is put; `whole` says the window
    // was exposed and wants the whole picture.
    bool beginPut(bool& whole);
    // What of the picture must be staged for this frame, given what changed
    // in it since the last: the image the server reads from now may be a
    // frame or two behind.
    const std::vector<FrameDamage::Run>& runsToStage(const std::vector<FrameDamage::Run>& changed);
    // The picture changed without being staged: each image is staged whole
    // next time.
    void forgetStaged();
    // Copies a run of the picture into that image; runs that share no pixel
    // may be staged on different threads at once.
    void stage(const PixelImage& picture, const FrameDamage::Run& run);
    // Puts those runs of the image into the window.
    void send(const std::vector<FrameDamage::Run>& runs);
    // What OpenGL drew into the window (a swap) reaches the server before
    // what is put next: it goes on SFML's connection, which may still hold
    // it. With the window's context active.
    static void waitForOpenGL();
    // The window's pixels as RGBA rows from the top, as the server holds
    // them; empty when not attached. For tests and screenshots of the window.
    std::vector<std::uint8_t> readBack() const;

private:
    struct Image;
    struct Connection;
    // The run inside the picture; false when nothing is left.
    bool within(FrameDamage::Run& run) const;

    Connection* x;
};

} // namespace tq::platform
