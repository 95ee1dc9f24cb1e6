#include "engine/platform/terminal/ResizeSignal.h"

#include <signal.h>

#include "engine/platform/system/SignalHandlers.h"

namespace tq::platform {

namespace {

volatile sig_atomic_t resized = 0;
bool watching = false;
SignalHandlers handlers;

extern "C" void onResize(int) { resized = 1; }

} // namespace

void ResizeSignal::watch() {
    resized = 0;
    // Before ncurses starts, which otherwise installs a handler of its own.
    watching = handlers.install(SIGWINCH, onResize, SA_RESTART, true);
}

void ResizeSignal::unwatch() {
    handlers.restore();
    watching = false;
}

bool ResizeSignal::takeResize() {
    if (!watching) {
        return true;
    }
    if (!resized) {
        return false;
    }
    resized = 0;
    return true;
}

} // namespace tq::platform
