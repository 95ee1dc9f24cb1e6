#pragma once

#include <string>

#include "engine/core/Input.h"
#include "engine/display/Color.h"
#include "engine/display/Rgb.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/world/Vector.h"

namespace tq::platform {

class WindowControl;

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
        // A printable character typed (after its key's press), in `character`.
        TEXT_ENTERED,
        OTHER,
    };
    Kind kind = Kind::OTHER;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    MouseButton button = MouseButton::UNDEFINED;
    // Pointer position in cells from the top-left cell of the screen.
    Vector position;
    // The Unicode code point of TEXT_ENTERED.
    char32_t character = 0;
};

// How much of the grid the frames redrew, for benchmarks.
struct FrameStats {
    long long frames = 0;
    // The last frame's share of the grid drawn again (or, in a terminal,
    // sent again), 0 to 1.
    double lastShare = 0.0;
    // The shares summed over every frame, for a mean over any stretch.
    double shareSum = 0.0;
    // Window: frames drawn whole as a grid, a column of glyphs at a time.
    long long gridFrames = 0;
};

// Where the cells go and where input comes from: a window, a terminal, or
// nowhere (NullBackend). The display and input managers talk to the one
// chosen at start-up, through this interface only.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // 0 when the backend is ready to draw; -1 (logged) otherwise.
    virtual int open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Fills the cell at a position relative to the view's corner with the
    // background and draws the character over it in the foreground, bold.
    virtual void drawCell(Vector viewPosition, char ch, Rgb foreground, Rgb background) = 0;
    // A named colour on black, as drawn before colours had values.
    void drawCell(Vector viewPosition, char ch, Color color) {
        drawCell(viewPosition, ch, toRgb(color), toRgb(BLACK));
    }
    // Shows the frame drawn so far and starts the next one from black.
    virtual void present() = 0;
    // One pending input event; false when none is pending.
    virtual bool pollInput(InputEvent& event) = 0;
    // Held keys repeat their presses only when enabled.
    virtual void setKeyRepeat(bool enabled) = 0;
    // Counted from construction.
    virtual FrameStats getFrameStats() const { return FrameStats(); }
    // True while the backend cannot show the grid (a terminal too small for
    // it): the game holds until it can.
    virtual bool isHolding() const { return false; }

    // Before open: the grid the display manager was asked for. A backend made
    // without a size of its own (a NullBackend made with none) takes it;
    // the others keep the shape they were made with.
    virtual void followGrid(int columns, int rows) {
        static_cast<void>(columns);
        static_cast<void>(rows);
    }
    // Names the window (the page, in a browser): from the next open, and at
    // once while open. A terminal keeps its own title.
    virtual void setTitle(const std::string& title) { static_cast<void>(title); }

    // What only a window does; none for a backend without one.
    virtual WindowControl* window() { return nullptr; }
    // The geometry the grid is drawn at now; none for a backend that draws
    // no pixels.
    virtual const WindowGeometry* getDrawnGeometry() const { return nullptr; }
};

} // namespace tq::platform
