/*
 * Reads the steady clock and sleeps through the standard library; the timer resolution calls are
 * empty.
 */
#include "engine/platform/system/Time.h"

#include <chrono>
#include <thread>

namespace tq::platform {

std::int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    // The cast drops the fraction, so 1.9 ms reads as 1.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// Linux and macOS sleep with sub-millisecond precision already.
void beginTimerResolution() {}
void endTimerResolution() {}

} // namespace tq::platform
