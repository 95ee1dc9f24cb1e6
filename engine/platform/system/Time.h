#pragma once

#include <cstdint>

namespace tq::platform {

// Milliseconds on a monotonic clock with an arbitrary origin. Unlike a wall
// clock it never jumps back or forward, so frame timing survives clock changes.
std::int64_t monotonicMilliseconds();

// Sleeps for the given number of milliseconds; does nothing for 0 or less.
void sleepMilliseconds(int milliseconds);

// Asks for 1 ms scheduler resolution where the system needs asking; a no-op
// on systems whose sleep is already that precise.
void beginTimerResolution();
void endTimerResolution();

} // namespace tq::platform
