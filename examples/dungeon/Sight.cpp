#include "Sight.h"

namespace dungeon {

void Sight::reset(const DungeonMap& map) {
    transparent = map.getWalkable();
    visible.resize(transparent.width(), transparent.height(), false);
    seen.resize(transparent.width(), transparent.height(), false);
    from = Spot{-1, -1};
}

void Sight::look(Spot eye) {
    if (eye == from) {
        return;
    }
    from = eye;
    view.compute(transparent, tq::Vector(static_cast<float>(eye.x), static_cast<float>(eye.y)),
                 RADIUS, true, visible);
    for (std::size_t i = 0; i < visible.data().size(); ++i) {
        if (visible.data()[i]) {
            seen.data()[i] = true;
        }
    }
}

bool Sight::isVisible(Spot s) const { return visible.inBounds(s.x, s.y) && visible.at(s.x, s.y); }

bool Sight::wasSeen(Spot s) const { return seen.inBounds(s.x, s.y) && seen.at(s.x, s.y); }

} // namespace dungeon
