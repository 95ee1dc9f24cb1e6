#include "engine/platform/window/X11Present.h"

#include <SFML/Window/Context.hpp>
#include <SFML/Window/Window.hpp>

// SFML before Xlib, whose macros (Status, None) would rewrite SFML's names.
#include "engine/platform/sfml/SfmlSeam.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tq::platform {

namespace {

// Xlib's default error handler ends the program; the errors of this
// connection (a window gone, shared memory refused) are noted instead.
Display* guarded = nullptr;
bool errorSeen = false;
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

int noteError(Display* display, XErrorEvent* event) {
    if (display == guarded) {
        errorSeen = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, event) : 0;
}

// Holds the handler for the calls of one scope on `display`.
class ErrorGuard {
public:
    explicit ErrorGuard(Display* display) {
        guarded = display;
        errorSeen = false;
        previousHandler = XSetErrorHandler(noteError);
    }
    ~ErrorGuard() {
        XSetErrorHandler(previousHandler);
        guarded = nullptr;
    }
    ErrorGuard(const ErrorGuard&) = delete;
    ErrorGuard& operator=(const ErrorGuard&) = delete;
};

// RGBA to the server's 32-bit words, low byte first: blue, green, red.
void toBlueFirst(const std::uint8_t* from, std::uint8_t* to, int count) {
    int i = 0;
#ifdef __SSE2__
    const __m128i green = _mm_set1_epi32(0xff00);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i low = _mm_set1_epi32(0xff);
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128i out =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), red), _mm_or_si128(blue, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * i), out);
    }
#endif
    for (; i < count; ++i) {
        to[4 * i] = from[4 * i + 2];
        to[4 * i + 1] = from[4 * i + 1];
        to[4 * i + 2] = from[4 * i];
        to[4 * i + 3] = 255;
    }
}

// The same for a server that takes the high byte first.
void toAlphaFirst(const std::uint8_t* from, std::uint8_t* to, int count) {
    for (int i = 0; i < count; ++i) {
        to[4 * i] = 255;
        to[4 * i + 1] = from[4 * i];
        to[4 * i + 2] = from[4 * i + 1];
        to[4 * i + 3] = from[4 * i + 2];
    }
}

} // namespace

struct X11Present::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    // The server may still be reading the shared image.
    bool putPending = false;
    bool exposed = false;
    int width = 0;
    int height = 0;

    void freeImage() {
        if (image == nullptr) {
            return;
        }
        if (shared) {
            XShmDetach(display, &shm);
            XSync(display, False);
            image->data = nullptr;
            XDestroyImage(image);
            shmdt(shm.shmaddr);
        } else {
            XDestroyImage(image);
        }
        image = nullptr;
        shared = false;
    }

    // A shared image where the server takes one; false leaves nothing made.
    bool makeSharedImage(Visual* visual, int depth) {
        if (XShmQueryExtension(display) == False) {
            return false;
        }
        image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                &shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) {
            return false;
        }
        const std::size_t bytes =
            static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
        shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shm.shmid < 0) {
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(shm.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        image->data = shm.shmaddr;
        shm.readOnly = False;
        bool attached = false;
        {
            ErrorGuard guard(display);
            attached = XShmAttach(display, &shm) != False;
            XSync(display, False);
            attached = attached && !errorSeen;
        }
        // Gone with the last detach; nothing is left behind if this process dies.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (!attached) {
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
            shmdt(shm.shmaddr);
            return false;
        }
        shared = true;
        return true;
    }

    bool makePlainImage(Visual* visual, int depth) {
        XImage* made =
            XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (made == nullptr) {
            return false;
        }
        const std::size_t bytes =
            static_cast<std::size_t>(made->bytes_per_line) * static_cast<std::size_t>(height);
        // XDestroyImage frees the data with free().
        made->data = static_cast<char*>(std::calloc(bytes, 1));
        if (made->data == nullptr) {
            XDestroyImage(made);
            return false;
        }
        image = made;
        shared = false;
        return true;
    }
};

X11Present::X11Present() : x(nullptr) {}

X11Present::~X11Present() { release(); }

bool X11Present::isAttached() const { return x != nullptr && x->image != nullptr; }

bool X11Present::attach(const sf::Window& window, int width, int height, const char*& why) {
    release();
    if (width <= 0 || height <= 0) {
        why = "the window has no pixels";
        return false;
    }
    x = new Connection();
    x->display = XOpenDisplay(nullptr);
    if (x->display == nullptr) {
        why = "the X display cannot be reached";
        release();
        return false;
    }
    x->window = static_cast<Window>(nativeHandle(window));
    x->width = width;
    x->height = height;
    XWindowAttributes attributes{};
    bool described = false;
    {
        ErrorGuard guard(x->display);
        described = XGetWindowAttributes(x->display, x->window, &attributes) != 0 && !errorSeen;
    }
    Visual* visual = attributes.visual;
    // Pixels are written as 8-bit red, green and blue in a 32-bit word.
    if (!described || visual == nullptr || visual->c_class != TrueColor ||
        (attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
        why = "the window's pixels are not 24-bit true colour";
        release();
        return false;
    }
    if (!x->makeSharedImage(visual, attributes.depth) &&
        !x->makePlainImage(visual, attributes.depth)) {
        why = "no image of the window's size";
        release();
        return false;
    }
    if (x->image->bits_per_pixel != 32) {
        why = "the window's pixels are not 32 bits";
        release();
        return false;
    }
    XGCValues values{};
    values.graphics_exposures = False;
    x->gc = XCreateGC(x->display, x->window, GCGraphicsExposures, &values);
    // Another client's mask on the window: SFML's own stays as it is.
    XSelectInput(x->display, x->window, ExposureMask);
    XFlush(x->display);
    return true;
}

void X11Present::release() {
    if (x == nullptr) {
        return;
    }
    if (x->display != nullptr) {
        ErrorGuard guard(x->display);
        x->freeImage();
        if (x->gc != nullptr) {
            XFreeGC(x->display, x->gc);
        }
        XCloseDisplay(x->display);
    }
    delete x;
    x = nullptr;
}

bool X11Present::takeExposes() {
    XEvent event;
    bool exposed = false;
    while (XCheckTypedWindowEvent(x->display, x->window, Expose, &event) != False) {
        exposed = true;
    }
    return exposed;
}

bool X11Present::within(FrameDamage::Run& run) const {
    const int left = std::max(0, run.left);
    const int top = std::max(0, run.top);
    const int right = std::min(x->width, run.left + run.width);
    const int bottom = std::min(x->height, run.top + run.height);
    run = FrameDamage::Run{left, top, right - left, bottom - top};
    return right > left && bottom > top;
}

void X11Present::stage(const PixelImage& picture, const FrameDamage::Run& part) {
    FrameDamage::Run run = part;
    if (!isAttached() || !within(run)) {
        return;
    }
    const bool lowFirst = x->image->byte_order == LSBFirst;
    for (int y = run.top; y < run.top + run.height; ++y) {
        const std::uint8_t* from = picture.at(run.left, y);
        std::uint8_t* to =
            reinterpret_cast<std::uint8_t*>(x->image->data) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(x->image->bytes_per_line) +
            static_cast<std::size_t>(run.left) * 4;
        if (lowFirst) {
            toBlueFirst(from, to, run.width);
        } else {
            toAlphaFirst(from, to, run.width);
        }
    }
}

void X11Present::send(const std::vector<FrameDamage::Run>& runs) {
    if (!isAttached()) {
        return;
    }
    ErrorGuard guard(x->display);
    for (const FrameDamage::Run& part : runs) {
        FrameDamage::Run run = part;
        if (!within(run)) {
            continue;
        }
        const auto w = static_cast<unsigned>(run.width);
        const auto h = static_cast<unsigned>(run.height);
        if (x->shared) {
            XShmPutImage(x->display, x->window, x->gc, x->image, run.left, run.top, run.left,
                         run.top, w, h, False);
        } else {
            XPutImage(x->display, x->window, x->gc, x->image, run.left, run.top, run.left, run.top,
                      w, h);
        }
        x->putPending = true;
    }
    XFlush(x->display);
}

void X11Present::waitForOpenGL() {
    using CurrentDisplay = Display* (*)();
    const auto current =
        reinterpret_cast<CurrentDisplay>(sf::Context::getFunction("glXGetCurrentDisplay"));
    Display* gl = current != nullptr ? current() : nullptr;
    if (gl != nullptr) {
        XSync(gl, False);
    }
}

bool X11Present::beginPut(bool& whole) {
    whole = false;
    if (!isAttached()) {
        return false;
    }
    ErrorGuard guard(x->display);
    if (x->putPending) {
        // The shared image is written again only once the server has read it.
        XSync(x->display, False);
        x->putPending = false;
    }
    if (errorSeen) {
        return false;
    }
    whole = takeExposes();
    return true;
}

bool X11Present::put(const PixelImage& picture, const std::vector<FrameDamage::Run>& runs) {
    bool whole = false;
    if (picture.getWidth() != (x != nullptr ? x->width : -1) || picture.getHeight() != x->height ||
        !beginPut(whole)) {
        return false;
    }
    const std::vector<FrameDamage::Run> all{FrameDamage::Run{0, 0, x->width, x->height}};
    const std::vector<FrameDamage::Run>& toPut = whole ? all : runs;
    for (const FrameDamage::Run& run : toPut) {
        stage(picture, run);
    }
    send(toPut);
    return true;
}

std::vector<std::uint8_t> X11Present::readBack() const {
    std::vector<std::uint8_t> rgba;
    if (!isAttached()) {
        return rgba;
    }
    ErrorGuard guard(x->display);
    XSync(x->display, False);
    XImage* shown = XGetImage(x->display, x->window, 0, 0, static_cast<unsigned>(x->width),
                              static_cast<unsigned>(x->height), AllPlanes, ZPixmap);
    if (shown == nullptr) {
        return rgba;
    }
    rgba.resize(static_cast<std::size_t>(x->width) * static_cast<std::size_t>(x->height) * 4);
    std::size_t at = 0;
    for (int y = 0; y < x->height; ++y) {
        for (int px = 0; px < x->width; ++px) {
            const unsigned long pixel = XGetPixel(shown, px, y);
            rgba[at++] = static_cast<std::uint8_t>((pixel >> 16) & 0xff);
            rgba[at++] = static_cast<std::uint8_t>((pixel >> 8) & 0xff);
            rgba[at++] = static_cast<std::uint8_t>(pixel & 0xff);
            rgba[at++] = 255;
        }
    }
    XDestroyImage(shown);
    return rgba;
}

} // namespace tq::platform
