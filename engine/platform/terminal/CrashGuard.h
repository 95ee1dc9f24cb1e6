#pragma once

#include <string>

namespace tq::platform {

class HeldKeys;

// Gives the terminal back when the process dies while the game holds it,
// and while it is stopped.
//
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), or a signal that ends
// the process by default (SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
// SIGALRM, where nothing else handles it), first writes a reset sequence
// prepared in advance and puts back the terminal's saved modes, using only
// async-signal-safe calls, then dies of the signal as before: the exit
// status tells what happened. restoreTerminal() does the same for a stop
// signal that ends the process.
//
// SIGTSTP (where nothing else handles it) gives the terminal back the same
// way, stops the process, and once continued sets the game's modes up again
// (see takeContinued) for a full redraw.
class CrashGuard {
public:
    // Installs the handlers. `resetSequence` is written to `outputFd` and the
    // modes saved from `inputFd` now are put back.
    static void arm(int inputFd, int outputFd, const std::string& resetSequence);
    // Replaces the reset sequence, once the terminal's type is known.
    static void setResetSequence(const std::string& resetSequence);
    // What sets the terminal up again after a stop, and the modes the game
    // runs in, taken from the terminal now.
    static void setResumeSequence(const std::string& resumeSequence);
    static void saveGameModes();
    // While the keyboard protocol is on: the keys down, whose releases are
    // waited for before its flags are popped. nullptr when it is off.
    static void setKeyboard(HeldKeys* keys);
    // Puts back the handlers arm() replaced, where they are still ours.
    static void disarm();
    // Writes the reset sequence and puts the modes back, once per arm().
    // Async-signal-safe.
    static void restoreTerminal();
    // True once after the process was stopped and continued: the terminal's
    // modes are set up again, and what it shows is unknown.
    static bool takeContinued();
};

} // namespace tq::platform
