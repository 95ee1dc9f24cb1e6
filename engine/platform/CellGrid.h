#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/types/Rgb.h"
#include "engine/types/Vector.h"

namespace tq::platform {

// The cells of a display that shows whole frames of a fixed grid: the frame
// being drawn, the frame last shown, which cells differ between the two, and
// the frame statistics. A display keeps one and sends only what present()
// lists. Cells are placed like the terminal's: a position is rounded to the
// nearest cell, halves up, and cells outside the grid are left out.
class CellGrid {
public:
    // A cell nothing was drawn in is a space, black on black.
    struct Cell {
        char32_t ch = ' ';
        Rgb foreground;
        Rgb background;
        // What else a display sends the cell with, for one whose cells can
        // look alike and still be sent differently (the terminal's
        // attributes and colour pair); 0 for none.
        std::uint32_t style = 0;
        bool operator==(const Cell& o) const {
            return ch == o.ch && foreground == o.foreground && background == o.background &&
                   style == o.style;
        }
        bool operator!=(const Cell& o) const { return !(*this == o); }
    };

    // A draw as the game made it, at its own view position, between cells
    // too: what a window shows, where the cells keep the nearest cell.
    struct Draw {
        float x = 0.0f;
        float y = 0.0f;
        char32_t ch = ' ';
        Rgb foreground;
        Rgb background;
        bool operator==(const Draw& o) const {
            return x == o.x && y == o.y && ch == o.ch && foreground == o.foreground &&
                   background == o.background;
        }
        bool operator!=(const Draw& o) const { return !(*this == o); }
    };
    // Draws kept a frame, per cell: past this, the frame keeps its cells
    // only (a game drawing the same cells over and over).
    static constexpr std::size_t DRAWS_PER_CELL = 8;

    // Sizes below 0 count as 0.
    CellGrid(int columns, int rows);

    // A new size; both frames blank. The statistics stay.
    void resize(int columns, int rows);
    // Both frames blank, as after construction. The statistics stay.
    void clear();

    int getColumns() const;
    int getRows() const;
    // Columns times rows.
    std::size_t size() const;

    // The index (row * columns + column) of the cell a view position falls
    // in; -1 outside the grid, NaN and huge positions included.
    int indexOf(Vector viewPosition) const;
    // Draws into the frame being drawn; false (and nothing drawn) outside.
    bool draw(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background,
              std::uint32_t style = 0);

    // Ends the frame: the indices of the cells that differ from those shown
    // (every cell when `whole`), in index order, counted into the
    // statistics as the frame's share. The drawn frame becomes the shown
    // one; the next starts blank. The list stays valid until the next call.
    const std::vector<std::size_t>& present(bool whole = false);

    // A cell of the last shown frame or of the frame being drawn; blank
    // outside the grid.
    Cell shownAt(int column, int row) const;
    Cell drawnAt(int column, int row) const;
    // By index, which must be below size().
    const Cell& shownCell(std::size_t index) const;
    const Cell& drawnCell(std::size_t index) const;
    // The draws that landed in the grid, in the game's order, of the last
    // shown frame or of the frame being drawn; nullptr for a frame that
    // drew more than DRAWS_PER_CELL times its cells.
    const std::vector<Draw>* shownDraws() const;
    const std::vector<Draw>* drawnDraws() const;

    // Frames presented, the last one's share of the grid listed, the sum.
    FrameStats getFrameStats() const;

private:
    void forgetDraws();

    int columns;
    int rows;
    std::vector<Cell> drawn;
    std::vector<Cell> shown;
    std::vector<std::size_t> changed;
    std::vector<Draw> drawnList;
    std::vector<Draw> shownList;
    bool drawnListKept;
    bool shownListKept;
    FrameStats stats;
};

} // namespace tq::platform
