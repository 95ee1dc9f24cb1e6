#pragma once

#include "DungeonMap.h"
#include "engine/toolkit/FieldOfView.h"
#include "engine/toolkit/Grid.h"

namespace dungeon {

// What the hero sees of a level and what it remembers. The view is computed
// again only when the hero stands somewhere new; walls are lit when seen.
// Sight goes both ways: a cell the hero sees sees the hero.
class Sight {
public:
    static constexpr int RADIUS = 8; // the torch's reach, in cells

    // A new level: nothing seen yet.
    void reset(const DungeonMap& map);
    // The view from `eye`, remembered from now on.
    void look(Spot eye);
    // Outside the level: false.
    bool isVisible(Spot s) const;
    bool wasSeen(Spot s) const;

private:
    tq::toolkit::FieldOfView view;
    tq::toolkit::Grid<bool> transparent;
    tq::toolkit::Grid<bool> visible;
    tq::toolkit::Grid<bool> seen;
    Spot from{-1, -1};
};

} // namespace dungeon
