#include "engine/core/Clock.h"

#include "engine/platform/system/Time.h"

namespace tq {

Clock::Clock() : stamp(platform::monotonicMilliseconds()) {}

void Clock::restart() { stamp = platform::monotonicMilliseconds(); }

int Clock::elapsed() const { return static_cast<int>(platform::monotonicMilliseconds() - stamp); }

} // namespace tq
