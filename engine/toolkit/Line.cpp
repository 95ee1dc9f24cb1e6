/*
 * Collects the cells walkLine visits into `out`; the visitor always returns true, so the walk
 * never stops early.
 */
#include "engine/toolkit/Line.h"

#include "engine/toolkit/Grid.h"

namespace tq::toolkit {

void line(Vector a, Vector b, std::vector<Vector>& out) {
    out.clear();
    walkLine(cellOf(a.x), cellOf(a.y), cellOf(b.x), cellOf(b.y), [&out](int x, int y) {
        out.emplace_back(static_cast<float>(x), static_cast<float>(y));
        return true;
    });
}

} // namespace tq::toolkit
