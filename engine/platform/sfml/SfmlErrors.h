#pragma once

namespace tq::platform {

// SFML reports its own failures on its error stream, which is the terminal
// by default. From the first call on, each message becomes one log line
// "SFML: <message>" instead.
void sendSfmlErrorsToLog();
// For when the log closes: SFML's messages are dropped from then on, like
// every write to a closed log, rather than returned to the terminal (a game
// without a sound card would print dozens of lines at exit).
void dropSfmlErrors();

} // namespace tq::platform
