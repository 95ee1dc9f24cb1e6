#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/window/FrameDamage.h"

namespace sf {
class Window;
} // namespace sf

namespace tq::platform {

// Puts rectangles of a picture straight into an X window, through a shared
// memory image (MIT-SHM) where the server offers one and a plain image
// otherwise. With a software OpenGL driver this is the cheapest way to the
// screen: the driver's swap copies the whole window each frame, where this
// copies only what changed, and there is no texture to upload or blit.
//
// Its own connection to the server, so that SFML's event queue is left
// alone: on it the window's exposes are asked for, and answered by putting
// the whole picture again at the next put().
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

    // Puts the runs of `picture` (the attached size) into the same places of
    // the window, and the whole picture instead when the window was exposed
    // since the last put. False when the server refused (the window gone):
    // nothing more is put.
    bool put(const PixelImage& picture, const std::vector<FrameDamage::Run>& runs);

    // put() in three steps, for staging on several threads. First: false
    // when the server refused; `whole` says the window was exposed and
    // wants the whole picture.
    bool beginPut(bool& whole);
    // What OpenGL drew into the window (a swap) reaches the server before
    // what is put next: it goes on SFML's connection, which may still hold
    // it. With the window's context active.
    void waitForOpenGL();
    // Copies a run of the picture into the image the server reads; runs
    // that share no pixel may be staged on different threads at once.
    void stage(const PixelImage& picture, const FrameDamage::Run& run);
    // Sends the staged runs to the window.
    void send(const std::vector<FrameDamage::Run>& runs);
    // The window's pixels as RGBA rows from the top, as the server holds
    // them; empty when not attached. For tests and screenshots of the window.
    std::vector<std::uint8_t> readBack() const;

private:
    struct Connection;
    // True when the window was exposed since the last call.
    bool takeExposes();
    // The run inside the picture; false when nothing is left.
    bool within(FrameDamage::Run& run) const;

    Connection* x;
};

} // namespace tq::platform
