#include "tests/window/XAutoRepeat.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace tq::test {

bool waitForAutoRepeat(unsigned long window, const char* keysym, int milliseconds) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    // Key events go to every client that selects them; the key is already
    // down, so any press seen from here on is a repeat.
    XSelectInput(display, window, KeyPressMask);
    XSync(display, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool repeated = false;
    while (!repeated && std::chrono::steady_clock::now() < end) {
        while (!repeated && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            repeated = event.type == KeyPress && event.xkey.keycode == code;
        }
        if (!repeated) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XCloseDisplay(display);
    return repeated;
}

} // namespace tq::test
