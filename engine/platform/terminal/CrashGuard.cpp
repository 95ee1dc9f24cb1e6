#include "engine/platform/terminal/CrashGuard.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "engine/platform/system/DurableFile.h"
#include "engine/platform/terminal/KeyboardProtocol.h"

namespace tq::platform {

namespace {

// Crashes are always caught (and passed on); the others only where nothing
// else handles them.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t CRASH_COUNT = sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0];
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM};
constexpr std::size_t ENDING_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];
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

struct sigaction previousCrash[CRASH_COUNT];
struct sigaction previousEnding[ENDING_COUNT];
bool endingOurs[ENDING_COUNT] = {};
struct sigaction previousStop;
bool stopOurs = false;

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
    std::memset(&before, 0, sizeof before);
    before.sa_handler = SIG_DFL;
    sigemptyset(&before.sa_mask);
    for (std::size_t i = 0; i < CRASH_COUNT; ++i) {
        if (CRASH_SIGNALS[i] == signal) {
            before = previousCrash[i];
        }
    }
    for (std::size_t i = 0; i < ENDING_COUNT; ++i) {
        if (ENDING_SIGNALS[i] == signal) {
            before = previousEnding[i];
        }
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

bool isOurs(int signal, void (*handler)(int)) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == handler;
}

bool isDefault(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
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

    struct sigaction fatal;
    std::memset(&fatal, 0, sizeof fatal);
    fatal.sa_handler = onFatal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < CRASH_COUNT; ++i) {
        sigaction(CRASH_SIGNALS[i], &fatal, &previousCrash[i]);
    }
    for (std::size_t i = 0; i < ENDING_COUNT; ++i) {
        // A game's own handler, or an ignored SIGPIPE, stays as it is.
        endingOurs[i] = isDefault(ENDING_SIGNALS[i]) &&
                        sigaction(ENDING_SIGNALS[i], &fatal, &previousEnding[i]) == 0;
    }
    struct sigaction stop;
    std::memset(&stop, 0, sizeof stop);
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    // Before ncurses starts, which otherwise installs one that leaves the
    // mouse and the keyboard protocol on while stopped.
    stopOurs = isDefault(SIGTSTP) && sigaction(SIGTSTP, &stop, &previousStop) == 0;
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
    for (std::size_t i = 0; i < CRASH_COUNT; ++i) {
        if (isOurs(CRASH_SIGNALS[i], onFatal)) {
            sigaction(CRASH_SIGNALS[i], &previousCrash[i], nullptr);
        }
    }
    for (std::size_t i = 0; i < ENDING_COUNT; ++i) {
        if (endingOurs[i] && isOurs(ENDING_SIGNALS[i], onFatal)) {
            sigaction(ENDING_SIGNALS[i], &previousEnding[i], nullptr);
        }
        endingOurs[i] = false;
    }
    if (stopOurs && isOurs(SIGTSTP, onStop)) {
        sigaction(SIGTSTP, &previousStop, nullptr);
    }
    stopOurs = false;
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
