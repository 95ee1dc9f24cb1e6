#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/window/FrameDamage.h"

namespace sf {
class Texture;
} // namespace sf

namespace tq::platform {

// Copies rectangles of a texture into the window's back buffer with
// glBlitFramebuffer, through a framebuffer object holding the texture: a
// copy, with none of the per-pixel sampling that drawing the texture as a
// quad costs a software driver. The entry points come from SFML's context
// (OpenGL 3 or ARB_framebuffer_object). A framebuffer object belongs to the
// context it was made in: each call needs the window's context active.
class FramebufferBlit {
public:
    FramebufferBlit();
    ~FramebufferBlit();
    FramebufferBlit(const FramebufferBlit&) = delete;
    FramebufferBlit& operator=(const FramebufferBlit&) = delete;

    // Makes the framebuffer object and shows it the texture; false, with
    // the reason in `why`, when the driver lacks the entry points or the
    // texture cannot be read through one.
    bool attach(const sf::Texture& texture, const char*& why);
    // Deletes the framebuffer object, with its context active.
    void release();
    // The context that held the framebuffer object is gone: its name is
    // dropped without a call.
    void abandon();

    // True when the current context's driver draws on the CPU (Mesa's
    // llvmpipe and softpipe): its swap copies the whole window each frame.
    static bool driverIsSoftware();

    // Puts the runs of a picture `width` pixels wide (RGBA rows from the
    // top, at `pixels`) into the same places of the attached texture, its
    // rows from the top too: glTexSubImage2D reading the picture's rows in
    // place, with none of the flushes sf::Texture::update adds. The texture
    // binding and unpacking state are left as they were.
    void upload(const std::uint8_t* pixels, int width,
                const std::vector<FrameDamage::Run>& runs) const;
    // Copies the runs (picture pixels, rows from the top, as the texture's
    // rows are) to the same places of a back buffer `height` pixels tall.
    // Framebuffer bindings are left as they were.
    void copy(const std::vector<FrameDamage::Run>& runs, int height) const;

private:
    struct Functions;
    Functions* gl;
    unsigned framebuffer;
    unsigned texture;
};

} // namespace tq::platform
