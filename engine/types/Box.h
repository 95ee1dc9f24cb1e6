#pragma once

#include <iosfwd>

#include "engine/types/Vector.h"

namespace tq {

// An axis-aligned rectangle: top-left corner and extents, both edges included.
class Box {
public:
    Box() : horizontal(0.0f), vertical(0.0f) {}
    Box(Vector newCorner, float newHorizontal, float newVertical)
        : corner(newCorner), horizontal(newHorizontal), vertical(newVertical) {}

    Vector corner;
    float horizontal;
    float vertical;
};

// Writes "Box((x, y), horizontal x vertical)".
std::ostream& operator<<(std::ostream& out, const Box& box);

} // namespace tq
