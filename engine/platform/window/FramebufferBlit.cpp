/*
 * Loads the OpenGL entry points once through SFML's context, keeps one framebuffer object with the
 * picture's texture attached, writes changed rectangles into that texture and blits rectangles of
 * it to the window. attach() comes first, since it sets the function table, texture name and
 * framebuffer name the other methods work from. Within a frame upload() goes before copy(), which
 * reads what the texture holds by then. Bindings and unpacking state shared with SFML are read
 * before they are changed and put back afterwards.
 */
#include "engine/platform/window/FramebufferBlit.h"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

#include <cstddef>
#include <string>

namespace tq::platform {

namespace {

// From OpenGL 3 and ARB_framebuffer_object; SFML's headers stop at 1.1.
constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum READ_FRAMEBUFFER_BINDING = 0x8CAA;
constexpr GLenum DRAW_FRAMEBUFFER_BINDING = 0x8CA6;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum UNPACK_ROW_LENGTH = 0x0CF2;

template <typename F> F lookUp(const char* name) {
    return reinterpret_cast<F>(sf::Context::getFunction(name));
}

} // namespace

struct FramebufferBlit::Functions {
    void (*genFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum) = nullptr;
    void (*blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                            GLenum) = nullptr;
    void (*getIntegerv)(GLenum, GLint*) = nullptr;
    void (*bindTexture)(GLenum, GLuint) = nullptr;
    void (*pixelStorei)(GLenum, GLint) = nullptr;
    void (*texSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                          const void*) = nullptr;

    // One missing name fails the whole table, so the methods using it need to test only gl, not
    // each pointer.
    bool lookUpAll() {
        genFramebuffers = lookUp<decltype(genFramebuffers)>("glGenFramebuffers");
        deleteFramebuffers = lookUp<decltype(deleteFramebuffers)>("glDeleteFramebuffers");
        bindFramebuffer = lookUp<decltype(bindFramebuffer)>("glBindFramebuffer");
        framebufferTexture2D = lookUp<decltype(framebufferTexture2D)>("glFramebufferTexture2D");
        checkFramebufferStatus =
            lookUp<decltype(checkFramebufferStatus)>("glCheckFramebufferStatus");
        blitFramebuffer = lookUp<decltype(blitFramebuffer)>("glBlitFramebuffer");
        getIntegerv = lookUp<decltype(getIntegerv)>("glGetIntegerv");
        bindTexture = lookUp<decltype(bindTexture)>("glBindTexture");
        pixelStorei = lookUp<decltype(pixelStorei)>("glPixelStorei");
        texSubImage2D = lookUp<decltype(texSubImage2D)>("glTexSubImage2D");
        return bindTexture != nullptr && pixelStorei != nullptr && texSubImage2D != nullptr &&
               genFramebuffers != nullptr && deleteFramebuffers != nullptr &&
               bindFramebuffer != nullptr && framebufferTexture2D != nullptr &&
               checkFramebufferStatus != nullptr && blitFramebuffer != nullptr &&
               getIntegerv != nullptr;
    }
};

FramebufferBlit::FramebufferBlit() : gl(nullptr), framebuffer(0), texture(0) {}

// Makes no OpenGL call, as the context may be gone by now; the framebuffer object is left to
// release() while its context is active.
FramebufferBlit::~FramebufferBlit() { delete gl; }

// May be called again for a new texture: the table and the framebuffer object are reused and only
// the attachment changes. The texture is not owned, so it must outlive the uploads and copies that
// follow.
bool FramebufferBlit::attach(const sf::Texture& picture, const char*& why) {
    texture = picture.getNativeHandle();
    if (gl == nullptr) {
        gl = new Functions();
        if (!gl->lookUpAll()) {
            // Back to null, so that the next attach() looks the functions up again and upload()
            // and copy() do nothing meanwhile.
            delete gl;
            gl = nullptr;
            why = "the OpenGL driver has no glBlitFramebuffer";
            return false;
        }
    }
    if (framebuffer == 0) {
        GLuint name = 0;
        gl->genFramebuffers(1, &name);
        framebuffer = name;
    }
    if (framebuffer == 0) {
        why = "no framebuffer object could be made";
        return false;
    }
    GLint before = 0;
    gl->getIntegerv(READ_FRAMEBUFFER_BINDING, &before);
    gl->bindFramebuffer(READ_FRAMEBUFFER, framebuffer);
    gl->framebufferTexture2D(READ_FRAMEBUFFER, COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             static_cast<GLuint>(texture), 0);
    // The status is that of the bound framebuffer, so it is asked before the old binding returns;
    // the binding is restored before the result is tested, so that a failure leaves it intact too.
    const bool complete = gl->checkFramebufferStatus(READ_FRAMEBUFFER) == FRAMEBUFFER_COMPLETE;
    gl->bindFramebuffer(READ_FRAMEBUFFER, static_cast<GLuint>(before));
    if (!complete) {
        why = "the framebuffer object holding the picture is incomplete";
        return false;
    }
    return true;
}

void FramebufferBlit::release() {
    if (gl != nullptr && framebuffer != 0) {
        const GLuint name = framebuffer;
        gl->deleteFramebuffers(1, &name);
    }
    framebuffer = 0;
}

// Another context may use the same number for an object of its own, which a delete call would hit.
void FramebufferBlit::abandon() { framebuffer = 0; }

bool FramebufferBlit::driverIsSoftware() {
    const auto getString = lookUp<const GLubyte* (*)(GLenum)>("glGetString");
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    // No name comes back without a current context; the driver then counts as not software.
    if (name == nullptr) {
        return false;
    }
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (renderer.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void FramebufferBlit::upload(const std::uint8_t* pixels, int width,
                             const std::vector<FrameDamage::Run>& runs) const {
    if (gl == nullptr || texture == 0 || runs.empty()) {
        return;
    }
    GLint bound = 0;
    GLint rowLength = 0;
    GLint alignment = 0;
    gl->getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl->getIntegerv(UNPACK_ROW_LENGTH, &rowLength);
    gl->getIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    gl->bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // Without the row length OpenGL would take a run's rows as packed together and read on into
    // the pixels beside the run; with it each row starts a whole picture row after the last.
    gl->pixelStorei(UNPACK_ROW_LENGTH, width);
    gl->pixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (const FrameDamage::Run& r : runs) {
        if (r.width <= 0 || r.height <= 0) {
            continue;
        }
        // Byte offset of the run's first pixel: in a picture 100 wide, a run at left 10, top 2
        // starts at (2 * 100 + 10) * 4 = 840.
        const std::size_t first =
            (static_cast<std::size_t>(r.top) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(r.left)) *
            4;
        gl->texSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.width, r.height, GL_RGBA,
                          GL_UNSIGNED_BYTE, pixels + first);
    }
    gl->pixelStorei(UNPACK_ROW_LENGTH, rowLength);
    gl->pixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gl->bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void FramebufferBlit::copy(const std::vector<FrameDamage::Run>& runs, int height) const {
    if (gl == nullptr || framebuffer == 0 || runs.empty()) {
        return;
    }
    GLint read = 0;
    GLint draw = 0;
    gl->getIntegerv(READ_FRAMEBUFFER_BINDING, &read);
    gl->getIntegerv(DRAW_FRAMEBUFFER_BINDING, &draw);
    gl->bindFramebuffer(READ_FRAMEBUFFER, framebuffer);
    gl->bindFramebuffer(DRAW_FRAMEBUFFER, 0);
    // With height 100, a run at top 10 that is 20 tall is read from rows 10 to 30 and written from
    // 90 to 70; the descending range is what mirrors it. Both sides have the same size, so nearest
    // filtering copies pixels one to one.
    for (const FrameDamage::Run& r : runs) {
        // The texture's rows run from the picture's top; the back buffer's
        // from the window's bottom: the copy turns them over.
        gl->blitFramebuffer(r.left, r.top, r.left + r.width, r.top + r.height, r.left,
                            height - r.top, r.left + r.width, height - r.top - r.height,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl->bindFramebuffer(READ_FRAMEBUFFER, static_cast<GLuint>(read));
    gl->bindFramebuffer(DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

} // namespace tq::platform
