#include "engine/platform/DisplayProbe.h"

#if defined(__linux__) || defined(__FreeBSD__)
#include <X11/Xlib.h>
#endif

namespace tq::platform {

bool displayAvailable() {
#if defined(__linux__) || defined(__FreeBSD__)
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
#endif
    return true;
}

} // namespace tq::platform
