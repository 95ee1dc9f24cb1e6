#pragma once

namespace tq::platform {

// True when a window can be opened at all. SFML aborts the process when it
// cannot reach a display, so the display manager asks first.
bool displayAvailable();

} // namespace tq::platform
