#pragma once

#include <string>

namespace tq::platform {

// Signal handling while a terminal is in the game's hands.
//
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first writes a reset
// sequence prepared in advance and puts back the terminal's saved modes,
// using only async-signal-safe calls, then dies of the signal as before.
//
// SIGTERM and SIGINT, when nothing else handles them, only ask for an orderly
// stop, which the terminal backend hands on as an input event; a second one
// while the first is pending restores the terminal and ends the process.
// SIGWINCH, when nothing else handles it, marks the size as changed.
namespace terminalsignals {

// Installs the handlers. `resetSequence` is written to `outputFd` and the
// modes saved from `inputFd` now are put back on a crash.
void install(int inputFd, int outputFd, const std::string& resetSequence);
// Replaces the reset sequence, once the terminal's type is known.
void setResetSequence(const std::string& resetSequence);
// Puts back the handlers install() replaced, where they are still ours.
void uninstall();

// True once per stop request.
bool takeStopRequest();
// True once per size change; always true when another handler owns SIGWINCH.
bool takeResize();

} // namespace terminalsignals
} // namespace tq::platform
