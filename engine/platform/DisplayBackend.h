#pragma once

#include <string>

#include "engine/types/Color.h"
#include "engine/types/Input.h"
#include "engine/types/InputEvent.h"
#include "engine/types/Rgb.h"
#include "engine/types/Vector.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform {

class CellGrid;
class WindowControl;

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
    // background and draws the code point's glyph over it in the foreground, bold.
    virtual void drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) = 0;
    // A named colour on black, as drawn before colours had values.
    void drawCell(Vector viewPosition, char32_t ch, Color color) {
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
    // The cells of the frame last shown, for screenshots; none before the
    // backend has kept any.
    virtual const CellGrid* shownCells() const { return nullptr; }
};

} // namespace tq::platform
