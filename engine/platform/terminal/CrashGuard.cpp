#include "engine/platform/terminal/CrashGuard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "engine/platform/system/DurableFile.h"

namespace tq::platform {

namespace {

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t CRASH_COUNT = sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0];
constexpr std::size_t RESET_CAPACITY = 256;

// Read by the handlers: set up before they are installed, never resized.
char resetBytes[RESET_CAPACITY];
std::size_t resetLength = 0;
int outputFd = -1;
int inputFd = -1;
struct termios savedModes;
bool haveModes = false;
volatile sig_atomic_t armed = 0;

struct sigaction previousCrash[CRASH_COUNT];

// Restores, then raises the signal again for whatever handled it before (the
// default action, or a sanitizer's report).
extern "C" void onFatal(int signal) {
    CrashGuard::restoreTerminal();
    struct sigaction before;
    std::memset(&before, 0, sizeof before);
    before.sa_handler = SIG_DFL;
    sigemptyset(&before.sa_mask);
    for (std::size_t i = 0; i < CRASH_COUNT; ++i) {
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

bool isOurs(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == onFatal;
}

} // namespace

void CrashGuard::arm(int input, int output, const std::string& resetSequence) {
    armed = 0;
    inputFd = input;
    outputFd = output;
    setResetSequence(resetSequence);
    haveModes = tcgetattr(inputFd, &savedModes) == 0;

    struct sigaction fatal;
    std::memset(&fatal, 0, sizeof fatal);
    fatal.sa_handler = onFatal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < CRASH_COUNT; ++i) {
        sigaction(CRASH_SIGNALS[i], &fatal, &previousCrash[i]);
    }
    armed = 1;
}

void CrashGuard::setResetSequence(const std::string& resetSequence) {
    const sig_atomic_t wasArmed = armed;
    armed = 0;
    // Too long to be a reset sequence: better none than a cut one.
    resetLength = resetSequence.size() <= RESET_CAPACITY ? resetSequence.size() : 0;
    std::memcpy(resetBytes, resetSequence.data(), resetLength);
    armed = wasArmed;
}

void CrashGuard::disarm() {
    armed = 0;
    for (std::size_t i = 0; i < CRASH_COUNT; ++i) {
        if (isOurs(CRASH_SIGNALS[i])) {
            sigaction(CRASH_SIGNALS[i], &previousCrash[i], nullptr);
        }
    }
}

void CrashGuard::restoreTerminal() {
    if (!armed) {
        return;
    }
    armed = 0;
    DurableFile::writeAll(outputFd, resetBytes, resetLength);
    if (haveModes) {
        tcsetattr(inputFd, TCSANOW, &savedModes);
    }
}

} // namespace tq::platform
