#include "Piece.h"

#include <cmath>

namespace dungeon {

Piece::Piece(const std::string& type, char glyph, Ink ink, Spot at, tq::Solidness solidness,
             int altitude)
    : glyph(glyph), ink(ink) {
    setType(type);
    setSolidness(solidness);
    setAltitude(altitude);
    setBox(tq::Box(tq::Vector(-0.5f, -0.5f), 1.0f, 1.0f));
    setPosition(tq::Vector(static_cast<float>(at.x), static_cast<float>(at.y)));
}

int Piece::draw() {
    paint(getPosition(), glyph, ink);
    return 0;
}

Spot Piece::getSpot() const {
    return Spot{static_cast<int>(std::lround(getPosition().x)),
                static_cast<int>(std::lround(getPosition().y))};
}

} // namespace dungeon
