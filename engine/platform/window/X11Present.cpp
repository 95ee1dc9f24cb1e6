/*
 * Copies a finished RGBA picture straight into an X window, over a display connection of its own.
 * attach() checks the window's pixel format and makes one or two images to send from. A frame then
 * goes through beginPut(), which picks the image to write, runsToStage(), which says where that
 * image lags behind the picture, stage() for each of those runs, and send(). Each image keeps its
 * own list of stale regions, because two images taking turns miss each other's changes. On systems
 * other than Linux and FreeBSD attach() refuses and nothing is drawn.
 */
#include "engine/platform/window/X11Present.h"

#if defined(__linux__) || defined(__FreeBSD__)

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
// X errors arrive some time after the request that caused them, so this flag is conclusive only
// after a round trip to the server, such as XSync.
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
    // Guards must not nest: there is one set of globals, and an inner guard would save noteError
    // as its own previous handler and clear the outer guard's flag.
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
    // Each pixel loads as a word with red lowest. Bytes 10 20 30 40 (hex) load as 0x40302010; red
    // moves up 16 bits, blue moves down 16, green stays and alpha is forced to ff, giving
    // 0xff102030, which is stored as 30 20 10 ff.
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
    // Takes the pixels left over from the groups of four, such as the last two of ten, or all of
    // them without SSE2.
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

// One picture the server reads from. Two take turns where they are shared
// memory, so that one is written while the server may still read the other.
struct X11Present::Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    // Puts of this image the server has not said it finished reading.
    int unread = 0;
    // Holds nothing of the picture yet: staged whole.
    bool blank = true;
    // Where it is behind the picture.
    std::vector<FrameDamage::Run> behind;
};

// What one attach() sets up. The images are made for exactly width by height pixels, and runs are
// clipped to that size before they are staged or sent.
struct X11Present::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Image images[2];
    // How many of the images are usable; isAttached() is false while it is 0.
    int count = 0;
    int current = 0;
    // The extension's event numbers are handed out by the server at run time, so this is looked up
    // in makeImages(). It stays 0 with a plain image, a type no event has.
    int completion = 0;
    bool exposed = false;
    int width = 0;
    int height = 0;
    std::vector<FrameDamage::Run> toStage;

    void freeImage(Image& i) {
        if (i.image == nullptr) {
            return;
        }
        if (i.shared) {
            XShmDetach(display, &i.shm);
            // The server has let go of the segment once this returns; only then is the memory
            // unmapped here.
            XSync(display, False);
            i.image->data = nullptr;
            XDestroyImage(i.image);
            shmdt(i.shm.shmaddr);
        } else {
            XDestroyImage(i.image);
        }
        // Back to an empty image, so freeing it a second time does nothing.
        i = Image();
    }

    // A shared image where the server takes one; false leaves nothing made.
    bool makeSharedImage(Image& i, Visual* visual, int depth) {
        XImage* made =
            XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &i.shm,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (made == nullptr) {
            return false;
        }
        // The row length is known only once the image exists, so the segment is sized after it.
        // Rows of 800 pixels at 4 bytes each, 600 of them, take 1,920,000 bytes.
        const std::size_t bytes =
            static_cast<std::size_t>(made->bytes_per_line) * static_cast<std::size_t>(height);
        i.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (i.shm.shmid < 0) {
            XDestroyImage(made);
            return false;
        }
        i.shm.shmaddr = static_cast<char*>(shmat(i.shm.shmid, nullptr, 0));
        if (i.shm.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(i.shm.shmid, IPC_RMID, nullptr);
            XDestroyImage(made);
            return false;
        }
        made->data = i.shm.shmaddr;
        i.shm.readOnly = False;
        bool attached = false;
        {
            ErrorGuard guard(display);
            attached = XShmAttach(display, &i.shm) != False;
            // XShmAttach only queues the request. The round trip brings in a refusal while the
            // guard still holds the handler and before errorSeen is read.
            XSync(display, False);
            attached = attached && !errorSeen;
        }
        // Gone with the last detach; nothing is left behind if this process dies.
        shmctl(i.shm.shmid, IPC_RMID, nullptr);
        if (!attached) {
            made->data = nullptr;
            XDestroyImage(made);
            shmdt(i.shm.shmaddr);
            return false;
        }
        i.image = made;
        i.shared = true;
        return true;
    }

    bool makePlainImage(Image& i, Visual* visual, int depth) {
        XImage* made =
            XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                         static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (made == nullptr) {
            return false;
        }
        // The 0 passed as the row length above lets Xlib work it out, padded to 32 bits, so the
        // size is taken from the image and not from the width.
        const std::size_t bytes =
            static_cast<std::size_t>(made->bytes_per_line) * static_cast<std::size_t>(height);
        // XDestroyImage frees the data with free().
        made->data = static_cast<char*>(std::calloc(bytes, 1));
        if (made->data == nullptr) {
            XDestroyImage(made);
            return false;
        }
        i.image = made;
        return true;
    }

    // Two shared images, or one plain one (a server far away, or without
    // the extension): XPutImage copies it before returning.
    bool makeImages(Visual* visual, int depth) {
        if (XShmQueryExtension(display) != False && makeSharedImage(images[0], visual, depth)) {
            // One shared image is enough to go on with if the second is refused; beginPut() then
            // waits for the server to finish reading it before each new frame.
            count = makeSharedImage(images[1], visual, depth) ? 2 : 1;
            completion = XShmGetEventBase(display) + ShmCompletion;
            return true;
        }
        count = makePlainImage(images[0], visual, depth) ? 1 : 0;
        return count > 0;
    }

    // Takes what the server has sent: finished puts and exposes.
    void takeEvents() {
        // XPending does not wait for events, so this loop ends as soon as nothing more has
        // arrived.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose) {
                exposed = true;
            } else if (event.type == completion) {
                const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
                for (Image& i : images) {
                    // Completions name the segment, which tells the two images apart. The test for
                    // unread above zero keeps the count from going negative.
                    if (i.shared && i.shm.shmseg == done.shmseg && i.unread > 0) {
                        --i.unread;
                    }
                }
            }
        }
    }
};

X11Present::X11Present() : x(nullptr) {}

X11Present::~X11Present() { release(); }

bool X11Present::isAttached() const { return x != nullptr && x->count > 0; }

// Replaces an earlier attachment. On failure it sets why, releases whatever was made so far and
// leaves isAttached() false; on success why is untouched.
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
    if (!x->makeImages(visual, attributes.depth)) {
        why = "no image of the window's size";
        release();
        return false;
    }
    // Depth 24 does not settle the storage size: a server may pack such pixels into 3 bytes, while
    // stage() writes 4 for each.
    if (x->images[0].image->bits_per_pixel != 32) {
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

// Also called from attach() at each point where it fails, so the display, the images and the
// graphics context may each still be missing.
void X11Present::release() {
    if (x == nullptr) {
        return;
    }
    if (x->display != nullptr) {
        // The guard lasts past XCloseDisplay, so errors that come in while the connection closes
        // still reach noteError.
        ErrorGuard guard(x->display);
        for (Image& i : x->images) {
            x->freeImage(i);
        }
        if (x->gc != nullptr) {
            XFreeGC(x->display, x->gc);
        }
        XCloseDisplay(x->display);
    }
    delete x;
    x = nullptr;
}

// Clips the run to the window in place, and returns false when nothing is left of it. In a window
// 100 wide, a run from -5 with width 20 becomes one from 0 with width 15.
bool X11Present::within(FrameDamage::Run& run) const {
    const int left = std::max(0, run.left);
    const int top = std::max(0, run.top);
    const int right = std::min(x->width, run.left + run.width);
    const int bottom = std::min(x->height, run.top + run.height);
    run = FrameDamage::Run{left, top, right - left, bottom - top};
    return right > left && bottom > top;
}

void X11Present::waitForOpenGL() {
    using CurrentDisplay = Display* (*)();
    const auto current =
        reinterpret_cast<CurrentDisplay>(sf::Context::getFunction("glXGetCurrentDisplay"));
    // The server keeps requests in order only within one connection. Syncing the connection OpenGL
    // draws through has its earlier requests processed before puts are sent on this one. With no
    // current context there is nothing to wait for.
    Display* gl = current != nullptr ? current() : nullptr;
    if (gl != nullptr) {
        XSync(gl, False);
    }
}

// Starts a frame, and must come before runsToStage(), stage() and send(), which all work on the
// image chosen here. A true whole means an expose has come in, so part of the window may have lost
// its contents.
bool X11Present::beginPut(bool& whole) {
    whole = false;
    if (!isAttached()) {
        return false;
    }
    ErrorGuard guard(x->display);
    // With two images the index goes 0, 1, 0; with one it stays 0. isAttached() has ruled out a
    // count of 0.
    x->current = (x->current + 1) % x->count;
    x->takeEvents();
    Image& next = x->images[x->current];
    if (next.unread > 0) {
        // Written again only once the server has read it: after a round
        // trip its completion is in.
        XSync(x->display, False);
        x->takeEvents();
        // A put that ended in an error sends no completion, so the count is cleared here instead
        // of being left to run down.
        next.unread = 0;
    }
    // send() does not wait for the server, so errors from the previous frame's puts show up here,
    // once the connection has been read. An expose noted meanwhile stays set for the next call.
    if (errorSeen) {
        return false;
    }
    whole = x->exposed;
    x->exposed = false;
    return true;
}

// Adds this frame's changes to every image's backlog, then hands over the backlog of the current
// one. If image 1 was staged with change A and the next frame brings change B to image 0, the
// result is A and B, while image 1 now lacks B. The current image is marked up to date at once, so
// the caller must stage every run returned, and call this once a frame. The reference holds until
// the next call.
const std::vector<FrameDamage::Run>&
X11Present::runsToStage(const std::vector<FrameDamage::Run>& changed) {
    x->toStage.clear();
    if (!isAttached()) {
        return x->toStage;
    }
    // Only a single run that covers the window counts; several that cover it together are added to
    // the backlog one by one.
    const bool all = std::any_of(changed.begin(), changed.end(), [&](const FrameDamage::Run& r) {
        return r.left <= 0 && r.top <= 0 && r.left + r.width >= x->width &&
               r.top + r.height >= x->height;
    });
    for (int k = 0; k < x->count; ++k) {
        Image& i = x->images[k];
        if (all) {
            // Nothing else need be said of an image wholly behind.
            i.blank = true;
            i.behind.clear();
        } else if (!i.blank) {
            i.behind.insert(i.behind.end(), changed.begin(), changed.end());
        }
    }
    Image& now = x->images[x->current];
    if (now.blank) {
        x->toStage.push_back(FrameDamage::Run{0, 0, x->width, x->height});
    } else {
        // Swapping hands the list over without copying and leaves the emptied one in its place, so
        // both keep their memory between frames.
        x->toStage.swap(now.behind);
    }
    now.behind.clear();
    now.blank = false;
    return x->toStage;
}

// Makes each image count as holding nothing, so the next runsToStage() for it asks for the whole
// window whatever changed.
void X11Present::forgetStaged() {
    if (x == nullptr) {
        return;
    }
    for (Image& i : x->images) {
        i.blank = true;
        i.behind.clear();
    }
}

// Converts one run of the picture into the current image and sends nothing. The run is clipped to
// the window and not to the picture, so the picture must cover the window's size.
void X11Present::stage(const PixelImage& picture, const FrameDamage::Run& part) {
    FrameDamage::Run run = part;
    if (!isAttached() || !within(run)) {
        return;
    }
    const XImage& image = *x->images[x->current].image;
    const bool lowFirst = image.byte_order == LSBFirst;
    for (int y = run.top; y < run.top + run.height; ++y) {
        const std::uint8_t* from = picture.at(run.left, y);
        // Rows are bytes_per_line apart, which may exceed 4 times the width. With 3200 bytes a
        // row, the pixel at column 5 of row 2 starts at byte 6420.
        std::uint8_t* to =
            reinterpret_cast<std::uint8_t*>(image.data) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytes_per_line) +
            static_cast<std::size_t>(run.left) * 4;
        if (lowFirst) {
            toBlueFirst(from, to, run.width);
        } else {
            toAlphaFirst(from, to, run.width);
        }
    }
}

// Copies each run from the image to the same place in the window. Once the runs from runsToStage()
// are staged the image holds the full picture, so these runs may be wider than the staged ones, up
// to the whole window after an expose.
void X11Present::send(const std::vector<FrameDamage::Run>& runs) {
    if (!isAttached()) {
        return;
    }
    ErrorGuard guard(x->display);
    Image& now = x->images[x->current];
    for (const FrameDamage::Run& part : runs) {
        FrameDamage::Run run = part;
        if (!within(run)) {
            continue;
        }
        const auto w = static_cast<unsigned>(run.width);
        const auto h = static_cast<unsigned>(run.height);
        if (now.shared) {
            // The server says when it has read the image.
            XShmPutImage(x->display, x->window, x->gc, now.image, run.left, run.top, run.left,
                         run.top, w, h, True);
            // Each put brings its own completion, so three runs in a frame leave three to wait
            // for.
            ++now.unread;
        } else {
            XPutImage(x->display, x->window, x->gc, now.image, run.left, run.top, run.left, run.top,
                      w, h);
        }
    }
    XFlush(x->display);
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
    // XGetImage fails when part of the window is off the screen or the window is not mapped. The
    // guard keeps that error from ending the program, and the result is empty.
    if (shown == nullptr) {
        return rgba;
    }
    rgba.resize(static_cast<std::size_t>(x->width) * static_cast<std::size_t>(x->height) * 4);
    std::size_t at = 0;
    for (int y = 0; y < x->height; ++y) {
        for (int px = 0; px < x->width; ++px) {
            // XGetPixel allows for the byte order, and attach() has checked the colour masks, so
            // 0x102030 gives 10 20 30 (hex) and then 255.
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

#else

// Other systems have no X window: composed frames go through OpenGL.
namespace tq::platform {

// No object of this type is made here: x stays null, which leaves the destructor nothing to free.
struct X11Present::Connection {};

X11Present::X11Present() : x(nullptr) {}
X11Present::~X11Present() = default;
bool X11Present::attach(const sf::Window&, int, int, const char*& why) {
    why = "the window is no X window";
    return false;
}
bool X11Present::isAttached() const { return false; }
void X11Present::release() {}
bool X11Present::beginPut(bool& whole) {
    whole = false;
    return false;
}
const std::vector<FrameDamage::Run>& X11Present::runsToStage(const std::vector<FrameDamage::Run>&) {
    // Static, because the caller is given a reference that must outlive the call.
    static const std::vector<FrameDamage::Run> none;
    return none;
}
void X11Present::forgetStaged() {}
void X11Present::stage(const PixelImage&, const FrameDamage::Run&) {}
void X11Present::send(const std::vector<FrameDamage::Run>&) {}
void X11Present::waitForOpenGL() {}
std::vector<std::uint8_t> X11Present::readBack() const { return {}; }

} // namespace tq::platform

#endif
