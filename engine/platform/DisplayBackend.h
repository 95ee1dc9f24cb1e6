#pragma once

#include "engine/core/Input.h"
#include "engine/display/Color.h"
#include "engine/world/Vector.h"

namespace tq::platform {

// One input event polled from a backend, in the engine's terms.
struct InputEvent {
    enum class Kind {
        KEY_PRESSED,
        KEY_RELEASED,
        MOUSE_MOVED,
        MOUSE_PRESSED,
        // The user asked the program to stop (Ctrl-C in a terminal, SIGTERM).
        STOP_REQUESTED,
        // Another window took the keyboard: held keys will not be released here.
        FOCUS_LOST,
        OTHER,
    };
    Kind kind = Kind::OTHER;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    MouseButton button = MouseButton::UNDEFINED;
    // Pointer position in cells from the top-left cell of the screen.
    Vector position;
};

// How much of the grid the frames redrew, for benchmarks.
struct FrameStats {
    long long frames = 0;
    // The last frame's share of the grid drawn again (or, in a terminal,
    // sent again), 0 to 1.
    double lastShare = 0.0;
    // The shares summed over every frame, for a mean over any stretch.
    double shareSum = 0.0;
};

// Where the cells go and where input comes from: a window or a terminal.
// The display and input managers talk to the one chosen at start-up.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // 0 when the backend is ready to draw; -1 (logged) otherwise.
    virtual int open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Blackens the cell at a position relative to the view's corner and
    // draws the character in the colour, bold.
    virtual void drawCell(Vector viewPosition, char ch, Color color) = 0;
    // Shows the frame drawn so far and starts the next one from black.
    virtual void present() = 0;
    // One pending input event; false when none is pending.
    virtual bool pollInput(InputEvent& event) = 0;
    // Held keys repeat their presses only when enabled.
    virtual void setKeyRepeat(bool enabled) = 0;
    // Counted from construction.
    virtual FrameStats getFrameStats() const { return FrameStats(); }
};

} // namespace tq::platform
