/*
 * Lets a grid of transparent cells drive the templated compute, by wrapping it in a lookup by row
 * and column.
 */
#include "engine/toolkit/FieldOfView.h"

namespace tq::toolkit {

void FieldOfView::compute(const Grid<bool>& transparent, Vector origin, int radius, bool lightWalls,
                          Grid<bool>& visible) {
    // Held by reference, so `visible` must be a different grid: it is cleared before these cells
    // are read.
    const std::vector<bool>& cells = transparent.data();
    const int width = transparent.width();
    compute(
        transparent.width(), transparent.height(),
        [&cells, width](int x, int y) {
            return bool(cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)]);
        },
        origin, radius, lightWalls, visible);
}

} // namespace tq::toolkit
