#pragma once

#include <signal.h>

namespace tq::platform {

// Handlers installed for a while and put back afterwards, for a few signals.
// What each replaced is kept without allocating, so that a handler may look
// it up (previous) to pass its signal on.
class SignalHandlers {
public:
    // Installs `handler` for `signal` with `flags` (and an empty mask),
    // keeping what it replaces. With `onlyOverDefault`, a signal that has a
    // handler already, or is ignored, is left to it. True when installed.
    bool install(int signal, void (*handler)(int), int flags, bool onlyOverDefault);
    // Puts back what install() replaced, for each signal still handled by
    // what was installed (a handler set since stays), and forgets them all.
    void restore();
    // What `signal` had before install(); nullptr when it was not
    // installed. Async-signal-safe.
    const struct sigaction* previous(int signal) const;

    // Whether `signal` has its default action.
    static bool isDefault(int signal);
    // Whether `signal` is handled by `handler` (a plain handler, no siginfo).
    static bool isHandledBy(int signal, void (*handler)(int));

private:
    static constexpr int CAPACITY = 16;
    struct Kept {
        int signal;
        void (*handler)(int);
        struct sigaction before;
    };
    Kept kept[CAPACITY] = {};
    int count = 0;
};

} // namespace tq::platform
