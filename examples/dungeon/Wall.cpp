/*
 * Works out a wall's glyph anew at each call, storing no joins.
 */
#include "Wall.h"

#include "Crawl.h"
#include "Sight.h"
#include "WallJoins.h"

namespace dungeon {

Wall::Wall(Crawl* crawl, Spot at)
    : Piece("Wall", WallJoins::PILLAR, Ink::ROCK, at, tq::BLOCKING, ITEM_ALTITUDE, crawl) {}

char32_t Wall::getGlyph() const {
    // A wall must have a crawl, though a plain Piece may go without.
    const DungeonMap& map = crawl->getMap();
    const Sight& sight = crawl->sight();
    return WallJoins::glyphAt(
        getSpot(), [&](Spot s) { return map.isFloor(s); },
        [&](Spot s) { return sight.wasSeen(s); });
}

} // namespace dungeon
