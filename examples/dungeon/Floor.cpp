/*
 * Paints one level's floor cell by cell, taking the shape from its own map and the light from the
 * crawl's sight; rock and unseen cells are left unpainted.
 */
#include "Floor.h"

#include "Crawl.h"
#include "DungeonMap.h"
#include "Palette.h"
#include "Piece.h"
#include "Sight.h"

namespace dungeon {

Floor::Floor(const DungeonMap& map, Crawl* crawl) : map(map), crawl(crawl) {
    setType("Floor");
    setSolidness(tq::INTANGIBLE);
    setAltitude(Piece::FLOOR_ALTITUDE);
}

int Floor::draw() {
    const Sight& sight = crawl->sight();
    for (int y = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x) {
            const Spot s{x, y};
            if (!map.isFloor(s)) {
                continue;
            }
            const tq::Vector at(static_cast<float>(x), static_cast<float>(y));
            // Asked first, so a cell both in view and seen before is painted lit.
            if (sight.isVisible(s)) {
                paint(at, DungeonMap::FLOOR, Ink::FLOOR);
            } else if (sight.wasSeen(s)) {
                paintRemembered(at, DungeonMap::FLOOR, Ink::FLOOR);
            }
        }
    }
    return 0;
}

} // namespace dungeon
