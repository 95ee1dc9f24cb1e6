#pragma once

#include <functional>

#include "DungeonMap.h"

namespace dungeon {

// How a wall cell is drawn: a line toward each neighbour along a row or a
// column that it joins. A wall joins a neighbour when both are rock the hero
// has seen and seen floor lies beside the join (in one of the four cells
// flanking the pair), so a thick mass of rock shows only its faces and the
// map gives away no wall, and no floor, the hero has not seen.
class WallJoins {
public:
    // What the hero has seen of the map, and where floor is.
    using Test = std::function<bool(Spot)>;

    // A wall joined to nothing: a pillar in a cave, a lone corner.
    static constexpr char32_t PILLAR = U'\u25A0'; // ■

    // Bits of the directions joined.
    enum : unsigned { NORTH = 1, EAST = 2, SOUTH = 4, WEST = 8 };

    static unsigned joins(Spot wall, const Test& isFloor, const Test& wasSeen);
    // ─ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼, or PILLAR for none; a line that ends in the
    // cell is drawn through it.
    static char32_t glyphOf(unsigned joined);
    static char32_t glyphAt(Spot wall, const Test& isFloor, const Test& wasSeen) {
        return glyphOf(joins(wall, isFloor, wasSeen));
    }
};

} // namespace dungeon
