#pragma once

namespace tq {

// Which display a game asks for with DisplayManager::requestDisplay.
// AUTOMATIC takes the window when a display can be opened, else the terminal
// when standard input and output are one. NONE draws nowhere: the frames
// are kept in memory only (platform::NullBackend), for runs without a screen.
enum class DisplayRequest { AUTOMATIC, WINDOW, TERMINAL, NONE };

} // namespace tq
