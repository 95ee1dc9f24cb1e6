#include "bench/XClick.h"

#include <X11/Xlib.h>

#include <cstring>

namespace {
Display* connection = nullptr;
} // namespace

bool openXClicks() {
    if (connection == nullptr) {
        connection = XOpenDisplay(nullptr);
    }
    return connection != nullptr;
}

void sendXClick(unsigned long window, int x, int y) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xbutton.type = ButtonPress;
    event.xbutton.window = window;
    event.xbutton.button = Button1;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.same_screen = True;
    XSendEvent(connection, window, True, ButtonPressMask, &event);
    event.xbutton.type = ButtonRelease;
    XSendEvent(connection, window, True, ButtonReleaseMask, &event);
    XSync(connection, False);
}

void closeXClicks() {
    if (connection != nullptr) {
        XCloseDisplay(connection);
        connection = nullptr;
    }
}
