#pragma once

namespace tq::platform {

// SIGINT and SIGTERM only raise a flag, so the game can end through its
// normal shut-down: the frame in progress finishes, the managers stop in
// order and the log closes complete. The handler is one-shot: a second
// signal ends a game that no longer reaches the end of a frame. A signal
// that already has a handler (the game's own, or the terminal display's,
// which stops the game the same way) is left to it.
void catchStopSignals();
// Puts back the handlers that were there before catchStopSignals().
void releaseStopSignals();

// The signal received since the last call, 0 for none; clears it.
int takeStopSignal();

} // namespace tq::platform
