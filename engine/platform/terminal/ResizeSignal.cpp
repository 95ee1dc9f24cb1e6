#include "engine/platform/terminal/ResizeSignal.h"

#include <signal.h>

#include <cstring>

namespace tq::platform {

namespace {

volatile sig_atomic_t resized = 0;
bool watching = false;
struct sigaction previous;

extern "C" void onResize(int) { resized = 1; }

bool handledBy(void (*handler)(int)) {
    struct sigaction current;
    return sigaction(SIGWINCH, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == handler;
}

} // namespace

void ResizeSignal::watch() {
    resized = 0;
    // Before ncurses starts, which otherwise installs a handler of its own.
    watching = handledBy(SIG_DFL);
    if (watching) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onResize;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGWINCH, &action, &previous);
    }
}

void ResizeSignal::unwatch() {
    if (watching && handledBy(onResize)) {
        sigaction(SIGWINCH, &previous, nullptr);
    }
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
