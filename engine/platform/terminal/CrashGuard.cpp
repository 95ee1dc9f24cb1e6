#include "engine/platform/terminal/TerminalSignals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace tq::platform::terminalsignals {

namespace {

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT};
constexpr std::size_t RESET_CAPACITY = 256;

// Read by the handlers: set up before they are installed, never resized.
char resetBytes[RESET_CAPACITY];
std::size_t resetLength = 0;
int outputFd = -1;
int inputFd = -1;
struct termios savedModes;
bool haveModes = false;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t stopRequested = 0;
bool stopTaken = false;
volatile sig_atomic_t resized = 0;
bool ownResize = false;

struct sigaction previousCrash[sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0]];
struct sigaction previousStop[sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0]];
bool ownStop[sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0]];
struct sigaction previousResize;

void restoreTerminal() {
    if (!armed) {
        return;
    }
    armed = 0;
    std::size_t done = 0;
    while (done < resetLength) {
        const ssize_t n = write(outputFd, resetBytes + done, resetLength - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (haveModes) {
        tcsetattr(inputFd, TCSANOW, &savedModes);
    }
}

// Restores, then raises the signal again for whatever handled it before (the
// default action, or a sanitizer's report).
extern "C" void onFatal(int signal) {
    restoreTerminal();
    struct sigaction before;
    std::memset(&before, 0, sizeof before);
    before.sa_handler = SIG_DFL;
    sigemptyset(&before.sa_mask);
    for (std::size_t i = 0; i < sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0]; ++i) {
        if (CRASH_SIGNALS[i] == signal) {
            before = previousCrash[i];
        }
    }
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) {
        before.sa_handler = SIG_DFL; // an ignored fault would only come back
    }
    sigaction(signal, &before, nullptr);
    raise(signal);
}

extern "C" void onSecondStop(int signal) {
    restoreTerminal();
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

extern "C" void onStop(int signal) {
    if (stopRequested) {
        // The orderly stop did not come: give the terminal back anyway.
        onSecondStop(signal);
        return;
    }
    stopRequested = 1;
}

extern "C" void onResize(int) { resized = 1; }

bool isDefault(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

bool isOurs(int signal, void (*handler)(int)) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == handler;
}

struct sigaction action(void (*handler)(int), int flags) {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    a.sa_flags = flags;
    return a;
}

} // namespace

void install(int input, int output, const std::string& resetSequence) {
    armed = 0;
    inputFd = input;
    outputFd = output;
    setResetSequence(resetSequence);
    haveModes = tcgetattr(inputFd, &savedModes) == 0;
    stopRequested = 0;
    stopTaken = false;
    resized = 0;

    const struct sigaction fatal = action(onFatal, SA_NODEFER);
    for (std::size_t i = 0; i < sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0]; ++i) {
        sigaction(CRASH_SIGNALS[i], &fatal, &previousCrash[i]);
    }
    const struct sigaction stop = action(onStop, SA_NODEFER);
    for (std::size_t i = 0; i < sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0]; ++i) {
        ownStop[i] = isDefault(STOP_SIGNALS[i]);
        if (ownStop[i]) {
            sigaction(STOP_SIGNALS[i], &stop, &previousStop[i]);
        }
    }
    ownResize = isDefault(SIGWINCH);
    if (ownResize) {
        const struct sigaction resize = action(onResize, SA_RESTART);
        sigaction(SIGWINCH, &resize, &previousResize);
    }
    armed = 1;
}

void setResetSequence(const std::string& resetSequence) {
    const sig_atomic_t wasArmed = armed;
    armed = 0;
    // Too long to be a reset sequence: better none than a cut one.
    resetLength = resetSequence.size() <= RESET_CAPACITY ? resetSequence.size() : 0;
    std::memcpy(resetBytes, resetSequence.data(), resetLength);
    armed = wasArmed;
}

void uninstall() {
    armed = 0;
    for (std::size_t i = 0; i < sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0]; ++i) {
        if (isOurs(CRASH_SIGNALS[i], onFatal)) {
            sigaction(CRASH_SIGNALS[i], &previousCrash[i], nullptr);
        }
    }
    for (std::size_t i = 0; i < sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0]; ++i) {
        if (ownStop[i] && isOurs(STOP_SIGNALS[i], onStop)) {
            sigaction(STOP_SIGNALS[i], &previousStop[i], nullptr);
        }
        ownStop[i] = false;
    }
    if (ownResize && isOurs(SIGWINCH, onResize)) {
        sigaction(SIGWINCH, &previousResize, nullptr);
    }
    ownResize = false;
}

bool takeStopRequest() {
    if (!stopRequested || stopTaken) {
        return false;
    }
    stopTaken = true;
    return true;
}

bool takeResize() {
    if (!ownResize) {
        return true;
    }
    if (!resized) {
        return false;
    }
    resized = 0;
    return true;
}

} // namespace tq::platform::terminalsignals
