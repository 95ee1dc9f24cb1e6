#pragma once

#include "DungeonMap.h"
#include "engine/world/Object.h"

namespace dungeon {

class Crawl;

// Draws the level's floor under everything else: lit where the hero sees
// it, dim where the hero has been, nothing where the hero has never looked.
// It never collides: only the walls need to be objects.
class Floor : public tq::Object {
public:
    Floor(const DungeonMap& map, Crawl* crawl);
    int draw() override;

private:
    const DungeonMap map; // a copy: the level it belongs to, even after the next one is made
    Crawl* crawl;
};

} // namespace dungeon
