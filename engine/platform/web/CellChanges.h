#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/types/Rgb.h"
#include "engine/types/Vector.h"

namespace tq::platform::web {

// The canvas's cell grid (CellGrid), with each frame's difference as the
// list of numbers the page draws from.
class CellChanges {
public:
    // The numbers in a change for each cell.
    static constexpr std::size_t FIELDS = 4;
    // A colour as a change carries it.
    static std::int32_t packed(Rgb rgb) { return (rgb.r << 16) | (rgb.g << 8) | rgb.b; }

    CellChanges(int columns, int rows);

    void draw(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background);
    // A named colour on black.
    void draw(Vector viewPosition, char32_t ch, Color color);
    // Ends the frame: the cells that differ from those shown (all of them
    // when `whole`) as fours of index, character, foreground and background
    // (each 0xrrggbb), in index order. The drawn frame becomes the shown one; the next starts
    // blank.
    const std::vector<std::int32_t>& present(bool whole);
    // The share of the grid the last present listed, 0 to 1.
    double lastShare() const;
    // Every present counted, as CellGrid counts them.
    FrameStats getFrameStats() const;

    int getColumns() const;
    int getRows() const;
    const CellGrid& getGrid() const { return grid; }

private:
    CellGrid grid;
    std::vector<std::int32_t> changes;
};

} // namespace tq::platform::web
