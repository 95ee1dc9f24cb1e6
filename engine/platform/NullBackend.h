#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayBackend.h"

namespace tq::platform {

// A display that shows nothing and never fails to open: each frame's cells
// are kept in memory, and input comes from a script. Games and their tests
// run any number of frames with it, with no X server and no terminal; hand
// one to DisplayManager::setBackend before start-up, or set
// TESSELINK_DISPLAY=null.
//
// Cells are placed like the terminal's: a position is rounded to the
// nearest cell, halves up, and cells outside the grid are left out.
class NullBackend : public DisplayBackend {
public:
    // What a cell shows; a cell nothing was drawn in is a black space.
    // `color` is the named colour of the foreground, or the nearest one.
    struct Cell {
        char32_t ch = ' ';
        Color color = BLACK;
        Rgb foreground;
        Rgb background;

        Cell() = default;
        // A named colour on black.
        Cell(char32_t c, Color named)
            : ch(c), color(named), foreground(toRgb(named)), background(toRgb(BLACK)) {}
        Cell(char32_t c, Rgb fg, Rgb bg) : ch(c), color(BLACK), foreground(fg), background(bg) {
            if (!namedColor(fg, color)) {
                color = nearestColor(fg);
            }
        }
        bool operator==(const Cell& o) const {
            return ch == o.ch && color == o.color && foreground == o.foreground &&
                   background == o.background;
        }
        bool operator!=(const Cell& o) const { return !(*this == o); }
    };

    // A grid of the display manager's columns and rows, taken at each
    // start-up (78 x 24 until the first).
    NullBackend();
    // A grid of its own size, whatever the display manager was asked for.
    explicit NullBackend(int columns, int rows = 24);

    // Always 0. Starts from a blank frame; the script and the counts stay.
    int open() override;
    void close() override;
    bool isOpen() const override;

    using DisplayBackend::drawCell;
    void drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) override;
    // The frame drawn so far becomes the shown frame; the next starts blank.
    void present() override;
    // The next scripted event that is due; false when none is.
    bool pollInput(InputEvent& event) override;
    void setKeyRepeat(bool enabled) override;
    // Resizes a grid made without a size; blanks its cells.
    void followGrid(int columns, int rows) override;
    bool getKeyRepeat() const;
    // The share of the grid's cells each frame changed.
    FrameStats getFrameStats() const override;
    const CellGrid* shownCells() const override;

    int getColumns() const;
    int getRows() const;
    // Frames presented since construction.
    long long getPresentCount() const;

    // The last presented frame, and the frame being drawn. A cell outside
    // the grid reads as a blank one; a row outside it as "".
    Cell getShownCell(int column, int row) const;
    Cell getDrawnCell(int column, int row) const;
    // A row's code points, one per column, as UTF-8.
    std::string getShownRow(int row) const;
    std::string getDrawnRow(int row) const;
    // Every row of the shown frame, each ended by a newline.
    std::string getShownText() const;

    // Queues an event for the next poll.
    void queueInput(const InputEvent& event);
    // Queues an event for the first poll after `presents` frames have been
    // presented: 0 for the first frame's input, n for the input of frame
    // n + 1. Events due at the same count come in the order queued.
    void queueInputAt(long long presents, const InputEvent& event);
    // Events queued and not yet polled.
    std::size_t getPendingInputCount() const;

    // Events for scripts. Positions are cells from the screen's top-left.
    static InputEvent keyPressed(KeyboardKey key);
    static InputEvent keyReleased(KeyboardKey key);
    static InputEvent mouseMoved(Vector position);
    static InputEvent mousePressed(Vector position, MouseButton button = MouseButton::LEFT);
    // A character typed; a script sends it after the key press that typed it.
    static InputEvent textEntered(char32_t character);

private:
    std::string rowOf(bool shownFrame, int row) const;

    CellGrid grid;
    // Made without a size: follows the grid asked for.
    bool following;
    bool opened;
    bool keyRepeat;
    long long presents;
    // Scripted events by the present count from which they are due.
    std::multimap<long long, InputEvent> script;
};

} // namespace tq::platform
