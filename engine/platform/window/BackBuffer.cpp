/*
 * Resolves GL and GLX functions by name at each use and calls them on the current drawable,
 * keeping no state between calls. The age query gives up with 0, and the pixel read and the
 * texture copy with false, as soon as a function they need cannot be found. Callers count rows
 * from the top of the window while OpenGL counts them from the bottom, so both pixel paths convert
 * with the window's height.
 */
#include "engine/platform/window/BackBuffer.h"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

#include <cstring>

namespace tq::platform {

namespace {

// From GLX_EXT_buffer_age and GLX 1.3; the headers are not needed for two numbers.
constexpr int BACK_BUFFER_AGE = 0x20F4;
constexpr int SCREEN = 0x800C;

using GetCurrentDisplay = void* (*)();
using GetCurrentDrawable = unsigned long (*)();
using GetCurrentContext = void* (*)();
using QueryContext = int (*)(void*, void*, int, int*);
using QueryExtensionsString = const char* (*)(void*, int);
using QueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);
using GetIntegerv = void (*)(GLenum, GLint*);
using BindTexture = void (*)(GLenum, GLuint);
using CopyTexSubImage2D = void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei);
using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using PixelStorei = void (*)(GLenum, GLint);

// The result is null when the name cannot be resolved, so callers test every pointer before the
// first call through any of them.
template <typename F> F lookUp(const char* name) {
    return reinterpret_cast<F>(sf::Context::getFunction(name));
}

// True when the space-separated list holds the name.
bool listed(const char* list, const char* name) {
    // Lengths are compared as well as characters, so a longer extension name that merely begins
    // with this one does not match.
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at != nullptr && *at != '\0';) {
        const char* end = std::strchr(at, ' ');
        const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (n == length && std::strncmp(at, name, n) == 0) {
            return true;
        }
        // Steps past the space, or ends the loop after the last name. Two spaces in a row give a
        // word of length 0, which matches no real name.
        at = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

} // namespace

int BackBuffer::age() {
    const auto display = lookUp<GetCurrentDisplay>("glXGetCurrentDisplay");
    const auto drawable = lookUp<GetCurrentDrawable>("glXGetCurrentDrawable");
    const auto context = lookUp<GetCurrentContext>("glXGetCurrentContext");
    const auto queryContext = lookUp<QueryContext>("glXQueryContext");
    const auto extensions = lookUp<QueryExtensionsString>("glXQueryExtensionsString");
    const auto query = lookUp<QueryDrawable>("glXQueryDrawable");
    if (display == nullptr || drawable == nullptr || context == nullptr ||
        queryContext == nullptr || extensions == nullptr || query == nullptr) {
        return 0;
    }
    // These are null or 0 when no GLX context is current on this thread, and the queries below
    // need all three.
    void* dpy = display();
    const unsigned long surface = drawable();
    void* ctx = context();
    if (dpy == nullptr || surface == 0 || ctx == nullptr) {
        return 0;
    }
    // Asking a server without the extension is an X error, fatal by default.
    int screen = 0;
    // Extensions are listed per screen, so the context's screen is found first. glXQueryContext
    // returns 0 on success, and the list is fetched only then.
    if (queryContext(dpy, ctx, SCREEN, &screen) != 0 ||
        !listed(extensions(dpy, screen), "GLX_EXT_buffer_age")) {
        return 0;
    }
    unsigned int answer = 0;
    query(dpy, surface, BACK_BUFFER_AGE, &answer);
    // An answer above 1000 counts as unknown, which also keeps the cast to int in range.
    return answer > 1000u ? 0 : static_cast<int>(answer);
}

bool BackBuffer::read(int left, int top, int width, int height, int windowHeight,
                      std::vector<std::uint8_t>& rgba) {
    const auto readPixels = lookUp<ReadPixels>("glReadPixels");
    const auto pixelStore = lookUp<PixelStorei>("glPixelStorei");
    if (readPixels == nullptr || pixelStore == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Rows are packed without padding, matching the buffer's size of width * 4 bytes per row.
    pixelStore(GL_PACK_ALIGNMENT, 1);
    // The rectangle's lower edge becomes its OpenGL y: in a window 480 tall, top 10 and height 20
    // give 480 - 10 - 20 = 450.
    readPixels(left, windowHeight - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
               bottomUp.data());
    rgba.resize(bottomUp.size());
    // Turns the rows over: with height 20, output row 0 comes from row 19 of what was read.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
    return true;
}

bool BackBuffer::copyRuns(const std::vector<FrameDamage::Run>& runs, const sf::Texture& texture,
                          int windowHeight) {
    const auto getIntegerv = lookUp<GetIntegerv>("glGetIntegerv");
    const auto bindTexture = lookUp<BindTexture>("glBindTexture");
    const auto copy = lookUp<CopyTexSubImage2D>("glCopyTexSubImage2D");
    if (getIntegerv == nullptr || bindTexture == nullptr || copy == nullptr) {
        return false;
    }
    GLint bound = 0;
    getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.getNativeHandle()));
    for (const FrameDamage::Run& run : runs) {
        // The same flipped y serves as source and destination, so each run keeps its place and the
        // texture stays bottom up.
        const int y = windowHeight - run.top - run.height;
        copy(GL_TEXTURE_2D, 0, run.left, y, run.left, y, run.width, run.height);
    }
    // SFML remembers which texture it bound last.
    bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return true;
}

} // namespace tq::platform
