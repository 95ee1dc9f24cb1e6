#include "engine/platform/terminal/CrashGuard.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "engine/platform/system/DurableFile.h"
#include "engine/platform/system/SignalHandlers.h"
#include "engine/platform/terminal/KeyboardProtocol.h"

namespace tq::platform {

namespace {

// Crashes are always caught (and passed on); the others only where nothing
// else handles them.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};
constexpr std::size_t RESET_CAPACITY = 256;
// Long enough for a key let go at once; short enough not to be noticed.
constexpr int RELEASE_WAIT_MS = 120;
constexpr int POP_WAIT_MS = 150;

// Read by the handlers: set up before they are installed, never resized.
char resetBytes[RESET_CAPACITY];
std::size_t resetLength = 0;
char resumeBytes[RESET_CAPACITY];
std::size_t resumeLength = 0;
int outputFd = -1;
int inputFd = -1;
struct termios savedModes;
bool haveModes = false;
struct termios gameModes;
bool haveGameModes = false;
HeldKeys* volatile keyboard = nullptr;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t continued = 0;

SignalHandlers handlers;

void copyInto(char* to, std::size_t& length, const std::string& from) {
    const sig_atomic_t wasArmed = armed;
    armed = 0;
    // Too long to be a reset sequence: better none than a cut one.
    length = from.size() <= RESET_CAPACITY ? from.size() : 0;
    std::memcpy(to, from.data(), length);
    armed = wasArmed;
}

// Leaves the keyboard protocol, mouse and screen as the shell had them.
void giveBack() {
    if (HeldKeys* keys = keyboard) {
        awaitReleases(inputFd, *keys, RELEASE_WAIT_MS);
        popKeyboard(inputFd, outputFd, POP_WAIT_MS);
    }
    DurableFile::writeAll(outputFd, resetBytes, resetLength);
    if (haveModes) {
        tcsetattr(inputFd, TCSANOW, &savedModes);
    }
}

// Restores, then raises the signal again for whatever handled it before (the
// default action, or a sanitizer's report).
extern "C" void onFatal(int signal) {
    CrashGuard::restoreTerminal();
    struct sigaction before;
    if (const struct sigaction* previous = handlers.previous(signal)) {
        before = *previous;
    } else {
        std::memset(&before, 0, sizeof before);
        before.sa_handler = SIG_DFL;
        sigemptyset(&before.sa_mask);
    }
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) {
        before.sa_handler = SIG_DFL; // an ignored fault would only come back
    }
    sigaction(signal, &before, nullptr);
    raise(signal);
}

// Gives the terminal back, stops as SIGTSTP would, and on SIGCONT takes it
// again.
extern "C" void onStop(int) {
    const int savedErrno = errno;
    const bool holding = armed != 0;
    if (holding) {
        giveBack();
    }
    struct sigaction stop;
    std::memset(&stop, 0, sizeof stop);
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction self;
    sigaction(SIGTSTP, &stop, &self);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    raise(SIGTSTP);
    // Stops here, as soon as the signal is let through.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    sigprocmask(SIG_BLOCK, &only, nullptr);
    sigaction(SIGTSTP, &self, nullptr);
    if (holding && armed) {
        if (haveGameModes) {
            tcsetattr(inputFd, TCSANOW, &gameModes);
        }
        DurableFile::writeAll(outputFd, resumeBytes, resumeLength);
        if (HeldKeys* keys = keyboard) {
            keys->clear();
        }
        continued = 1;
    }
    errno = savedErrno;
}

} // namespace

void CrashGuard::arm(int input, int output, const std::string& resetSequence) {
    armed = 0;
    continued = 0;
    keyboard = nullptr;
    inputFd = input;
    outputFd = output;
    setResetSequence(resetSequence);
    resumeLength = 0;
    haveGameModes = false;
    haveModes = tcgetattr(inputFd, &savedModes) == 0;

    handlers.restore();
    for (const int signal : CRASH_SIGNALS) {
        handlers.install(signal, onFatal, SA_NODEFER, false);
    }
    // A game's own handler, or an ignored SIGPIPE, stays as it is.
    for (const int signal : ENDING_SIGNALS) {
        handlers.install(signal, onFatal, SA_NODEFER, true);
    }
    // Before ncurses starts, which otherwise installs one that leaves the
    // mouse and the keyboard protocol on while stopped.
    handlers.install(SIGTSTP, onStop, SA_RESTART, true);
    armed = 1;
}

void CrashGuard::setResetSequence(const std::string& resetSequence) {
    copyInto(resetBytes, resetLength, resetSequence);
}

void CrashGuard::setResumeSequence(const std::string& resumeSequence) {
    copyInto(resumeBytes, resumeLength, resumeSequence);
}

void CrashGuard::saveGameModes() {
    const sig_atomic_t wasArmed = armed;
    armed = 0;
    haveGameModes = tcgetattr(inputFd, &gameModes) == 0;
    armed = wasArmed;
}

void CrashGuard::setKeyboard(HeldKeys* keys) { keyboard = keys; }

void CrashGuard::disarm() {
    armed = 0;
    keyboard = nullptr;
    handlers.restore();
}

void CrashGuard::restoreTerminal() {
    if (!armed) {
        return;
    }
    armed = 0;
    giveBack();
}

bool CrashGuard::takeContinued() {
    if (!continued) {
        return false;
    }
    continued = 0;
    return true;
}

} // namespace tq::platform
