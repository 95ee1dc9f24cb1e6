#include "Floor.h"

#include "DungeonMap.h"
#include "Palette.h"
#include "Piece.h"

namespace dungeon {

Floor::Floor(const DungeonMap& map) : map(map) {
    setType("Floor");
    setSolidness(tq::INTANGIBLE);
    setAltitude(Piece::FLOOR_ALTITUDE);
}

int Floor::draw() {
    for (int y = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x) {
            if (map.isFloor(Spot{x, y})) {
                paint(tq::Vector(static_cast<float>(x), static_cast<float>(y)), DungeonMap::FLOOR,
                      Ink::FLOOR);
            }
        }
    }
    return 0;
}

} // namespace dungeon
