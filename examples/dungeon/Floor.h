#pragma once

#include "DungeonMap.h"
#include "engine/world/Object.h"

namespace dungeon {

// Draws the level's floor under everything else. It never collides: only
// the walls need to be objects.
class Floor : public tq::Object {
public:
    explicit Floor(const DungeonMap& map);
    int draw() override;

private:
    const DungeonMap map; // a copy: the level it belongs to, even after the next one is made
};

} // namespace dungeon
