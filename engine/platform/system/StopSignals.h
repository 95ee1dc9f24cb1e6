#pragma once

namespace tq::platform {

// The one place that handles SIGINT and SIGTERM. They only raise a flag, so
// the game can end through its normal shut-down: the frame in progress
// finishes, the managers stop in order and the log closes complete. A second
// signal ends a game that no longer reaches the end of a frame: the process
// dies of it as if nothing had caught it. A signal that already has a handler
// (the game's own) is left to it.
//
// Catching is counted: the game loop and a terminal display each ask for it,
// in any order, and the handlers go back when the last of them lets go.
void catchStopSignals();
void releaseStopSignals();

// The signal received since the last call, 0 for none; clears it. Always 0
// while the signals are claimed.
int takeStopSignal();

// True once a stop signal has arrived since the signals were caught, taken
// or not, claimed or not: whether a stop came from outside the game.
bool hasStopSignalArrived();

// A terminal display takes a stop signal as input, the same request to stop
// as the Ctrl-C typed into it (which a terminal may deliver as SIGINT). While
// it claims them, it reads them with takeClaimedStopSignal() and
// takeStopSignal() sees none. `beforeDying`, async-signal-safe, runs before a
// second signal ends the process: it gives the terminal back.
void claimStopSignals(void (*beforeDying)());
void unclaimStopSignals();
int takeClaimedStopSignal();

// A stop must end the game even when a frame never ends. While the game
// loop watches (watchStopDeadline .. unwatchStopDeadline), a stop asked for
// that the loop has not honoured STOP_GRACE_MS later ends the process at
// once: the claimant's `beforeDying` gives the terminal back, and the exit
// status is STOPPED_STATUS, as for a game that stopped in order. Outside
// that, nothing changes.
inline constexpr int STOP_GRACE_MS = 1000;
inline constexpr int STOPPED_STATUS = 0;
void watchStopDeadline();
void unwatchStopDeadline();
// A stop asked for: SIGINT and SIGTERM ask themselves; a terminal asks for
// Ctrl-C it reads while a frame is running long. Async-signal-safe, and
// callable from any thread.
void requestStop();

} // namespace tq::platform
