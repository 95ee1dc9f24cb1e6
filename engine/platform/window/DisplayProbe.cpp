#include "engine/platform/window/DisplayProbe.h"

#if defined(__linux__) || defined(__FreeBSD__)
#include <X11/Xlib.h>
#endif

namespace tq::platform {

#if defined(__linux__) || defined(__FreeBSD__)
DisplayProbe::DisplayProbe() : connection(XOpenDisplay(nullptr)) {}

DisplayProbe::~DisplayProbe() {
    if (connection != nullptr) {
        XCloseDisplay(static_cast<Display*>(connection));
    }
}

bool DisplayProbe::available() const { return connection != nullptr; }
#else
// Other systems always have a desktop to open a window on.
DisplayProbe::DisplayProbe() : connection(nullptr) {}
DisplayProbe::~DisplayProbe() = default;
bool DisplayProbe::available() const { return true; }
#endif

} // namespace tq::platform
