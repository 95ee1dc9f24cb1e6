#pragma once

namespace tq::platform {

// SIGWINCH while a terminal is in the game's hands: when nothing else handles
// it, it only marks the size as changed, for the next frame to follow.
class ResizeSignal {
public:
    static void watch();
    // Puts back the handler watch() replaced, where it is still ours.
    static void unwatch();
    // True once per size change; always true when another handler owns SIGWINCH.
    static bool takeResize();
};

} // namespace tq::platform
