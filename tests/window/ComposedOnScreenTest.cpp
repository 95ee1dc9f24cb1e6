#include <cstdlib>
#include <string>

#include "engine/platform/window/WindowBackend.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "tests/window/WindowTest.h"

// Last: Xlib's macros (None, Bool, Status) would rewrite names above.
#include <X11/Xlib.h>

namespace tq::test {
namespace {

using Route = platform::CompositedPresent::Route;

// Composed frames put straight into the X window, read back from the X
// server.
class ComposedOnScreenTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        platform::WindowTestAccess::useComposedRoute(backend(), Route::X11);
        DisplayManager::getInstance().setComposited(true);
        DisplayManager::getInstance().swapBuffers();
    }
    void TearDown() override {
        if (platform::WindowBackend* b = platform::WindowTestAccess::backend()) {
            platform::WindowTestAccess::useComposedRoute(*b, Route::BY_DRIVER);
        }
        WindowTest::TearDown();
    }

    static platform::WindowBackend& backend() { return *platform::WindowTestAccess::backend(); }

    // Draws the frame, puts it into the window and reads it back, shown.
    Capture show(void (*frame)()) const {
        frame();
        Capture c;
        c.pixels = composedFrame(backend());
        EXPECT_TRUE(platform::WindowTestAccess::frameOnScreen(backend()));
        DisplayManager::getInstance().swapBuffers();
        return c;
    }

    static void someText() {
        DisplayManager& display = DisplayManager::getInstance();
        display.drawString(Vector(3, 2), "Composed straight into the window", YELLOW);
        display.drawCh(Vector(10, 5), '@', tq::Rgb{200, 60, 30}, tq::Rgb{0, 40, 90});
    }
};

// Another client draws over the window and the server reports the expose:
// the next frame, though nothing in it changed, puts the whole picture back.
TEST_F(ComposedOnScreenTest, AnExposedWindowGetsTheWholePictureAgain) {
    // Reaching into the window sends this frame the other way: the next is
    // the first composed.
    const auto id = static_cast<Window>(platform::nativeHandle(*window()));
    DisplayManager::getInstance().swapBuffers();
    const Capture first = show(someText);
    ASSERT_TRUE(first.lit(10 * 13 + 6, 5 * 32 + 16));

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    GC gc = XCreateGC(other, id, 0, nullptr);
    XSetForeground(other, gc, 0xff00ff);
    XFillRectangle(other, id, gc, 0, 0, 400, 200);
    XClearArea(other, id, 0, 0, 1, 1, True); // an expose, as a window manager causes
    XSync(other, False);
    XFreeGC(other, gc);
    XCloseDisplay(other);

    const Capture again = show(someText);
    EXPECT_TRUE(sameRgb(first, again)) << "the painted-over part stayed";
}

// A glyph between whole pixels is put on the nearest one, sharp: the same
// pixels as at that whole pixel.
TEST_F(ComposedOnScreenTest, AGlyphBetweenPixelsGoesToTheNearest) {
    static float left = 0.0f;
    const auto glyphAt = [] {
        DisplayManager::getInstance().drawCh(Vector(left / 13.0f, 5), '@', WHITE);
    };
    left = 135.0f;
    const Capture whole = show(+glyphAt);
    for (const float x : {134.6f, 135.4f}) {
        left = x;
        const Capture between = show(+glyphAt);
        EXPECT_TRUE(sameRgb(whole, between)) << "at " << x;
    }
    left = 135.6f;
    EXPECT_FALSE(sameRgb(whole, show(+glyphAt))) << "past half a pixel it moves on";
}

// Without an X display to put frames into, one line says so and composed
// frames go through OpenGL's back buffer instead.
TEST_F(ComposedOnScreenTest, NoDisplayToPutIntoCopiesThroughOpenGL) {
    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", ":4711", 1);
    // The route is chosen with the next layout.
    platform::WindowTestAccess::useComposedRoute(backend(), Route::X11);
    someText();
    platform::WindowTestAccess::composeFrame(backend());
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(platform::WindowTestAccess::frameOnScreen(backend()));
    const Capture copied{composedFrame(backend())};
    DisplayManager::getInstance().swapBuffers();
    EXPECT_GE(findLog("WindowBackend: Cannot put composed frames into the window (the X display "
                      "cannot be reached); copying them through OpenGL."),
              0);
    EXPECT_TRUE(copied.lit(10 * 13 + 6, 5 * 32 + 16));
}

} // namespace
} // namespace tq::test
