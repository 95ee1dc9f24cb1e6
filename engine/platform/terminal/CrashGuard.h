#pragma once

#include <string>

namespace tq::platform {

// Gives the terminal back when the process dies while the game holds it.
//
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first writes a reset
// sequence prepared in advance and puts back the terminal's saved modes,
// using only async-signal-safe calls, then dies of the signal as before.
// restoreTerminal() does the same for a stop signal that ends the process.
class CrashGuard {
public:
    // Installs the handlers. `resetSequence` is written to `outputFd` and the
    // modes saved from `inputFd` now are put back.
    static void arm(int inputFd, int outputFd, const std::string& resetSequence);
    // Replaces the reset sequence, once the terminal's type is known.
    static void setResetSequence(const std::string& resetSequence);
    // Puts back the handlers arm() replaced, where they are still ours.
    static void disarm();
    // Writes the reset sequence and puts the modes back, once per arm().
    // Async-signal-safe.
    static void restoreTerminal();
};

} // namespace tq::platform
