#include "engine/platform/system/StopSignals.h"

#include <csignal>
#include <cstring>

#include <signal.h>

namespace tq::platform {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM};
constexpr int COUNT = 2;

// Read and written by the handler: one store each, async-signal-safe.
volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t fired = 0;
volatile std::sig_atomic_t claimed = 0;
void (*volatile beforeDying)() = nullptr;

int catchers = 0;
struct sigaction previous[COUNT];
bool ours[COUNT] = {false, false};

extern "C" void onStopSignal(int signal) {
    if (fired) {
        // The orderly stop did not come: end as the signal would have.
        if (void (*last)() = beforeDying) {
            last();
        }
        struct sigaction fallback;
        std::memset(&fallback, 0, sizeof fallback);
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    fired = 1;
    received = signal;
}

bool isDefault(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool isOurs(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == onStopSignal;
}

int take() {
    const int signal = received;
    received = 0;
    return signal;
}

} // namespace

void catchStopSignals() {
    if (catchers++ > 0) {
        return;
    }
    received = 0;
    fired = 0;
    for (int i = 0; i < COUNT; ++i) {
        struct sigaction current;
        if (sigaction(STOP_SIGNALS[i], nullptr, &current) != 0 || !isDefault(current)) {
            continue; // a handler someone else installed stays
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // No deferring: a second signal raised by the handler ends it at once.
        action.sa_flags = SA_RESTART | SA_NODEFER;
        ours[i] = sigaction(STOP_SIGNALS[i], &action, &previous[i]) == 0;
    }
}

void releaseStopSignals() {
    if (catchers == 0 || --catchers > 0) {
        return;
    }
    for (int i = 0; i < COUNT; ++i) {
        // Left alone when someone replaced ours since, or a second signal reset it.
        if (ours[i] && isOurs(STOP_SIGNALS[i])) {
            sigaction(STOP_SIGNALS[i], &previous[i], nullptr);
        }
        ours[i] = false;
    }
}

int takeStopSignal() { return claimed ? 0 : take(); }

bool hasStopSignalArrived() { return fired != 0; }

void claimStopSignals(void (*dying)()) {
    beforeDying = dying;
    claimed = 1;
}

void unclaimStopSignals() {
    claimed = 0;
    beforeDying = nullptr;
}

int takeClaimedStopSignal() { return claimed ? take() : 0; }

} // namespace tq::platform
