#pragma once

namespace tq::platform {

// The libraries under the backends report some failures themselves (SFML
// on its error stream, the terminal by default). From the first call on,
// each such message becomes a log line instead; the platform part linked
// into the engine says how.
void sendPlatformMessagesToLog();
// For when the log closes: the messages are dropped from then on, like
// every write to a closed log, rather than returned to the terminal.
void dropPlatformMessages();

} // namespace tq::platform
