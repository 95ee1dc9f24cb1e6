#include "engine/platform/system/StopSignals.h"

#include <csignal>

#include <signal.h>

namespace tq::platform {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM};
constexpr int COUNT = 2;

volatile std::sig_atomic_t received = 0;
struct sigaction previous[COUNT];
bool ours[COUNT] = {false, false};

// Async-signal-safe: one store to a sig_atomic_t.
void onStopSignal(int signal) { received = signal; }

} // namespace

void catchStopSignals() {
    for (int i = 0; i < COUNT; ++i) {
        struct sigaction current {};
        if (ours[i] || sigaction(STOP_SIGNALS[i], nullptr, &current) != 0) {
            continue;
        }
        // A handler someone else installed (the game's, the terminal's) stays.
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        ours[i] = sigaction(STOP_SIGNALS[i], &action, &previous[i]) == 0;
    }
}

void releaseStopSignals() {
    for (int i = 0; i < COUNT; ++i) {
        if (ours[i]) {
            sigaction(STOP_SIGNALS[i], &previous[i], nullptr);
            ours[i] = false;
        }
    }
}

int takeStopSignal() {
    const int signal = received;
    received = 0;
    return signal;
}

} // namespace tq::platform
