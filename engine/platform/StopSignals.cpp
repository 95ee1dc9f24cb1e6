#include "engine/platform/StopSignals.h"

#include <csignal>

#include <signal.h>

namespace tq::platform {

namespace {

volatile std::sig_atomic_t received = 0;
struct sigaction previousInt;
struct sigaction previousTerm;
bool caught = false;

// Async-signal-safe: one store to a sig_atomic_t.
void onStopSignal(int signal) { received = signal; }

} // namespace

void catchStopSignals() {
    if (caught) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
    caught = true;
}

void releaseStopSignals() {
    if (!caught) {
        return;
    }
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    caught = false;
}

int takeStopSignal() {
    const int signal = received;
    received = 0;
    return signal;
}

} // namespace tq::platform
