#pragma once

namespace tq::test {

// Waits until the X server repeats a held key (named by its keysym, "a") in
// the window, as seen from a connection of its own, whatever the window's
// client makes of it. False when the display cannot be reached or no repeat
// comes within the limit.
bool waitForAutoRepeat(unsigned long window, const char* keysym, int milliseconds = 10000);

} // namespace tq::test
