#pragma once

namespace tq::platform {

// SFML reports its own failures on its error stream, which is the terminal
// by default. While redirected, each message becomes one log line
// "SFML: <message>" instead.
void sendSfmlErrorsToLog();
// Gives the error stream back its previous destination.
void restoreSfmlErrors();

} // namespace tq::platform
