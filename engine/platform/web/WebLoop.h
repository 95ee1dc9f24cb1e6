#pragma once

namespace tq::platform::web {

// Runs the game's frames as the browser's main-loop callback, one every
// frameTime ms, and never returns: the page keeps its event loop, and the
// code after the call in main() does not run. When the game is over the
// loop stops and the game manager shuts down, ending the log.
[[noreturn]] void runFrames(int frameTime);

} // namespace tq::platform::web
