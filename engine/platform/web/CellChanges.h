#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/types/Rgb.h"
#include "engine/types/Vector.h"

namespace tq::platform::web {

// The grid of a display that redraws only what changed: cells drawn this
// frame against those shown, and the difference as a list for the canvas.
// Cells are placed like the terminal's: a position is rounded to the
// nearest cell, halves up, and cells outside the grid are left out.
class CellChanges {
public:
    // The numbers in a change for each cell.
    static constexpr std::size_t FIELDS = 4;
    // A colour as a change carries it.
    static std::int32_t packed(Rgb rgb) { return (rgb.r << 16) | (rgb.g << 8) | rgb.b; }

    CellChanges(int columns, int rows);

    void draw(Vector viewPosition, char ch, Rgb foreground, Rgb background);
    // A named colour on black.
    void draw(Vector viewPosition, char ch, Color color);
    // Ends the frame: the cells that differ from those shown (all of them
    // when `whole`) as fours of index, character, foreground and background
    // (each 0xrrggbb), in index order. The drawn frame becomes the shown one; the next starts
    // blank.
    const std::vector<std::int32_t>& present(bool whole);
    // The share of the grid the last present listed, 0 to 1.
    double lastShare() const;

    int getColumns() const;
    int getRows() const;

private:
    struct Cell {
        char ch = ' ';
        Rgb foreground;
        Rgb background;
        bool operator!=(const Cell& o) const {
            return ch != o.ch || foreground != o.foreground || background != o.background;
        }
    };

    int columns;
    int rows;
    std::vector<Cell> drawn;
    std::vector<Cell> shown;
    std::vector<std::int32_t> changes;
};

} // namespace tq::platform::web
