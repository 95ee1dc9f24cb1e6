#include "engine/platform/system/StopSignals.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/platform/system/SignalHandlers.h"

namespace tq::platform {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM};

// Read and written by the handler: one store each, async-signal-safe.
volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t fired = 0;
volatile std::sig_atomic_t claimed = 0;
void (*volatile beforeDying)() = nullptr;

// A stop asked for, by a signal or by Ctrl-C read in the middle of a frame;
// the end of the watchdog's pipe that wakes it. Lock-free: set by handlers.
std::atomic<int> requested{0};
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "used in signal handlers");

int catchers = 0;
SignalHandlers handlers;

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
    requestStop();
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
    requested = 0;
    for (const int signal : STOP_SIGNALS) {
        // A handler someone else installed stays. No deferring: a second
        // signal raised by the handler ends it at once.
        handlers.install(signal, onStopSignal, SA_RESTART | SA_NODEFER, true);
    }
}

void releaseStopSignals() {
    if (catchers == 0 || --catchers > 0) {
        return;
    }
    // Left alone where someone replaced ours since, or a second signal reset it.
    handlers.restore();
    requested = 0;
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

namespace tq::platform {

namespace {

#ifndef __EMSCRIPTEN__
std::thread watchdog;
int wakeRead = -1;

long long nowMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sleeps until a stop is asked for, then gives the loop a second to end.
void watch(int fd) {
    long long deadline = -1;
    for (;;) {
        if (deadline < 0 && requested) {
            deadline = nowMilliseconds() + STOP_GRACE_MS;
        }
        const long long left = deadline < 0 ? -1 : deadline - nowMilliseconds();
        if (deadline >= 0 && left <= 0) {
            // The frame in progress does not end: leave as the stopped game
            // would, with the terminal given back.
            if (void (*last)() = beforeDying) {
                last();
            }
            _exit(STOPPED_STATUS);
        }
        struct pollfd ready = {fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char bytes[16];
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < got; ++i) {
            if (bytes[i] == 'q') {
                return;
            }
        }
    }
}
#endif

} // namespace

void requestStop() {
    if (requested.exchange(1) == 0) {
        const int fd = wakeFd;
        if (fd >= 0) {
            const char stop = 's';
            (void)!::write(fd, &stop, 1);
        }
    }
}

void watchStopDeadline() {
#ifndef __EMSCRIPTEN__
    if (watchdog.joinable()) {
        return;
    }
    int ends[2];
    if (::pipe(ends) != 0) {
        return;
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    wakeRead = ends[0];
    wakeFd = ends[1];
    // Signals are handled on the game's thread, never on the watchdog's.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    watchdog = std::thread(watch, wakeRead);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
}

void unwatchStopDeadline() {
#ifndef __EMSCRIPTEN__
    if (!watchdog.joinable()) {
        return;
    }
    const int fd = wakeFd.exchange(-1);
    const char quit = 'q';
    while (::write(fd, &quit, 1) < 0 && errno == EINTR) {
    }
    watchdog.join();
    ::close(fd);
    ::close(wakeRead);
    wakeRead = -1;
    requested = 0;
#endif
}

} // namespace tq::platform
