#pragma once

#include <cstdint>

namespace tq {

// Millisecond stopwatch for the frame loop, on the monotonic clock.
class Clock {
public:
    Clock();
    // Takes a new time stamp.
    void restart();
    // Milliseconds since the last stamp, without taking a new one.
    int elapsed() const;

private:
    std::int64_t stamp;
};

} // namespace tq
