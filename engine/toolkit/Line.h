#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/types/Vector.h"

namespace tq::toolkit {

// The cells of a Bresenham line from a to b, both ends included, written to
// `out` (cleared first; its storage is reused). The line from b to a is the
// same cells in reverse order, so a projectile's path and a line of sight
// agree whichever end they start from. Positions are floored to cells.
void line(Vector a, Vector b, std::vector<Vector>& out);

// The same cells without a vector: calls visit(x, y) for each cell from
// (x0, y0) to (x1, y1) in order; visit returns false to stop there. Returns
// whether every cell was visited.
template <class Visit> bool walkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
    // Each cell along the longer axis is the one nearest the exact line, a
    // tie going away from the end with the smaller long coordinate. The rule
    // names the ends by position, not by which was given first, so the cells
    // do not depend on the direction walked.
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    const int a0 = steep ? y0 : x0;
    const int b0 = steep ? x0 : y0;
    const int a1 = steep ? y1 : x1;
    const int b1 = steep ? x1 : y1;
    const bool forward = a0 <= a1;
    const int startA = forward ? a0 : a1;
    const int startB = forward ? b0 : b1;
    const std::int64_t length = forward ? std::int64_t(a1) - a0 : std::int64_t(a0) - a1;
    const std::int64_t rise = forward ? std::int64_t(b1) - b0 : std::int64_t(b0) - b1;
    const std::int64_t run = rise < 0 ? -rise : rise;
    const int sign = rise < 0 ? -1 : 1;
    for (std::int64_t i = 0; i <= length; ++i) {
        const std::int64_t k = forward ? i : length - i;
        const std::int64_t offset = length == 0 ? 0 : (2 * k * run + length) / (2 * length);
        const int a = static_cast<int>(startA + k);
        const int b = static_cast<int>(startB + sign * offset);
        if (!(steep ? visit(b, a) : visit(a, b))) {
            return false;
        }
    }
    return true;
}

} // namespace tq::toolkit
