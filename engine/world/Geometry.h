#pragma once

#include "engine/types/Box.h"
#include "engine/types/Vector.h"
#include "engine/world/Object.h"

namespace tq {

// True when the boxes overlap; touching edges and corners count.
inline bool boxIntersectsBox(const Box& a, const Box& b) {
    const float ax1 = a.corner.x;
    const float ax2 = ax1 + a.horizontal;
    const float ay1 = a.corner.y;
    const float ay2 = ay1 + a.vertical;
    const float bx1 = b.corner.x;
    const float bx2 = bx1 + b.horizontal;
    const float by1 = b.corner.y;
    const float by2 = by1 + b.vertical;
    const bool overlapX = (ax1 >= bx1 && ax1 <= bx2) || (bx1 >= ax1 && bx1 <= ax2);
    const bool overlapY = (ay1 >= by1 && ay1 <= by2) || (by1 >= ay1 && by1 <= ay2);
    return overlapX && overlapY;
}

// True when the boxes share some area: boxes that only touch along an edge
// or at a corner do not overlap. On an axis where either box has no extent
// the inclusive test above applies, so a point inside or on a box counts.
inline bool boxOverlapsBox(const Box& a, const Box& b) {
    const auto overlap = [](float a1, float aSize, float b1, float bSize) {
        const float a2 = a1 + aSize;
        const float b2 = b1 + bSize;
        if (aSize <= 0.0f || bSize <= 0.0f) {
            return (a1 >= b1 && a1 <= b2) || (b1 >= a1 && b1 <= a2);
        }
        return a1 < b2 && b1 < a2;
    };
    return overlap(a.corner.x, a.horizontal, b.corner.x, b.horizontal) &&
           overlap(a.corner.y, a.vertical, b.corner.y, b.vertical);
}

// The object's box placed at the given position.
inline Box getWorldBox(const Object* object, Vector where) {
    const Box box = object->getBox();
    return Box(where + box.corner, box.horizontal, box.vertical);
}

// The object's box placed at its own position.
inline Box getWorldBox(const Object* object) { return getWorldBox(object, object->getPosition()); }

// Conversions between world positions and positions relative to the view.
Vector worldToView(Vector worldPosition);
Vector viewToWorld(Vector viewPosition);

} // namespace tq
